#pragma once

// The real devices through SDL2: keyboard, mouse, game controllers (SDL's standard mapping), text
// input and the window's focus, size and close button, turned into the frame's input events.
//
// The mouse is either captured (relative motion only, cursor hidden, for looking around) or free
// (a visible cursor that an interface follows); motion reaches Mouse2D in both.

#include "Platform/Input/InputEventQueue.h"

#include <SDL2/SDL_events.h>

#include <cstdint>
#include <vector>

class FVlSdlInputDevices
{
public:
    FVlSdlInputDevices() = default;
    ~FVlSdlInputDevices();
    FVlSdlInputDevices(const FVlSdlInputDevices&) = delete;
    FVlSdlInputDevices& operator=(const FVlSdlInputDevices&) = delete;

    // Drains SDL's event queue into Queue (SDL's video must be running).
    void PumpEvents(FVlInputEventQueue& Queue);
    // Translates one event; events of no interest are ignored.
    void HandleEvent(const SDL_Event& Event, FVlInputEventQueue& Queue);

    // Captured: relative mode, hidden cursor. Free: the cursor shows and moves freely.
    void SetMouseCaptured(bool bCaptured);
    bool IsMouseCaptured() const { return bMouseCaptured; }

    // The key SDL's key code stands for; invalid for keys the game has no name for.
    static FKey KeyFromKeycode(SDL_Keycode Code);
    static FKey KeyFromControllerButton(uint8_t Button);
    static FKey KeyFromMouseButton(uint8_t Button);

private:
    struct FController
    {
        SDL_JoystickID InstanceId = -1;
        void* Handle = nullptr; // SDL_GameController*, null for one never opened here
        int32_t Slot = 0;
        float Axes[6] = {};
    };

    // Finds the controller or gives it the lowest free slot (device id slot + 1, user slot).
    FController& ControllerFor(SDL_JoystickID InstanceId);
    void Open(int32_t JoystickIndex);
    void Close(SDL_JoystickID InstanceId, FVlInputEventQueue& Queue);

    std::vector<FController> Controllers;
    bool bMouseCaptured = false;
};
