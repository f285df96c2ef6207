// The dose models run once per clock piece per crew member and per condition update: table
// lookups and the storm integral must stay in the nanoseconds.

#include "Vantorell/Sim/VlRad.h"
#include "Vantorell/Sim/VlStormProfile.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_ForbushFactor(benchmark::State& State)
{
    double Days = 0.0;
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(VlRad::ForbushFactor(Days));
        Days = Days < 12.0 ? Days + 0.37 : 0.0;
    }
}
BENCHMARK(BM_ForbushFactor);

void BM_RegolithShieldingFactor(benchmark::State& State)
{
    double Depth = 0.0;
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(VlRad::RegolithShieldingFactor(Depth));
        Depth = Depth < 3.5 ? Depth + 0.07 : 0.0;
    }
}
BENCHMARK(BM_RegolithShieldingFactor);

void BM_StormDoseUntil(benchmark::State& State)
{
    const FVlStormProfile Storm = FVlStormProfile::FromBaseRate(0.64);
    double Hours = 0.0;
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(Storm.DoseUntil(Hours));
        Hours = Hours < 200.0 ? Hours + 1.3 : 0.0;
    }
}
BENCHMARK(BM_StormDoseUntil);
} // namespace
