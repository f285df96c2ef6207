// The mission guide's save section: the record converts as any record must, and the guide takes
// whatever section reads, runs on from it, and saves a section it takes again.

#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Files/Paths.h"
#include "Vantorell/Narrative/VlMissionSaveState.h"
#include "Vantorell/Narrative/VlMissionSubsystem.h"
#include "Support/RecordRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string Text(VlFuzz::AsText(Data, Size));
    if (!VlFuzz::CheckRecordRoundTrip<FVlMissionSaveState>(Text))
    {
        return 0;
    }
    FPaths::SetProjectDir(VlFuzz::ScratchDir().string());
    FTSTicker::GetCoreTicker().Reset();
    {
        TUniqueObjectPtr<UGameInstance> GameInstance = NewObject<UGameInstance>(nullptr);
        GameInstance->Init({UVlMissionSubsystem::StaticClass()});
        UVlMissionSubsystem* Mission = GameInstance->GetSubsystem<UVlMissionSubsystem>();
        VlFuzz::Check(Mission->LoadSectionJson(Text), "the guide takes a section that reads");
        Mission->AccumulateIdleTime(600.0f);
        Mission->RequestHelp();
        Mission->CompleteCurrentStep();
        VlFuzz::Check(Mission->LoadSectionJson(Mission->SaveSectionJson()), "the guide takes its own section");
    }
    FTSTicker::GetCoreTicker().Reset();
    FPaths::SetProjectDir("");
    return 0;
}
