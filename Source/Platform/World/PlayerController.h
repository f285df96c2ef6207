#pragma once

// APlayerController: the local player's controller. It owns the player's display (AHUD) and input
// component, says what the player views through, pauses the game, sets the input mode and the
// cursor, and ticks every frame (also while paused) with PlayerTick.
//
// Input: the game mode's login gives it the local player (SetPlayer), which makes the input
// component and calls SetupInputComponent, where a controller binds its handlers. Each frame the
// base PlayerTick evaluates the local player's enhanced input and calls the handlers; a controller
// that overrides PlayerTick calls the base first, so its own per-frame work sees this frame's input.
// While the world is paused only actions that trigger when paused fire.

#include "Platform/World/Controller.h"
#include "Platform/World/InputMode.h"

#include <string>

class AHUD;
class UInputComponent;
class ULocalPlayer;

class APlayerController : public AController
{
    VL_OBJECT_BODY(APlayerController, AController)
public:
    APlayerController();
    ~APlayerController() override;

    AHUD* GetHUD() const { return MyHUD.Get(); }
    template <typename T>
    T* GetHUD() const
    {
        return Cast<T>(GetHUD());
    }
    // Spawns a display of HUDClass owned by this controller (the old one is destroyed); null class
    // leaves none.
    void ClientSetHUD(const UClass* HUDClass);

    // The actor the player views through; the pawn when none was set or it is gone.
    AActor* GetViewTarget() const;
    // BlendSeconds is kept for callers that blend; the view changes at once.
    void SetViewTarget(AActor* NewViewTarget);
    void SetViewTargetWithBlend(AActor* NewViewTarget, float BlendSeconds = 0.0f) { SetViewTarget(NewViewTarget); }

    // Pauses or resumes the world and its sounds (interface sounds play on); true when the state
    // was changed.
    bool SetPause(bool bPause);
    bool IsPaused() const;

    // Player 0 is the first local player.
    int32_t GetPlayerIndex() const { return PlayerIndex; }
    void SetPlayerIndex(int32_t Index) { PlayerIndex = Index; }

    // ----- Input

    // Takes the local player: makes the input component and calls SetupInputComponent. Null leaves
    // the controller without input.
    void SetPlayer(ULocalPlayer* InPlayer);
    ULocalPlayer* GetLocalPlayer() const { return Player.Get(); }

    // The component the handlers are bound on (an enhanced input component); null before SetPlayer.
    UInputComponent* InputComponent = nullptr;

    // Shows the mouse cursor; in game-only mode a hidden cursor means the mouse is captured for look.
    bool bShowMouseCursor = false;
    void SetShowMouseCursor(bool bShow) { bShowMouseCursor = bShow; }
    bool ShouldShowMouseCursor() const { return bShowMouseCursor; }

    // See InputMode.h. Without a local player it is kept for when one comes.
    void SetInputMode(const FInputModeDataBase& Mode);
    EVlInputMode GetInputMode() const { return InputMode; }

    // Runs a console command in this controller's world; false (logged) for an unknown one.
    bool ConsoleCommand(const std::string& Command);

    void Tick(float DeltaSeconds) override;
    // The controller's per-frame work; the base evaluates the frame's input and calls its handlers.
    virtual void PlayerTick(float DeltaSeconds);

    void EndPlay(EEndPlayReason Reason) override;

protected:
    void OnPossess(APawn* InPawn) override;
    // Binds the input handlers; InputComponent exists when it runs. The base binds nothing.
    virtual void SetupInputComponent() {}

private:
    TWeakObjectPtr<AHUD> MyHUD;
    TWeakObjectPtr<AActor> ViewTarget;
    TWeakObjectPtr<ULocalPlayer> Player;
    TUniqueObjectPtr<UInputComponent> OwnedInputComponent;
    EVlInputMode InputMode = EVlInputMode::GameOnly;
    int32_t PlayerIndex = 0;
};
