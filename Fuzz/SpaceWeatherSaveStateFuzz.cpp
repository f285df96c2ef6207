// The space-weather service's save section: the record converts as any record must, and the
// service (on the shipped event answers and a few hours of each dose series) takes whatever section
// reads, replays a day from it, and saves a section it takes again.

#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Files/Paths.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlSpaceWeatherSaveState.h"
#include "Vantorell/Core/VlSpaceWeatherSubsystem.h"
#include "Support/RecordRoundTrip.h"

namespace
{
// A project folder of this process with the shipped DONKI answers and the first rows of each
// RadLab series (the fuzz corpus of the RadLab target), so that a start-up reads little.
std::string ProjectWithRealData()
{
    static const std::string Project = [] {
        namespace fs = std::filesystem;
        const fs::path Nasa = VlFuzz::ScratchDir() / "Content" / "Datos" / "NASA";
        fs::create_directories(Nasa / "radlab");
        fs::copy(fs::path(VL_PROJECT_DIR) / "Content" / "Datos" / "NASA" / "donki", Nasa / "donki",
                 fs::copy_options::overwrite_existing | fs::copy_options::recursive);
        const fs::path Heads = fs::path(VL_PROJECT_DIR) / "Fuzz" / "corpus" / "RadLabFuzz";
        for (const char* Series : {"msl_sep2017", "iss_sep2017", "tgo_liulin_jun2019"})
        {
            fs::copy_file(Heads / (std::string(Series) + "_head.json"), Nasa / "radlab" / (std::string(Series) + ".json"),
                          fs::copy_options::overwrite_existing);
        }
        return VlFuzz::ScratchDir().string();
    }();
    return Project;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string Text(VlFuzz::AsText(Data, Size));
    if (!VlFuzz::CheckRecordRoundTrip<FVlSpaceWeatherSaveState>(Text))
    {
        return 0;
    }
    FPaths::SetProjectDir(ProjectWithRealData());
    FTSTicker::GetCoreTicker().Reset();
    {
        TUniqueObjectPtr<UGameInstance> GameInstance = NewObject<UGameInstance>(nullptr);
        GameInstance->Init({UVlMissionClock::StaticClass(), UVlSpaceWeatherSubsystem::StaticClass()});
        UVlSpaceWeatherSubsystem* SpaceWeather = GameInstance->GetSubsystem<UVlSpaceWeatherSubsystem>();
        VlFuzz::Check(SpaceWeather->LoadSectionJson(Text), "the service takes a section that reads");
        UVlMissionClock* Clock = GetMissionClock(GameInstance.get());
        Clock->SetMissionSeconds(SpaceWeather->GetState().AnchorMissionSeconds);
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
