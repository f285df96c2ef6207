#include "Platform/Input/InputEventQueue.h"

#include <algorithm>

void FVlInputEventQueue::Push(FVlInputEvent Event)
{
    Events.push_back(std::move(Event));
}

std::vector<FVlInputEventQueue::FHeld>::iterator FVlInputEventQueue::FindHeld(const FKey& Key, int32_t DeviceId)
{
    return std::find_if(Held.begin(), Held.end(),
                        [&](const FHeld& H) { return H.Key == Key && H.DeviceId == DeviceId; });
}

void FVlInputEventQueue::KeyDown(const FKey& Key, int32_t DeviceId, int32_t UserIndex, bool bRepeat)
{
    if (!Key.IsValid())
    {
        return;
    }
    const bool bHeld = FindHeld(Key, DeviceId) != Held.end();
    if (bHeld && !bRepeat)
    {
        return;
    }
    if (!bHeld)
    {
        Held.push_back({Key, DeviceId, UserIndex});
    }
    FVlInputEvent Event;
    Event.Type = EVlInputEventType::KeyDown;
    Event.Key = Key;
    Event.DeviceId = DeviceId;
    Event.UserIndex = UserIndex;
    Event.bIsRepeat = bHeld;
    Push(std::move(Event));
}

void FVlInputEventQueue::KeyUp(const FKey& Key, int32_t DeviceId, int32_t UserIndex)
{
    const auto Found = FindHeld(Key, DeviceId);
    if (Found == Held.end())
    {
        return;
    }
    Held.erase(Found);
    FVlInputEvent Event;
    Event.Type = EVlInputEventType::KeyUp;
    Event.Key = Key;
    Event.DeviceId = DeviceId;
    Event.UserIndex = UserIndex;
    Push(std::move(Event));
}

void FVlInputEventQueue::Axis(const FKey& Key, const FVector2D& Value, int32_t DeviceId, int32_t UserIndex)
{
    if (!Key.IsValid())
    {
        return;
    }
    if (Key == EKeys::Mouse2D || Key == EKeys::MouseWheelAxis)
    {
        if (Value.IsZero())
        {
            return;
        }
        if (Key == EKeys::Mouse2D)
        {
            MouseMotion += Value;
        }
    }
    else
    {
        FAxisState& State = Axes[Key];
        if (State.Value == Value && State.DeviceId == DeviceId)
        {
            return;
        }
        State = {Value, DeviceId, UserIndex};
    }
    FVlInputEvent Event;
    Event.Type = EVlInputEventType::Axis;
    Event.Key = Key;
    Event.Value = Value;
    Event.DeviceId = DeviceId;
    Event.UserIndex = UserIndex;
    Push(std::move(Event));
}

void FVlInputEventQueue::Trigger(bool bLeft, float Travel, int32_t DeviceId, int32_t UserIndex)
{
    const FKey& AxisKey = bLeft ? EKeys::Gamepad_LeftTriggerAxis : EKeys::Gamepad_RightTriggerAxis;
    const FKey& Button = bLeft ? EKeys::Gamepad_LeftTrigger : EKeys::Gamepad_RightTrigger;
    Axis(AxisKey, FVector2D(Travel, 0.0), DeviceId, UserIndex);
    const bool bHeld = FindHeld(Button, DeviceId) != Held.end();
    if (!bHeld && Travel >= TriggerPressTravel)
    {
        KeyDown(Button, DeviceId, UserIndex);
    }
    else if (bHeld && Travel < TriggerReleaseTravel)
    {
        KeyUp(Button, DeviceId, UserIndex);
    }
}

void FVlInputEventQueue::CursorMove(const FVector2D& Position)
{
    if (Position == Cursor)
    {
        return;
    }
    Cursor = Position;
    FVlInputEvent Event;
    Event.Type = EVlInputEventType::CursorMove;
    Event.Value = Position;
    Push(std::move(Event));
}

void FVlInputEventQueue::TypeText(const std::string& Text, int32_t DeviceId, int32_t UserIndex)
{
    if (Text.empty())
    {
        return;
    }
    FVlInputEvent Event;
    Event.Type = EVlInputEventType::Text;
    Event.Text = Text;
    Event.DeviceId = DeviceId;
    Event.UserIndex = UserIndex;
    Push(std::move(Event));
}

void FVlInputEventQueue::DeviceRemoved(int32_t DeviceId)
{
    const std::vector<FHeld> Snapshot = Held;
    for (const FHeld& H : Snapshot)
    {
        if (H.DeviceId == DeviceId)
        {
            KeyUp(H.Key, H.DeviceId, H.UserIndex);
        }
    }
    for (auto& [Key, State] : Axes)
    {
        if (State.DeviceId == DeviceId && !State.Value.IsZero())
        {
            Axis(Key, FVector2D::ZeroVector, State.DeviceId, State.UserIndex);
        }
    }
}

void FVlInputEventQueue::Focus(bool bFocused)
{
    if (bFocused == bFocus)
    {
        return;
    }
    if (!bFocused)
    {
        const std::vector<FHeld> Snapshot = Held;
        for (const FHeld& H : Snapshot)
        {
            KeyUp(H.Key, H.DeviceId, H.UserIndex);
        }
        for (auto& [Key, State] : Axes)
        {
            if (!State.Value.IsZero())
            {
                Axis(Key, FVector2D::ZeroVector, State.DeviceId, State.UserIndex);
            }
        }
    }
    bFocus = bFocused;
    FVlInputEvent Event;
    Event.Type = bFocused ? EVlInputEventType::FocusGained : EVlInputEventType::FocusLost;
    Push(std::move(Event));
}

void FVlInputEventQueue::WindowResized(int32_t Width, int32_t Height)
{
    FVlInputEvent Event;
    Event.Type = EVlInputEventType::WindowResized;
    Event.Value = FVector2D(Width, Height);
    Push(std::move(Event));
}

void FVlInputEventQueue::RequestQuit()
{
    if (bQuit)
    {
        return; // closing the last window also quits: one request is enough
    }
    bQuit = true;
    FVlInputEvent Event;
    Event.Type = EVlInputEventType::QuitRequested;
    Push(std::move(Event));
}

void FVlInputEventQueue::BeginFrame()
{
    Events.clear();
    MouseMotion = FVector2D::ZeroVector;
}

bool FVlInputEventQueue::IsKeyDown(const FKey& Key) const
{
    return std::any_of(Held.begin(), Held.end(), [&](const FHeld& H) { return H.Key == Key; });
}

FVector2D FVlInputEventQueue::GetAxis(const FKey& Key) const
{
    if (Key == EKeys::Mouse2D)
    {
        return MouseMotion;
    }
    const auto Found = Axes.find(Key);
    return Found == Axes.end() ? FVector2D::ZeroVector : Found->second.Value;
}
