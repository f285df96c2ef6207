/*
 * Runs the program frame by frame. TickFrame takes one time step, hands it to the ticker and then
 * to the registered callbacks, stage by stage; RunFrames, RunUntil and Run are loops around it
 * that differ in when they stop. While bInFrame is set, removals only mark entries, because
 * TickFrame is walking the list by index, and the marked ones are erased once the stages are done.
 */
#include "Platform/Core/FrameLoop.h"

#include "Platform/Core/Ticker.h"

#include <algorithm>

FFrameLoop::FFrameLoop(FTSTicker* InTicker) : Ticker(InTicker != nullptr ? InTicker : &FTSTicker::GetCoreTicker())
{
}

FFrameLoop& FFrameLoop::Get()
{
    static FFrameLoop Loop;
    return Loop;
}

FDelegateHandle FFrameLoop::AddStageCallback(EVlFrameStage Stage, FStageCallback Callback)
{
    // An empty callback is never stored, so TickFrame can call its entries without testing them.
    if (!Callback)
    {
        return FDelegateHandle();
    }
    // Each entry has its own allocation: a callback that adds another can make the vector grow,
    // and the entry being run must not move meanwhile.
    auto Entry = std::make_unique<FStageEntry>();
    Entry->Stage = Stage;
    Entry->Handle = FDelegateHandle(FDelegateHandle::GenerateNewHandle);
    Entry->Callback = std::move(Callback);
    const FDelegateHandle Handle = Entry->Handle;
    Stages.push_back(std::move(Entry));
    return Handle;
}

bool FFrameLoop::RemoveStageCallback(FDelegateHandle Handle)
{
    bool bFound = false;
    for (std::unique_ptr<FStageEntry>& Entry : Stages)
    {
        if (!Entry->bRemoved && Handle.IsValid() && Entry->Handle == Handle)
        {
            // Marked rather than erased, since the callback being removed may be the one now
            // running.
            Entry->bRemoved = true;
            bFound = true;
        }
    }
    if (bFound && !bInFrame)
    {
        std::erase_if(Stages, [](const std::unique_ptr<FStageEntry>& Entry) { return Entry->bRemoved; });
    }
    return bFound;
}

void FFrameLoop::SetFixedDeltaSeconds(float Seconds)
{
    FixedDeltaSeconds = Seconds > 0.0f ? Seconds : 0.0f;
    // Forgetting the last time makes a later return to real time start with a 0 s frame, not one
    // that spans the fixed-step period.
    LastFrameTime.reset();
}

float FFrameLoop::NextDeltaSeconds()
{
    if (IsFixedStep())
    {
        return FixedDeltaSeconds;
    }
    const auto Now = std::chrono::steady_clock::now();
    const float Seconds = LastFrameTime ? std::chrono::duration<float>(Now - *LastFrameTime).count() : 0.0f;
    LastFrameTime = Now;
    return Seconds;
}

void FFrameLoop::TickFrame()
{
    // A callback that calls TickFrame gets no nested frame.
    if (bInFrame)
    {
        return;
    }
    const float DeltaSeconds = NextDeltaSeconds();
    {
        // Everything destroyed during the frame is freed when this scope closes, after the last stage.
        FObjectFrame::FDeferScope FrameScope;
        bInFrame = true;
        // Taken once, so callbacks added during the frame wait for the next: with 3 entries at the
        // start, only indices 0 to 2 run even if a fourth is appended. The indices stay valid
        // because nothing is erased while bInFrame is set.
        const size_t Count = Stages.size();
        constexpr EVlFrameStage Order[] = {EVlFrameStage::Input,  EVlFrameStage::CoreTicker, EVlFrameStage::WorldTick,
                                           EVlFrameStage::Timers, EVlFrameStage::UI,         EVlFrameStage::Render,
                                           EVlFrameStage::Screenshots};
        for (EVlFrameStage Stage : Order)
        {
            if (Stage == EVlFrameStage::CoreTicker)
            {
                // The ticker goes before the callbacks registered for this same stage.
                Ticker->Tick(DeltaSeconds);
            }
            for (size_t Index = 0; Index < Count; ++Index)
            {
                FStageEntry& Entry = *Stages[Index];
                if (Entry.Stage == Stage && !Entry.bRemoved)
                {
                    Entry.Callback(DeltaSeconds);
                }
            }
        }
        bInFrame = false;
        std::erase_if(Stages, [](const std::unique_ptr<FStageEntry>& Entry) { return Entry->bRemoved; });
    }
    ++FrameCount;
    LastDeltaSeconds = DeltaSeconds;
    ElapsedSeconds += DeltaSeconds;
}

int32_t FFrameLoop::RunFrames(int32_t Count)
{
    int32_t Ran = 0;
    while (Ran < Count && !bExitRequested)
    {
        TickFrame();
        ++Ran;
    }
    return Ran;
}

int32_t FFrameLoop::RunUntil(const std::function<bool()>& Done, int32_t MaxFrames)
{
    int32_t Ran = 0;
    // Done() is not asked again after the last allowed frame, so a result equal to MaxFrames does
    // not tell whether it holds.
    while (Ran < MaxFrames && !bExitRequested && !Done())
    {
        TickFrame();
        ++Ran;
    }
    return Ran;
}

int32_t FFrameLoop::Run()
{
    while (!bExitRequested)
    {
        TickFrame();
    }
    return ExitCode;
}

void FFrameLoop::RequestExit(int32_t InExitCode)
{
    // Only a flag: the remaining stages of the current frame still run. It stays set until Reset,
    // so a later RunFrames returns 0.
    bExitRequested = true;
    ExitCode = InExitCode;
}

void FFrameLoop::Reset()
{
    for (std::unique_ptr<FStageEntry>& Entry : Stages)
    {
        Entry->bRemoved = true;
    }
    // During a frame the marked entries must outlive the stage loop; TickFrame erases them at its
    // end.
    if (!bInFrame)
    {
        Stages.clear();
    }
    FixedDeltaSeconds = 0.0f;
    LastFrameTime.reset();
    FrameCount = 0;
    LastDeltaSeconds = 0.0f;
    ElapsedSeconds = 0.0;
    bExitRequested = false;
    ExitCode = 0;
}
