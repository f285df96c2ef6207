#pragma once

// Ties the interface to the program's frame loop. In the input stage the frame's device events go
// through the interface first, and the ones it did not take are kept, in order, as the events the
// game's input reads; in the interface stage the application ticks and paints into the frame's
// interface element list, sized to the viewport.
//
// Attach after the viewport client has opened: its input-stage hook must run first, so the frame's
// events are in the queue when the interface reads them.
//
//   FVlUiFrameHooks Hooks;
//   Hooks.Attach(FFrameLoop::Get(), Client.GetInput(), Client.GetViewport());
//   ... the game's input reads FVlUiFrameHooks::Get()->GetEventsForGame() each frame.

#include "Platform/Core/Delegates.h"
#include "Platform/Input/InputEvent.h"

#include <vector>

class FFrameLoop;
class FVlInputEventQueue;
class FVlViewport;

class FVlUiFrameHooks
{
public:
    FVlUiFrameHooks() = default;
    ~FVlUiFrameHooks();
    FVlUiFrameHooks(const FVlUiFrameHooks&) = delete;
    FVlUiFrameHooks& operator=(const FVlUiFrameHooks&) = delete;

    // The attached hooks of the program, or null; at most one (the last attached).
    static FVlUiFrameHooks* Get();

    void Attach(FFrameLoop& Loop, FVlInputEventQueue& Input, FVlViewport& Viewport);
    // Safe when not attached.
    void Detach();

    // This frame's events that no widget took.
    const std::vector<FVlInputEvent>& GetEventsForGame() const { return EventsForGame; }

private:
    void HandleInputStage();
    void HandleInterfaceStage(float DeltaSeconds);

    FFrameLoop* Loop = nullptr;
    FVlInputEventQueue* Input = nullptr;
    FVlViewport* Viewport = nullptr;
    FDelegateHandle InputHook;
    FDelegateHandle InterfaceHook;
    std::vector<FVlInputEvent> EventsForGame;
};
