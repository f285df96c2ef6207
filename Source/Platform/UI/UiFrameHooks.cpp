/*
 * Registers two callbacks on the frame loop and holds the pointers they work with. The input
 * callback offers each queued event to the application and keeps the refused ones; the interface
 * callback ticks and then paints. Both capture this object, so Detach must remove them before it
 * goes, which the destructor ensures.
 */
#include "Platform/UI/UiFrameHooks.h"

#include "Platform/Core/FrameLoop.h"
#include "Platform/Input/InputEventQueue.h"
#include "Platform/Render/Viewport.h"
#include "Platform/UI/SlateApplication.h"

namespace
{
FVlUiFrameHooks* AttachedHooks = nullptr;
} // namespace

FVlUiFrameHooks::~FVlUiFrameHooks()
{
    Detach();
}

FVlUiFrameHooks* FVlUiFrameHooks::Get()
{
    return AttachedHooks;
}

void FVlUiFrameHooks::Attach(FFrameLoop& InLoop, FVlInputEventQueue& InInput, FVlViewport& InViewport)
{
    // Attaching again first drops the earlier callbacks; otherwise their handles would be
    // overwritten and both pairs would run.
    Detach();
    Loop = &InLoop;
    Input = &InInput;
    Viewport = &InViewport;
    InputHook = Loop->AddStageCallback(EVlFrameStage::Input, [this](float) { HandleInputStage(); });
    InterfaceHook = Loop->AddStageCallback(EVlFrameStage::UI, [this](float DeltaSeconds) { HandleInterfaceStage(DeltaSeconds); });
    AttachedHooks = this;
}

void FVlUiFrameHooks::Detach()
{
    if (Loop)
    {
        Loop->RemoveStageCallback(InputHook);
        Loop->RemoveStageCallback(InterfaceHook);
    }
    Loop = nullptr;
    Input = nullptr;
    Viewport = nullptr;
    EventsForGame.clear();
    // Hooks attached later may have taken the pointer over, and detaching older ones must not
    // clear it.
    if (AttachedHooks == this)
    {
        AttachedHooks = nullptr;
    }
}

void FVlUiFrameHooks::HandleInputStage()
{
    FSlateApplication& Application = FSlateApplication::Get();
    // The size is set before routing, so events meet this frame's viewport.
    Application.GetGameViewport().SetViewportSize(
        {static_cast<double>(Viewport->GetWidth()), static_cast<double>(Viewport->GetHeight())});
    EventsForGame.clear();
    for (const FVlInputEvent& Event : Input->GetEvents())
    {
        if (!Application.ProcessInputEvent(Event))
        {
            EventsForGame.push_back(Event);
        }
    }
}

void FVlUiFrameHooks::HandleInterfaceStage(float DeltaSeconds)
{
    FSlateApplication& Application = FSlateApplication::Get();
    Application.Tick(DeltaSeconds);
    Application.Paint(Viewport->GetInterfaceElements());
}
