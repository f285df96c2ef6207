// The mission clock's save section: the record converts as any record must, and a section the
// clock takes runs on and saves a section it takes again.

#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Ticker.h"
#include "Vantorell/Core/VlClockSaveState.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Support/RecordRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string Text(VlFuzz::AsText(Data, Size));
    if (!VlFuzz::CheckRecordRoundTrip<FVlClockSaveState>(Text))
    {
        return 0;
    }

    FTSTicker::GetCoreTicker().Reset();
    {
        TUniqueObjectPtr<UGameInstance> GameInstance = NewObject<UGameInstance>(nullptr);
        GameInstance->Init({UVlMissionClock::StaticClass()});
        UVlMissionClock* Clock = GetMissionClock(GameInstance.get());
        if (Clock->LoadSectionJson(Text))
        {
            const std::string Saved = Clock->SaveSectionJson();
            VlFuzz::Check(Clock->LoadSectionJson(Saved), "the clock takes its own section");
            Clock->GetSol();
            Clock->GetClockText();
            Clock->GetPhaseLabel();
            Clock->AdvanceBy(3600.0, FText::GetEmpty());
        }
    }
    FTSTicker::GetCoreTicker().Reset();
    return 0;
}
