#pragma once

// The input of one frame: the events the devices (or a scripted driver) produced since the last
// frame, in order, and the state they leave (keys held, axis values, cursor, focus). The window's
// device layer and the scripted driver both feed it through the same calls, so the game cannot
// tell them apart.
//
// Each frame the consumer reads GetEvents() and then calls BeginFrame() to empty the event list
// for the next one; the state carries over.

#include "Platform/Input/InputEvent.h"

#include <unordered_map>
#include <vector>

class FVlInputEventQueue
{
public:
    // A key already held gives a repeat (bIsRepeat) only when bRepeat says the device repeats it;
    // a second press without release is otherwise dropped.
    void KeyDown(const FKey& Key, int32_t DeviceId, int32_t UserIndex, bool bRepeat = false);
    // A key that is not held sends nothing.
    void KeyUp(const FKey& Key, int32_t DeviceId, int32_t UserIndex);
    // Mouse2D and the wheel are motion (Mouse2D adds up over the frame; zero sends nothing); every
    // other axis is a position and an unchanged one sends nothing.
    void Axis(const FKey& Key, const FVector2D& Value, int32_t DeviceId, int32_t UserIndex);
    // A trigger's travel 0..1: its axis, and its button pressed from PressTravel on and released
    // below ReleaseTravel (the gap keeps a trigger held near the threshold from chattering).
    void Trigger(bool bLeft, float Travel, int32_t DeviceId, int32_t UserIndex);
    static constexpr float TriggerPressTravel = 0.5f;
    static constexpr float TriggerReleaseTravel = 0.4f;
    void CursorMove(const FVector2D& Position);
    // Empty text sends nothing.
    void TypeText(const std::string& Text, int32_t DeviceId = 0, int32_t UserIndex = 0);
    // Losing focus releases every held key first (the window will not see their release) and
    // centres the controller's axes.
    void Focus(bool bFocused);
    void WindowResized(int32_t Width, int32_t Height);
    void RequestQuit();
    // A controller went away: its keys are released and its axes centred.
    void DeviceRemoved(int32_t DeviceId);

    const std::vector<FVlInputEvent>& GetEvents() const { return Events; }
    // Empties the event list (state is kept) and the summed mouse motion.
    void BeginFrame();

    bool IsKeyDown(const FKey& Key) const;
    // Last position of an axis, or this frame's summed motion for Mouse2D; (0, 0) when never moved.
    FVector2D GetAxis(const FKey& Key) const;
    FVector2D GetCursorPosition() const { return Cursor; }
    bool HasFocus() const { return bFocus; }
    bool IsQuitRequested() const { return bQuit; }

private:
    struct FHeld
    {
        FKey Key;
        int32_t DeviceId;
        int32_t UserIndex;
    };
    struct FAxisState
    {
        FVector2D Value;
        int32_t DeviceId = 0;
        int32_t UserIndex = 0;
    };

    void Push(FVlInputEvent Event);
    std::vector<FHeld>::iterator FindHeld(const FKey& Key, int32_t DeviceId);

    std::vector<FVlInputEvent> Events;
    // Few keys are held at once: a list is enough.
    std::vector<FHeld> Held;
    std::unordered_map<FKey, FAxisState> Axes;
    FVector2D MouseMotion;
    FVector2D Cursor;
    bool bFocus = true;
    bool bQuit = false;
};
