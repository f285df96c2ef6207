// Measuring a line of the visor's text, as the paint helpers do for every text they draw and for
// every word they wrap.

#include "Platform/Fonts/FontMeasure.h"

#include <benchmark/benchmark.h>

static void MeasureVisorLine(benchmark::State& State)
{
    const FSlateFontInfo Font(FName("Regular"), 11, 60);
    const std::string Line = "Tormenta de protones: dosis en superficie ↑ 0.42 mSv/día · refugio recomendado";
    FSlateFontMeasure::Measure(Line, Font); // faces loaded and advances cached
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(FSlateFontMeasure::Measure(Line, Font));
    }
}
BENCHMARK(MeasureVisorLine);
