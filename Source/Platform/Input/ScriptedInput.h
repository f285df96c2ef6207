#pragma once

// Drives the input of a run without a player: tests (and the capture tools) press keys, move axes
// and type text, now or at a chosen frame. It feeds the same queue calls the real devices do, with
// the same device ids and user indices (keyboard and mouse 0/0, the first controller 1/0), so the
// events cannot be told from a player's.
//
//   FVlScriptedInput Script(Queue);
//   Script.At(3, [](FVlScriptedInput& S) { S.PressKey(EKeys::W); });
//   Script.At(9, [](FVlScriptedInput& S) { S.ReleaseKey(EKeys::W); });
//   ... in the input stage of frame N: Script.RunFrame(N);

#include "Platform/Input/InputEventQueue.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class FVlScriptedInput
{
public:
    using FStep = std::function<void(FVlScriptedInput&)>;

    explicit FVlScriptedInput(FVlInputEventQueue& InQueue) : Queue(InQueue) {}

    // Gamepad keys come from the first controller, the others from the keyboard or mouse.
    void PressKey(const FKey& Key);
    void ReleaseKey(const FKey& Key);
    // One auto-repeat of a held key, as a keyboard sends while a key stays down.
    void RepeatKey(const FKey& Key);
    // Sticks and triggers: the position (a trigger's travel in X, which also presses or releases
    // its button as a pulled trigger does).
    void SetAxis(const FKey& Key, const FVector2D& Value);
    // Relative mouse motion in pixels, y up.
    void MoveMouse(double DeltaX, double DeltaY);
    void MoveCursor(double X, double Y);
    void ScrollWheel(double Notches);
    void TypeText(const std::string& Text);
    void SetFocus(bool bFocused);

    // Runs Step when RunFrame(Frame) is called; steps of one frame run in the order scheduled.
    void At(uint64_t Frame, FStep Step);
    // Runs the steps scheduled for Frame and forgets them.
    void RunFrame(uint64_t Frame);
    bool HasPendingSteps() const { return !Steps.empty(); }

private:
    static int32_t DeviceOf(const FKey& Key);

    FVlInputEventQueue& Queue;
    std::map<uint64_t, std::vector<FStep>> Steps;
};
