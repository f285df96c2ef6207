// The communications service's save section: the record converts as any record must, and the
// service loads exactly the sections it accepts, then delivers what is in flight.

#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Ticker.h"
#include "Vantorell/Core/VlCommsSaveState.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Support/RecordRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string Text(VlFuzz::AsText(Data, Size));
    if (!VlFuzz::CheckRecordRoundTrip<FVlCommsSaveState>(Text))
    {
        return 0;
    }

    FTSTicker::GetCoreTicker().Reset();
    {
        TUniqueObjectPtr<UGameInstance> GameInstance = NewObject<UGameInstance>(nullptr);
        GameInstance->Init({UVlMissionClock::StaticClass(), UVlCommsSubsystem::StaticClass()});
        UVlCommsSubsystem* Comms = GameInstance->GetSubsystem<UVlCommsSubsystem>();
        const bool bAccepted = Comms->CanLoadSectionJson(Text);
        VlFuzz::Check(Comms->LoadSectionJson(Text) == bAccepted, "the service loads what it accepts");
        const std::string Saved = Comms->SaveSectionJson();
        VlFuzz::Check(Comms->LoadSectionJson(Saved), "the service takes its own section");
        GetMissionClock(GameInstance.get())->AdvanceBy(3600.0, FText::GetEmpty());
    }
    FTSTicker::GetCoreTicker().Reset();
    return 0;
}
