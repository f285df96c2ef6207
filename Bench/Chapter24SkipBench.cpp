// Cost of the review jump "VlSaltarA=fin" in chapter 24: the play logic plays the chapter from its
// start to its end as a player would (every station action, three greenhouse sols in quarter-hour
// steps, the wait for the message to Earth), with every service of the game running. The time is
// per jump, the game's start-up and the chapter start excluded; the target is under a second.

#include <benchmark/benchmark.h>

#include <memory>

#include "../Tests/Support/VlChapterDriver.h"
#include "Vantorell/World/Habitat/VlCap24Play.h"

namespace
{
// What the game mode gives the jump to the end of a chapter.
constexpr int32_t JumpToEndMaxSteps = 3000;

void BM_Chapter24JumpToEnd(benchmark::State& State)
{
    const auto Level = static_cast<EVlAcademicLevel>(State.range(0));
    bool bReached = true;
    for (auto _ : State)
    {
        State.PauseTiming();
        auto Game = std::make_unique<FVlChapterGame>();
        Game->StartChapter("cap24", Level, 0.0);
        State.ResumeTiming();

        bReached = VlCap24Play::SkipToBeat(Game->Game(), FName(), JumpToEndMaxSteps) && bReached;

        State.PauseTiming();
        Game.reset();
        State.ResumeTiming();
    }
    if (!bReached)
    {
        State.SkipWithError("the chapter did not finish");
    }
}

BENCHMARK(BM_Chapter24JumpToEnd)
    ->ArgName("nivel")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond);
} // namespace
