/*
 * Drives the platform clock from a frame loop's elapsed time, through an input-stage callback that
 * stays hooked until Release.
 */
#include "Vantorell/Core/VlFrameClock.h"

#include "Platform/Core/FrameLoop.h"
#include "Platform/Core/PlatformTime.h"

namespace
{
// Where the platform clock stands when it is pinned: any positive reading does.
constexpr double PinnedClockStart = 1000.0;
} // namespace

FVlFrameClock::~FVlFrameClock()
{
    Release();
}

void FVlFrameClock::Pin(FFrameLoop& InLoop)
{
    // Drops an earlier pin first, so two callbacks never write the clock.
    Release();
    Loop = &InLoop;
    const double StartElapsed = InLoop.GetElapsedSeconds();
    FPlatformTime::SetManualSeconds(PinnedClockStart);
    Hook = InLoop.AddStageCallback(EVlFrameStage::Input, [this, StartElapsed](float) {
        // Pinned at 12.5 s, a loop now at 12.75 s gives 1000.25.
        FPlatformTime::SetManualSeconds(PinnedClockStart + Loop->GetElapsedSeconds() - StartElapsed);
    });
}

void FVlFrameClock::Release()
{
    if (Loop != nullptr)
    {
        Loop->RemoveStageCallback(Hook);
        FPlatformTime::ClearManualSeconds();
        Loop = nullptr;
    }
}
