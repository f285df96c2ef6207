// Whole game, 1000 sols in one advance: every service of the game with chapter 24 running (its
// first beat), the save service taking its sol-start state at every new sol, and the clock moved
// by the given number of sols in one call. The time is per advance; the cost should grow with the
// sols advanced and no faster (the argument runs 100, 1000 and 10000 sols).
//
// A listener stops a long advance when the crew runs out of oxygen or life support loses power, so
// the chapter's habitat is kept healthy: VURURIZ at full load and a productive greenhouse. The
// counter "sols" checks that the advance ran its length.

#include <benchmark/benchmark.h>

#include <memory>

#include "../Tests/Support/VlChapterDriver.h"
#include "Vantorell/Core/VlNames.h"

namespace
{
void BM_WholeGameSolsInOneAdvance(benchmark::State& State)
{
    const int32_t Sols = static_cast<int32_t>(State.range(0));
    const FText Reason = FText::FromString("bench");
    double Advanced = 0.0;
    for (auto _ : State)
    {
        State.PauseTiming();
        auto Game = std::make_unique<FVlChapterGame>();
        Game->Save()->SetAutosaveEnabled(false);
        Game->StartChapter(VlNames::Chapter::Cap24, EVlAcademicLevel::Cadete, 1.0);
        Game->Frame(0.0f);
        UVlResourceSubsystem& Resources = *Game->Resources();
        Resources.SetAlientoLoadFraction(1.0);
        Resources.SetGreenhouseProductiveArea(20.0);
        Game->Save()->CaptureSolStart();
        State.ResumeTiming();

        Advanced = Game->Clock()->AdvanceBy(Sols * UVlMissionClock::SecondsPerSol, Reason);

        State.PauseTiming();
        Game.reset();
        State.ResumeTiming();
    }
    State.counters["sols"] = Advanced / UVlMissionClock::SecondsPerSol;
    if (Advanced < Sols * UVlMissionClock::SecondsPerSol - 1.0)
    {
        State.SkipWithError("a listener stopped the advance early");
    }
}
BENCHMARK(BM_WholeGameSolsInOneAdvance)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
} // namespace
