// Cost of playing each chapter from its start to its end headless, with every service of the game
// running, a flag driver standing in for the player and 600 s of mission time per frame. The counter
// "frames" is how many frames the play took; the time is per play, the game's start-up excluded.

#include <benchmark/benchmark.h>

#include <memory>

#include "../Tests/Support/VlChapterDriver.h"

namespace
{
constexpr double MissionSecondsPerFrame = 600.0;
constexpr int32_t MaxFrames = 2000;

void PlayChapter(benchmark::State& State, const char* ChapterId, EVlAcademicLevel Level)
{
    int32_t Frames = 0;
    for (auto _ : State)
    {
        State.PauseTiming();
        auto Game = std::make_unique<FVlChapterGame>();
        FVlFlagDriver Driver(*Game);
        Game->Narrative()->RecordDecision("c24_quien_sale", "vavad_rediv");
        State.ResumeTiming();

        Game->StartChapter(ChapterId, Level, MissionSecondsPerFrame);
        Frames = Driver.PlayToEnd(MaxFrames);
        benchmark::DoNotOptimize(Frames);

        State.PauseTiming();
        Game.reset();
        State.ResumeTiming();
    }
    if (Frames < 0)
    {
        State.SkipWithError("the chapter did not finish");
        return;
    }
    State.counters["frames"] = Frames;
    State.counters["frames_per_s"] = benchmark::Counter(Frames, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Chapter12(benchmark::State& State)
{
    PlayChapter(State, "cap12", EVlAcademicLevel::Cadete);
}

void BM_Chapter24(benchmark::State& State)
{
    PlayChapter(State, "cap24", EVlAcademicLevel::Ingeniero);
}

BENCHMARK(BM_Chapter12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Chapter24)->Unit(benchmark::kMillisecond);
} // namespace
