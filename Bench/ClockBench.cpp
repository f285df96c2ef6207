// Cost of advancing the mission clock: a long jump (one piece per sol) and one frame of play.

#include <benchmark/benchmark.h>

#include "Platform/Core/Ticker.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlMissionClock.h"

#include <vector>

namespace
{
constexpr double SolSeconds = 88775.244;
constexpr double StartSeconds = 286.0 * 86400.0; // early in the surface stay
constexpr int32_t IdleListeners = 5;

// A game instance with the clock (and communications when asked) plus listeners that do no work.
struct FClockRig
{
    explicit FClockRig(bool bWithComms, int32_t Listeners)
    {
        FTSTicker::GetCoreTicker().Reset();
        GameInstance = NewObject<UGameInstance>(nullptr);
        std::vector<const UClass*> Services = {UVlMissionClock::StaticClass()};
        if (bWithComms)
        {
            Services.push_back(UVlCommsSubsystem::StaticClass());
        }
        GameInstance->Init(Services);
        Clock = GetMissionClock(GameInstance.get());
        for (int32_t Index = 0; Index < Listeners; ++Index)
        {
            Clock->OnAdvance.AddLambda([this](double, double) { ++Pieces; });
        }
        if (UVlCommsSubsystem* Comms = GameInstance->GetSubsystem<UVlCommsSubsystem>())
        {
            Comms->SetAntennaInstalled(true);
            Comms->SetHighGainLocked(true);
            Comms->QueueMessage(EVlMessagePriority::Ciencia, FName("zara_vadev"), FName("banco"), FText(), FText(), 64.0);
        }
    }

    ~FClockRig()
    {
        GameInstance.reset();
        FTSTicker::GetCoreTicker().Reset();
    }

    TUniqueObjectPtr<UGameInstance> GameInstance;
    UVlMissionClock* Clock = nullptr;
    int64_t Pieces = 0;
};

void AdvanceThousandSols(benchmark::State& State, bool bWithComms, int32_t Listeners)
{
    FClockRig Rig(bWithComms, Listeners);
    int64_t Pieces = 0;
    for (auto _ : State)
    {
        Rig.Clock->SetMissionSeconds(StartSeconds);
        const int64_t Before = Rig.Pieces;
        benchmark::DoNotOptimize(Rig.Clock->AdvanceBy(1000.0 * SolSeconds, FText::GetEmpty()));
        Pieces += (Rig.Pieces - Before) / (Listeners > 0 ? Listeners : 1);
    }
    State.counters["pieces"] = benchmark::Counter(static_cast<double>(Pieces) / static_cast<double>(State.iterations()));
    // Seconds per piece, shown as a rate's inverse.
    State.counters["per_piece"] =
        benchmark::Counter(static_cast<double>(Pieces), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ThousandSolsFiveIdleListeners(benchmark::State& State)
{
    AdvanceThousandSols(State, false, IdleListeners);
}
BENCHMARK(BM_ThousandSolsFiveIdleListeners)->Unit(benchmark::kMillisecond);

// Communications is one of the five listeners: it delivers and follows the link every piece.
void BM_ThousandSolsWithComms(benchmark::State& State)
{
    AdvanceThousandSols(State, true, IdleListeners - 1);
}
BENCHMARK(BM_ThousandSolsWithComms)->Unit(benchmark::kMillisecond);

void BM_OneFrameAtTimeScaleOne(benchmark::State& State)
{
    FClockRig Rig(true, IdleListeners - 1);
    Rig.Clock->SetMissionSeconds(StartSeconds);
    Rig.Clock->SetTimeScale(1.0f);
    Rig.Clock->SetPaused(false);
    FTSTicker& Ticker = FTSTicker::GetCoreTicker();
    for (auto _ : State)
    {
        Ticker.Tick(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(Rig.Clock->GetMissionSeconds());
}
BENCHMARK(BM_OneFrameAtTimeScaleOne)->Unit(benchmark::kMicrosecond);
} // namespace
