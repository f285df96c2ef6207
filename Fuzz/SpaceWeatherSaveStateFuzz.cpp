// The space-weather service's save section: the record converts as any record must, and the
// service (on the shipped event answers and a few hours of each dose series) loads exactly the
// sections it accepts, replays a day from what it holds, and saves a section it takes again.

#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Files/Paths.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlSpaceWeatherSaveState.h"
#include "Vantorell/Core/VlSpaceWeatherSubsystem.h"
#include "Support/FuzzProject.h"
#include "Support/RecordRoundTrip.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string Text(VlFuzz::AsText(Data, Size));
    if (!VlFuzz::CheckRecordRoundTrip<FVlSpaceWeatherSaveState>(Text))
    {
        return 0;
    }
    FPaths::SetProjectDir(VlFuzz::ProjectWithGameData());
    FTSTicker::GetCoreTicker().Reset();
    {
        TUniqueObjectPtr<UGameInstance> GameInstance = NewObject<UGameInstance>(nullptr);
        GameInstance->Init({UVlMissionClock::StaticClass(), UVlSpaceWeatherSubsystem::StaticClass()});
        UVlSpaceWeatherSubsystem* SpaceWeather = GameInstance->GetSubsystem<UVlSpaceWeatherSubsystem>();
        const bool bAccepted = SpaceWeather->CanLoadSectionJson(Text);
        VlFuzz::Check(SpaceWeather->LoadSectionJson(Text) == bAccepted, "the service loads what it accepts");
        UVlMissionClock* Clock = GetMissionClock(GameInstance.get());
        // From the anchor when it lies within the mission, so that the replayed events are reached.
        const double AnchorSeconds = SpaceWeather->GetState().AnchorMissionSeconds;
        if (std::fabs(AnchorSeconds) < 1.0e9)
        {
            Clock->SetMissionSeconds(AnchorSeconds);
        }
        Clock->AdvanceBy(86400.0, FText::GetEmpty());
        for (EVlDoseLocation Location : {EVlDoseLocation::Tierra, EVlDoseLocation::TransitoOrbita,
                                         EVlDoseLocation::SuperficieExterior})
        {
            SpaceWeather->GetDoseFactor(Location);
        }
        VlFuzz::Check(SpaceWeather->LoadSectionJson(SpaceWeather->SaveSectionJson()),
                      "the service takes its own section");
    }
    FTSTicker::GetCoreTicker().Reset();
    FPaths::SetProjectDir("");
    return 0;
}
