#pragma once

// The program's one frame loop. Each frame runs its stages in a fixed order (input, core ticker,
// world tick, timers, interface, render, screenshots) and then frees the objects whose destruction
// was deferred during the frame. Only the core ticker stage is built in; the others are hooks that
// the world, the interface and the renderer register.
//
// Frame time is either measured (real time) or a fixed step, as headless runs and tests use:
//   FFrameLoop Loop;                     // or FFrameLoop::Get() for the program's own
//   Loop.SetFixedDeltaSeconds(1.0f / 60.0f);
//   Loop.RunFrames(3);

#include "Platform/Core/Delegates.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <chrono>
#include <vector>

class FTSTicker;

enum class EVlFrameStage : uint8_t
{
    Input,
    CoreTicker,
    WorldTick,
    Timers,
    UI,
    Render,
    Screenshots,
};

class FFrameLoop
{
public:
    // Gets the frame's seconds.
    using FStageCallback = TUniqueFunction<void(float)>;

    // The loop's core ticker stage ticks Ticker (the program's core ticker unless told otherwise).
    explicit FFrameLoop(FTSTicker* Ticker = nullptr);
    FFrameLoop(const FFrameLoop&) = delete;
    FFrameLoop& operator=(const FFrameLoop&) = delete;

    // The program's loop, ticking the core ticker.
    static FFrameLoop& Get();

    // Adds a callback to a stage; within a stage callbacks run in the order they were added. One
    // added during a frame first runs in the next frame.
    FDelegateHandle AddStageCallback(EVlFrameStage Stage, FStageCallback Callback);
    // True when it was there. Safe during a frame; a removed callback does not run again.
    bool RemoveStageCallback(FDelegateHandle Handle);

    // A positive step fixes every frame's time (headless runs, tests); 0 measures real time.
    void SetFixedDeltaSeconds(float Seconds);
    float GetFixedDeltaSeconds() const { return FixedDeltaSeconds; }
    bool IsFixedStep() const { return FixedDeltaSeconds > 0.0f; }

    // Runs one frame. In real time the first frame lasts 0 s; later ones the time since the last.
    void TickFrame();

    // Runs Count frames, fewer when an exit is requested; returns how many ran.
    int32_t RunFrames(int32_t Count);

    // Runs frames until Done() holds (checked before each frame), an exit is requested or MaxFrames
    // ran; returns how many ran.
    int32_t RunUntil(const std::function<bool()>& Done, int32_t MaxFrames = std::numeric_limits<int32_t>::max());

    // Runs frames until an exit is requested; returns the exit code.
    int32_t Run();

    // Ends the loop after the current frame.
    void RequestExit(int32_t ExitCode = 0);
    bool IsExitRequested() const { return bExitRequested; }
    int32_t GetExitCode() const { return ExitCode; }

    uint64_t GetFrameCount() const { return FrameCount; }
    float GetLastDeltaSeconds() const { return LastDeltaSeconds; }
    // Sum of the frame times so far.
    double GetElapsedSeconds() const { return ElapsedSeconds; }

    // Back to a new loop: hooks dropped, counters and exit request cleared, real time. The ticker
    // is left alone (it has its own Reset).
    void Reset();

private:
    struct FStageEntry
    {
        EVlFrameStage Stage = EVlFrameStage::Input;
        FDelegateHandle Handle;
        FStageCallback Callback;
        bool bRemoved = false;
    };

    float NextDeltaSeconds();

    FTSTicker* Ticker = nullptr;
    std::vector<std::unique_ptr<FStageEntry>> Stages;
    float FixedDeltaSeconds = 0.0f;
    std::optional<std::chrono::steady_clock::time_point> LastFrameTime;
    uint64_t FrameCount = 0;
    float LastDeltaSeconds = 0.0f;
    double ElapsedSeconds = 0.0;
    bool bExitRequested = false;
    int32_t ExitCode = 0;
    bool bInFrame = false;
};
