/*
 * Turns scripted actions into calls on the input queue, filling in the device and user that a real
 * device would have. Actions go to the queue at once, or wait in a map from frame number to steps
 * until RunFrame reaches that frame. A step receives this object, so it can act or schedule
 * further steps.
 */
#include "Platform/Input/ScriptedInput.h"

namespace
{
constexpr int32_t FirstController = 1;
constexpr int32_t FirstUser = 0;
} // namespace

int32_t FVlScriptedInput::DeviceOf(const FKey& Key)
{
    return Key.IsGamepadKey() ? FirstController : 0;
}

void FVlScriptedInput::PressKey(const FKey& Key)
{
    Queue.KeyDown(Key, DeviceOf(Key), FirstUser);
}

void FVlScriptedInput::ReleaseKey(const FKey& Key)
{
    Queue.KeyUp(Key, DeviceOf(Key), FirstUser);
}

void FVlScriptedInput::RepeatKey(const FKey& Key)
{
    // A repeat makes sense only for a held key, so one that the queue does not report as down
    // sends nothing.
    if (Queue.IsKeyDown(Key))
    {
        Queue.KeyDown(Key, DeviceOf(Key), FirstUser, true);
    }
}

void FVlScriptedInput::SetAxis(const FKey& Key, const FVector2D& Value)
{
    // Either name of a trigger leads to Trigger, which takes only X: Gamepad_LeftTrigger with
    // (0.8, 0) becomes Trigger(true, 0.8, 1, 0).
    if (Key == EKeys::Gamepad_LeftTriggerAxis || Key == EKeys::Gamepad_LeftTrigger)
    {
        Queue.Trigger(true, static_cast<float>(Value.X), FirstController, FirstUser);
        return;
    }
    if (Key == EKeys::Gamepad_RightTriggerAxis || Key == EKeys::Gamepad_RightTrigger)
    {
        Queue.Trigger(false, static_cast<float>(Value.X), FirstController, FirstUser);
        return;
    }
    Queue.Axis(Key, Value, DeviceOf(Key), FirstUser);
}

void FVlScriptedInput::MoveMouse(double DeltaX, double DeltaY)
{
    Queue.Axis(EKeys::Mouse2D, FVector2D(DeltaX, DeltaY), 0, FirstUser);
}

void FVlScriptedInput::MoveCursor(double X, double Y)
{
    Queue.CursorMove(FVector2D(X, Y));
}

void FVlScriptedInput::ScrollWheel(double Notches)
{
    Queue.Axis(EKeys::MouseWheelAxis, FVector2D(Notches, 0.0), 0, FirstUser);
}

void FVlScriptedInput::TypeText(const std::string& Text)
{
    Queue.TypeText(Text, 0, FirstUser);
}

void FVlScriptedInput::SetFocus(bool bFocused)
{
    Queue.Focus(bFocused);
}

void FVlScriptedInput::At(uint64_t Frame, FStep Step)
{
    // An empty std::function would throw when called, so it is never stored.
    if (Step)
    {
        Steps[Frame].push_back(std::move(Step));
    }
}

void FVlScriptedInput::RunFrame(uint64_t Frame)
{
    // Only the exact frame matches: going from 4 to 6 leaves the steps of 5 pending.
    const auto Found = Steps.find(Frame);
    if (Found == Steps.end())
    {
        return;
    }
    // Moved out first: a step may schedule more steps, even for this same frame (they run next time).
    std::vector<FStep> Due = std::move(Found->second);
    Steps.erase(Found);
    for (FStep& Step : Due)
    {
        Step(*this);
    }
}
