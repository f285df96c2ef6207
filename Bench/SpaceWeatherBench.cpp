// The space-weather service recomputes its conditions at the end of every clock piece, and the
// resource service asks it for a dose factor per crew member per piece; both walk all events of the
// window. Measured on the shipped historic window, across the storm.

#include "Platform/Core/GameInstance.h"
#include "Vantorell/Core/VlSpaceWeatherSubsystem.h"

#include <benchmark/benchmark.h>

namespace
{
struct FWeatherOnly
{
    FWeatherOnly()
    {
        Game = NewObject<UGameInstance>(nullptr);
        Game->Init({UVlSpaceWeatherSubsystem::StaticClass()});
        Weather = Game->GetSubsystem<UVlSpaceWeatherSubsystem>();
        Weather->ProjectOntoMission(0.0, 1.0);
        WindowSeconds = Weather->UtcToMissionSeconds(Weather->GetWindowEndUtc());
    }

    TUniqueObjectPtr<UGameInstance> Game;
    UVlSpaceWeatherSubsystem* Weather = nullptr;
    double WindowSeconds = 0.0;
};

void BM_ComputeConditions(benchmark::State& State)
{
    FWeatherOnly Fixture;
    double Seconds = 0.0;
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(Fixture.Weather->ComputeConditions(Seconds));
        Seconds = Seconds < Fixture.WindowSeconds ? Seconds + 613.0 : 0.0;
    }
    State.counters["events"] = static_cast<double>(Fixture.Weather->GetEvents().size());
}
BENCHMARK(BM_ComputeConditions);

void BM_SurfaceDoseFactorAt(benchmark::State& State)
{
    FWeatherOnly Fixture;
    double Seconds = 0.0;
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(Fixture.Weather->GetDoseFactorAt(EVlDoseLocation::SuperficieExterior, Seconds));
        Seconds = Seconds < Fixture.WindowSeconds ? Seconds + 613.0 : 0.0;
    }
}
BENCHMARK(BM_SurfaceDoseFactorAt);
} // namespace
