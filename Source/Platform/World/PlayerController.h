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
//
// View: the controller spawns its camera manager with itself; the view target starts as the pawn
// (each possession switches to the new pawn at once) and changes with SetViewTarget, blended over
// time with SetViewTargetWithBlend. Look input (AddYawInput, AddPitchInput, or a pawn's
// AddController*Input) turns the control rotation once per tick, after the input handlers; the
// pawn's body follows it (APawn::FaceRotation) when it changed.

#include "Platform/World/Controller.h"
#include "Platform/World/InputMode.h"
#include "Platform/World/PlayerCameraManager.h"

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

    // Computes the player's view each frame; spawned with the controller, destroyed with it. Weak:
    // reads as null once it is gone.
    TWeakObjectPtr<APlayerCameraManager> PlayerCameraManager;

    // The actor the player views through (during a blend still the old one); the pawn when none
    // was set or it is gone.
    AActor* GetViewTarget() const;
    // Null views through the pawn again.
    void SetViewTarget(AActor* NewViewTarget, const FViewTargetTransitionParams& Params = {});
    void SetViewTargetWithBlend(AActor* NewViewTarget, float BlendTime = 0.0f,
                                EViewTargetBlendFunction BlendFunction = VTBlend_Linear, float BlendExp = 0.0f,
                                bool bLockOutgoing = false);

    // ----- Control rotation (degrees, gathered until the next tick)

    void AddYawInput(float Value) { RotationInput.Yaw += Value; }
    void AddPitchInput(float Value) { RotationInput.Pitch += Value; }
    void AddRollInput(float Value) { RotationInput.Roll += Value; }
    void SetControlRotation(const FRotator& Rotation) override;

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
    void OnConstruction(const FTransform& Transform) override;
    void OnPossess(APawn* InPawn) override;
    // Adds the gathered look input to the control rotation (pitch within the camera's limits) and
    // turns the pawn when it changed; called by the base PlayerTick after the input handlers.
    virtual void UpdateRotation(float DeltaTime);
    // Binds the input handlers; InputComponent exists when it runs. The base binds nothing.
    virtual void SetupInputComponent() {}

private:
    TWeakObjectPtr<AHUD> MyHUD;
    TWeakObjectPtr<ULocalPlayer> Player;
    FRotator RotationInput;
    bool bControlRotationChanged = false;
    EVlInputMode InputMode = EVlInputMode::GameOnly;
    int32_t PlayerIndex = 0;
};
