// Cost of the orbit searches the mission runs on request: the launch-date search over thirteen years
// of daily dates, and the Earth-Mars distance at every quarter day of the ephemeris table.

#include "Vantorell/Sim/VlEphemerisTable.h"
#include "Vantorell/Sim/VlLaunchEvaluation.h"
#include "Vantorell/Sim/VlMissionTimeline.h"
#include "Vantorell/Sim/VlOrbit.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_FindBestLaunchDate2028To2040(benchmark::State& State)
{
    const double FromJD = VlOrbit::JulianDate(2028, 1, 1, 0.0);
    const double ToJD = VlOrbit::JulianDate(2040, 12, 31, 0.0);
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(VlOrbit::FindBestLaunchDate(FromJD, ToJD));
    }
}
BENCHMARK(BM_FindBestLaunchDate2028To2040)->Unit(benchmark::kMillisecond);

void BM_DistanceSweepOverTheTable(benchmark::State& State)
{
    constexpr double StepDays = 0.25;
    int64_t Samples = 0;
    for (auto _ : State)
    {
        double Sum = 0.0;
        for (double JD = FVlEphemerisTable::FirstValidJD; JD <= FVlEphemerisTable::LastValidJD; JD += StepDays)
        {
            Sum += VlOrbit::EarthMarsDistanceKm(JD);
            ++Samples;
        }
        benchmark::DoNotOptimize(Sum);
    }
    State.SetItemsProcessed(Samples);
}
BENCHMARK(BM_DistanceSweepOverTheTable)->Unit(benchmark::kMicrosecond);

void BM_TimelineInitWithEphemerides(benchmark::State& State)
{
    for (auto _ : State)
    {
        FVlMissionTimeline Timeline;
        Timeline.Init(VlOrbit::LaunchJulianDate(), true);
        benchmark::DoNotOptimize(Timeline.ReturnWindowDay());
    }
}
BENCHMARK(BM_TimelineInitWithEphemerides)->Unit(benchmark::kMicrosecond);
} // namespace
