// The resource service's save section: the record converts as any record must, and the service
// takes whatever section reads, closes a sol and more from it, and saves a section it takes again.

#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Files/Paths.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlResourceSubsystem.h"
#include "Vantorell/Core/VlResourcesSaveState.h"
#include "Support/RecordRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string Text(VlFuzz::AsText(Data, Size));
    if (!VlFuzz::CheckRecordRoundTrip<FVlResourcesSaveState>(Text))
    {
        return 0;
    }
    FPaths::SetProjectDir(VlFuzz::ScratchDir().string());
    FTSTicker::GetCoreTicker().Reset();
    {
        TUniqueObjectPtr<UGameInstance> GameInstance = NewObject<UGameInstance>(nullptr);
        GameInstance->Init({UVlMissionClock::StaticClass(), UVlResourceSubsystem::StaticClass()});
        UVlResourceSubsystem* Resources = GameInstance->GetSubsystem<UVlResourceSubsystem>();
        if (Resources->LoadSectionJson(Text))
        {
            UVlMissionClock* Clock = GetMissionClock(GameInstance.get());
            Clock->SetMissionSeconds(Clock->GetSolStartSeconds(1) - 60.0);
            Clock->AdvanceBy(1.5 * UVlMissionClock::SecondsPerSol, FText::GetEmpty());
            VlFuzz::Check(Resources->LoadSectionJson(Resources->SaveSectionJson()), "the service takes its own section");
        }
    }
    FTSTicker::GetCoreTicker().Reset();
    FPaths::SetProjectDir("");
    return 0;
}
