// Cost of keeping a recording of the player's input, on the game thread: the recording's file
// made anew after ten more seconds of play (as the recording does every ten seconds while input
// comes), beside the whole text written at once, for recordings of some minutes to an hour of busy
// play; and the recording of one frame's input.

#include <benchmark/benchmark.h>

#include "Platform/Input/InputEventQueue.h"
#include "Platform/Input/InputRecorder.h"
#include "Platform/Input/InputScript.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// A busy frame of play: the mouse moved twice (a fast mouse sends several motions a frame), a
// stick nudged, and now and then a key.
void BusyFrame(FVlInputEventQueue& Queue, uint64_t Frame)
{
    const double Wobble = static_cast<double>(Frame % 7) * 0.37;
    Queue.Axis(EKeys::Mouse2D, FVector2D(1.5 + Wobble, -0.25), 0, 0);
    Queue.Axis(EKeys::Mouse2D, FVector2D(0.75, Wobble), 0, 0);
    Queue.Axis(EKeys::Gamepad_Left2D, FVector2D(0.1 * Wobble, 0.8), 1, 0);
    if (Frame % 30 == 0)
    {
        Queue.KeyDown(EKeys::W, 0, 0);
    }
    if (Frame % 30 == 15)
    {
        Queue.KeyUp(EKeys::W, 0, 0);
    }
}

FVlInputRecorder RecordedPlay(uint64_t Frames)
{
    FVlInputEventQueue Queue;
    FVlInputRecorder Recorder;
    for (uint64_t Frame = 0; Frame < Frames; ++Frame)
    {
        Queue.BeginFrame();
        BusyFrame(Queue, Frame);
        Recorder.AddFrame(Frame, Queue.GetEvents());
    }
    return Recorder;
}
} // namespace

// Argument: minutes of play at 60 frames a second.
static void BM_WriteRecording(benchmark::State& State)
{
    const FVlInputRecorder Recorder = RecordedPlay(static_cast<uint64_t>(State.range(0)) * 60 * 60);
    size_t Bytes = 0;
    for (auto _ : State)
    {
        const std::string Text = VlInputScript::Write(Recorder.GetScript(), "banco");
        Bytes = Text.size();
        benchmark::DoNotOptimize(Text.data());
    }
    State.counters["eventos"] = static_cast<double>(Recorder.GetScript().Events.size());
    State.counters["MB"] = static_cast<double>(Bytes) / 1e6;
}
BENCHMARK(BM_WriteRecording)->Arg(5)->Arg(20)->Arg(60)->Unit(benchmark::kMillisecond);

// Argument: minutes of play already in the text.
static void BM_RewriteAfterTenSeconds(benchmark::State& State)
{
    constexpr uint64_t TenSeconds = 600;
    const uint64_t Frames = static_cast<uint64_t>(State.range(0)) * 60 * 60;
    const FVlInputRecorder Recorder = RecordedPlay(Frames + TenSeconds);
    const std::vector<FVlInputScriptEvent>& Events = Recorder.GetScript().Events;
    size_t Earlier = 0;
    while (Earlier < Events.size() && Events[Earlier].Frame < Frames)
    {
        ++Earlier;
    }
    for (auto _ : State)
    {
        State.PauseTiming();
        FVlInputScriptText Text("banco", 12);
        for (size_t Index = 0; Index < Earlier; ++Index)
        {
            Text.Append(Events[Index]);
        }
        State.ResumeTiming();
        for (size_t Index = Earlier; Index < Events.size(); ++Index)
        {
            Text.Append(Events[Index]);
        }
        const std::string Whole = Text.Text();
        benchmark::DoNotOptimize(Whole.data());
    }
}
BENCHMARK(BM_RewriteAfterTenSeconds)->Arg(5)->Arg(20)->Arg(60)->Unit(benchmark::kMillisecond);

static void BM_RecordFrame(benchmark::State& State)
{
    FVlInputEventQueue Queue;
    FVlInputRecorder Recorder;
    uint64_t Frame = 0;
    for (auto _ : State)
    {
        Queue.BeginFrame();
        BusyFrame(Queue, Frame);
        Recorder.AddFrame(Frame, Queue.GetEvents());
        // Short of the most a recording holds, so every frame is kept.
        if (++Frame == 100000)
        {
            State.PauseTiming();
            Recorder = {};
            Frame = 0;
            State.ResumeTiming();
        }
    }
}
BENCHMARK(BM_RecordFrame);
