#pragma once

// A key, button or axis of an input device, named as the game's bindings name it ("W",
// "SpaceBar", "Gamepad_FaceButton_Bottom", "Mouse2D"...). Names compare without regard to case.

#include "Platform/Core/Name.h"

#include <string>

struct FKey
{
    FKey() = default;
    explicit FKey(FName InName) : KeyName(InName) {}
    explicit FKey(const char* InName) : KeyName(InName) {}

    FName GetFName() const { return KeyName; }
    const std::string& ToString() const { return KeyName.ToString(); }
    bool IsValid() const { return !KeyName.IsNone(); }

    // Two-axis values ("Mouse2D", "Gamepad_Left2D", "Gamepad_Right2D").
    bool IsAxis2D() const;
    // One-axis values ("Gamepad_LeftTriggerAxis", "MouseWheelAxis"...).
    bool IsAxis1D() const;
    bool IsGamepadKey() const;
    bool IsMouseButton() const;

    bool operator==(const FKey& O) const { return KeyName == O.KeyName; }
    bool operator!=(const FKey& O) const { return !(*this == O); }

private:
    FName KeyName;
};

template <> struct std::hash<FKey>
{
    size_t operator()(const FKey& Key) const noexcept { return Key.GetFName().GetHash(); }
};

namespace EKeys
{
// Keyboard.
extern const FKey A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z;
extern const FKey Zero, One, Two, Three, Four, Five, Six, Seven, Eight, Nine;
extern const FKey SpaceBar, Escape, Enter, Tab, BackSpace, Delete, Insert, Home, End, PageUp, PageDown;
extern const FKey Up, Down, Left, Right;
extern const FKey LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt;
extern const FKey F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12;

// Mouse: buttons, the wheel, and relative motion as one two-axis value (x right, y up).
extern const FKey LeftMouseButton, RightMouseButton, MiddleMouseButton, ThumbMouseButton, ThumbMouseButton2;
extern const FKey MouseWheelAxis, Mouse2D;

// Game controller, standard mapping. Sticks are two-axis values (x right, y up, each −1..1);
// triggers are a button (pressed past half travel) and an axis 0..1.
extern const FKey Gamepad_Left2D, Gamepad_Right2D;
extern const FKey Gamepad_FaceButton_Bottom, Gamepad_FaceButton_Right, Gamepad_FaceButton_Left, Gamepad_FaceButton_Top;
extern const FKey Gamepad_DPad_Up, Gamepad_DPad_Down, Gamepad_DPad_Left, Gamepad_DPad_Right;
extern const FKey Gamepad_Special_Left, Gamepad_Special_Right;
extern const FKey Gamepad_LeftShoulder, Gamepad_RightShoulder, Gamepad_LeftThumbstick, Gamepad_RightThumbstick;
extern const FKey Gamepad_LeftTrigger, Gamepad_RightTrigger, Gamepad_LeftTriggerAxis, Gamepad_RightTriggerAxis;
} // namespace EKeys
