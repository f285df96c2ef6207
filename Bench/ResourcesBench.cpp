// A hundred sols of chapter 24 with every service that listens to the clock attached (resources,
// communications, space weather with the shipped 2017 events) and the save service taking its
// sol-start snapshot of every section at each new sol, with listeners on every resource event.
// Once as one jump, once as hourly actions.

#include <benchmark/benchmark.h>

#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Core/Text.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlNames.h"
#include "Vantorell/Core/VlResourceSubsystem.h"
#include "Vantorell/Core/VlSaveSubsystem.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/Core/VlSpaceWeatherSubsystem.h"
#include "Vantorell/Narrative/VlMissionSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"

namespace
{
constexpr int32_t Sols = 100;

class UVlBenchListener : public UObject
{
    VL_OBJECT_BODY(UVlBenchListener, UObject)
public:
    void HandleUpdated(double MissionSeconds) { ++Events; }
    void HandleWarning(EVlResource Resource, EVlWarningLevel Level, const FText& Message) { ++Events; }
    void HandleThreshold(EVlCrew Crew, double Threshold_mSv, double Total_mSv) { ++Events; }
    void HandleReset(EVlResource Cause, const FText& Hint) { ++Events; }
    void HandleIncapacitated(EVlCrew Crew, int32_t SolsOut) { ++Events; }
    void HandlePower() { ++Events; }
    void HandleRestarted(int32_t Sol, const FText& Hint) { ++Events; }
    int64_t Events = 0;
};

struct FChapter24
{
    FChapter24()
    {
        FTSTicker::GetCoreTicker().Reset();
        GameInstance = NewObject<UGameInstance>(nullptr);
        GameInstance->Init({UVlMissionClock::StaticClass(), UVlSettingsSubsystem::StaticClass(),
                            UVlSpaceWeatherSubsystem::StaticClass(), UVlResourceSubsystem::StaticClass(),
                            UVlCommsSubsystem::StaticClass(), UVlNarrativeSubsystem::StaticClass(),
                            UVlMissionSubsystem::StaticClass(), UVlSaveSubsystem::StaticClass()});
        Clock = GetMissionClock(GameInstance.get());
        Resources = GetResourceSubsystem(GameInstance.get());
        Save = GetSaveSubsystem(GameInstance.get());
        Save->SetAutosaveEnabled(false);
        Listener = NewObject<UVlBenchListener>(nullptr);
        Resources->OnResourcesUpdated.AddDynamic(Listener.get(), &UVlBenchListener::HandleUpdated);
        Resources->OnResourceWarning.AddDynamic(Listener.get(), &UVlBenchListener::HandleWarning);
        Resources->OnDoseThreshold.AddDynamic(Listener.get(), &UVlBenchListener::HandleThreshold);
        Resources->OnSolResetRequired.AddDynamic(Listener.get(), &UVlBenchListener::HandleReset);
        Resources->OnCrewIncapacitated.AddDynamic(Listener.get(), &UVlBenchListener::HandleIncapacitated);
        Resources->OnPowerAllocationChanged.AddDynamic(Listener.get(), &UVlBenchListener::HandlePower);
        Save->OnSolRestarted.AddDynamic(Listener.get(), &UVlBenchListener::HandleRestarted);
    }

    ~FChapter24()
    {
        GameInstance.reset();
        FTSTicker::GetCoreTicker().Reset();
    }

    // Chapter 24's start, with VURURIZ at full load so the oxygen lasts the hundred sols.
    void Start()
    {
        Clock->SetMissionSeconds(Clock->GetSolStartSeconds(18));
        Resources->LoadScenario(VlNames::Chapter::Cap24);
        Resources->SetAlientoLoadFraction(1.0);
        Resources->SetGreenhouseProductiveArea(20.0);
        Save->CaptureSolStart();
    }

    TUniqueObjectPtr<UGameInstance> GameInstance;
    UVlMissionClock* Clock = nullptr;
    UVlResourceSubsystem* Resources = nullptr;
    UVlSaveSubsystem* Save = nullptr;
    TUniqueObjectPtr<UVlBenchListener> Listener;
};

void BM_HundredSolsInOneJump(benchmark::State& State)
{
    FChapter24 Chapter;
    const FText Reason = FText::FromString("bench");
    for (auto _ : State)
    {
        State.PauseTiming();
        Chapter.Start();
        State.ResumeTiming();
        Chapter.Clock->AdvanceBy(Sols * UVlResourceSubsystem::SolSeconds, Reason);
        benchmark::DoNotOptimize(Chapter.Resources->GetValue(EVlResource::Oxigeno));
    }
    State.counters["sols"] = benchmark::Counter(Sols * State.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HundredSolsInOneJump)->Unit(benchmark::kMillisecond);

void BM_HundredSolsHourByHour(benchmark::State& State)
{
    FChapter24 Chapter;
    const FText Reason = FText::FromString("bench");
    const int32_t Hours = static_cast<int32_t>(Sols * UVlResourceSubsystem::SolHours);
    for (auto _ : State)
    {
        State.PauseTiming();
        Chapter.Start();
        State.ResumeTiming();
        for (int32_t Hour = 0; Hour < Hours; ++Hour)
        {
            Chapter.Clock->AdvanceBy(3600.0, Reason);
        }
        benchmark::DoNotOptimize(Chapter.Resources->GetValue(EVlResource::Oxigeno));
    }
    State.counters["sols"] = benchmark::Counter(Sols * State.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HundredSolsHourByHour)->Unit(benchmark::kMillisecond);
} // namespace
