#pragma once

// The input events the toolkit routes to widgets, made by the application from the frame's device
// events (or by the test input injector).

#include "Platform/Core/Vector2D.h"
#include "Platform/Input/Key.h"

#include <cstdint>
#include <string>

// The device an event came from: 0 is the keyboard and mouse, game controllers 1, 2...
struct FInputDeviceId
{
    int32_t Id = 0;
    int32_t GetId() const { return Id; }
};

struct FKeyEvent
{
    FKey Key;
    bool bIsRepeat = false;
    int32_t UserIndex = 0;
    int32_t DeviceId = 0;

    FKeyEvent() = default;
    explicit FKeyEvent(const FKey& InKey, bool bInRepeat = false) : Key(InKey), bIsRepeat(bInRepeat) {}

    const FKey& GetKey() const { return Key; }
    bool IsRepeat() const { return bIsRepeat; }
    int32_t GetUserIndex() const { return UserIndex; }
    FInputDeviceId GetInputDeviceId() const { return {DeviceId}; }
};

// One typed character (a code point as UTF-8), after the keyboard layout and dead keys.
struct FCharacterEvent
{
    std::string Character;
    int32_t UserIndex = 0;
};

struct FPointerEvent
{
    // Window pixels.
    FVector2D ScreenSpacePosition;
    // The button pressed or released; None for moves and the wheel.
    FKey EffectingButton;
    // Wheel notches, positive away from the user (scrolls up).
    float WheelDelta = 0.0f;
    int32_t UserIndex = 0;

    const FVector2D& GetScreenSpacePosition() const { return ScreenSpacePosition; }
    const FKey& GetEffectingButton() const { return EffectingButton; }
    float GetWheelDelta() const { return WheelDelta; }
};
