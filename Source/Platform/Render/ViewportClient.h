#pragma once

// Ties a viewport and the frame's input to the program's frame loop: in the input stage it empties
// the frame's element lists, pumps the devices into the input queue and runs the scripted driver's
// steps for the frame; in the render stage it draws the frame, serves a screenshot request and
// presents. A closed window asks the loop to exit.
//
// Painters of the interface stage add to GetViewport().GetInterfaceElements(); the input layer
// reads GetInput().GetEvents() in any stage after input.
//
//   FVlViewportClient Client;
//   Client.Open(FFrameLoop::Get(), {FVlViewport::ChooseKind(bHeadless)});
//   FFrameLoop::Get().Run();
//   Client.Close();

#include "Platform/Core/Delegates.h"
#include "Platform/Input/InputEventQueue.h"
#include "Platform/Input/ScriptedInput.h"
#include "Platform/Render/Viewport.h"

class FFrameLoop;

class FVlViewportClient
{
public:
    FVlViewportClient();
    ~FVlViewportClient();
    FVlViewportClient(const FVlViewportClient&) = delete;
    FVlViewportClient& operator=(const FVlViewportClient&) = delete;

    // The open client of the program, or null; there is at most one (the last opened).
    static FVlViewportClient* Get();

    // Opens the viewport (see FVlViewport::Open for fallbacks) and adds the stage hooks to Loop.
    EVlViewportKind Open(FFrameLoop& Loop, const FVlViewport::FOptions& Options);
    // Removes the hooks and closes the viewport; safe when not open.
    void Close();

    FVlViewport& GetViewport() { return Viewport; }
    FVlInputEventQueue& GetInput() { return Input; }
    // Steps are scheduled by the loop's frame count (the first frame after Open is the loop's
    // current count).
    FVlScriptedInput& GetScript() { return Script; }

private:
    void HandleInputStage();
    void HandleRenderStage(float DeltaSeconds);

    FVlViewport Viewport;
    FVlInputEventQueue Input;
    FVlScriptedInput Script;
    FFrameLoop* Loop = nullptr;
    FDelegateHandle InputHook;
    FDelegateHandle RenderHook;
};
