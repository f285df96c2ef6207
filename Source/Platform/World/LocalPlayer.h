#pragma once

// ULocalPlayer: the person at the machine. It outlives maps (the world host owns it) and carries
// what belongs to the player rather than to one map's controller: the enhanced input subsystem with
// its keys and contexts, the input mode and whether the mouse is captured. Each map's player
// controller is given it on login (APlayerController::SetPlayer).
//
// Each frame, before the world ticks, the host hands it the device events the interface did not
// take (InputFrame); the controller evaluates them in its tick.

#include "Platform/Core/Object.h"
#include "Platform/Input/EnhancedInputSubsystem.h"
#include "Platform/Input/InputEvent.h"
#include "Platform/World/InputMode.h"

#include <vector>

class APlayerController;

class ULocalPlayer : public UObject
{
    VL_OBJECT_BODY(ULocalPlayer, UObject)
public:
    ULocalPlayer();

    // The player's subsystem of class T (the enhanced input one), or null; null player gives null.
    template <typename T>
    T* GetSubsystem() const
    {
        return Cast<T>(static_cast<UObject*>(EnhancedInput.get()));
    }
    template <typename T>
    static T* GetSubsystem(const ULocalPlayer* LocalPlayer)
    {
        return LocalPlayer != nullptr ? LocalPlayer->GetSubsystem<T>() : nullptr;
    }

    // The controller of the current map; null between maps.
    APlayerController* GetPlayerController() const { return PlayerController.Get(); }
    void SetPlayerController(APlayerController* Controller);

    // The frame's events for the game, filtered by the input mode.
    void InputFrame(const std::vector<FVlInputEvent>& Events);

    // Applies the mode: the interface's keyboard focus, and the mouse capture with the cursor flag.
    void SetInputMode(const FInputModeDataBase& Mode, bool bShowMouseCursor);
    EVlInputMode GetInputMode() const { return InputMode; }
    // Captured: relative motion for look, cursor hidden (game only, with the cursor not shown).
    void UpdateMouseCapture(bool bShowMouseCursor);
    bool IsMouseCaptured() const { return bMouseCaptured; }

    // A new map: keys released, game-only input, the cursor captured.
    void ResetForTravel();

private:
    void SetMouseCaptured(bool bCaptured);

    TUniqueObjectPtr<UEnhancedInputLocalPlayerSubsystem> EnhancedInput;
    TWeakObjectPtr<APlayerController> PlayerController;
    EVlInputMode InputMode = EVlInputMode::GameOnly;
    bool bMouseCaptured = false;
};
