#pragma once

// Pins the platform clock to a fixed-step frame loop from now on: Seconds() then reads the loop's
// own time, so what the game measures in real seconds (the menu's input guard) is the same on
// every replay of the same input, however fast the machine runs the frames.
//
//   FVlFrameClock Clock;
//   if (Loop.IsFixedStep()) Clock.Pin(Loop);   ... Clock.Release();

#include "Platform/Core/Delegates.h"

class FFrameLoop;

class FVlFrameClock
{
public:
    FVlFrameClock() = default;
    ~FVlFrameClock();
    FVlFrameClock(const FVlFrameClock&) = delete;
    FVlFrameClock& operator=(const FVlFrameClock&) = delete;

    void Pin(FFrameLoop& Loop);
    // Lets the platform clock run free again; safe when not pinned.
    void Release();
    bool IsPinned() const { return Loop != nullptr; }

private:
    FFrameLoop* Loop = nullptr;
    FDelegateHandle Hook;
};
