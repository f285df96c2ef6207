#pragma once

// One thing the player did on a device during a frame, as the game's input layer reads it.

#include "Platform/Core/Vector2D.h"
#include "Platform/Input/Key.h"

#include <cstdint>
#include <string>

enum class EVlInputEventType : uint8_t
{
    KeyDown,       // a key or button went down, or repeats while held (bIsRepeat)
    KeyUp,
    Axis,          // Key is an axis: Value.X alone for one-axis keys, X and Y for two-axis ones
    CursorMove,    // the free cursor moved to Value (window pixels); not sent while the mouse is captured
    Text,          // typed text, UTF-8
    FocusGained,   // the window became the active one
    FocusLost,
    WindowResized, // Value is the new drawable size in pixels
    QuitRequested, // the window was closed
};

struct FVlInputEvent
{
    EVlInputEventType Type = EVlInputEventType::KeyDown;
    FKey Key;
    // Axis: for Mouse2D, the motion since the last event in pixels (y up); for sticks, the
    // position; for triggers and the wheel, X.
    FVector2D Value;
    std::string Text;
    // 0 is the keyboard and mouse; game controllers are 1, 2... in the order they were connected.
    int32_t DeviceId = 0;
    // The player the device belongs to: 0 for the keyboard, the mouse and the first controller.
    int32_t UserIndex = 0;
    bool bIsRepeat = false;

    bool operator==(const FVlInputEvent& O) const
    {
        return Type == O.Type && Key == O.Key && Value == O.Value && Text == O.Text && DeviceId == O.DeviceId &&
               UserIndex == O.UserIndex && bIsRepeat == O.bIsRepeat;
    }
};
