#pragma once

// AVlPlayerController: the game's player controller, in both chapter maps. It builds the player's
// input in code (fourteen actions, four mapping contexts), chooses every frame who takes that input
// (the control mode: driving the rover, aiming the antenna, the interface, walking) and switches the
// contexts, the cursor and the input mode to match, turns move and look input into calls on the
// possessed pawn or on the antenna being aimed, hands the interface keys to the display, and pauses
// the game together with the mission clock.
//
// Life: the game mode spawns it and gives it the local player (SetupInputComponent builds the input
// and binds the handlers), possesses the chapter's pawn (OnPossess), then begin-play applies the
// first mode. Each frame the base PlayerTick runs the handlers of the frame's input, then
// UpdatePlayerFrame does the frame's work in a fixed order: mode, pawn or antenna input.
//
//   AVlPlayerController* Player = Cast<AVlPlayerController>(UGameplayStatics::GetPlayerController(World, 0));
//   if (Player->GetControlMode() == EVlControlMode::Apuntar) { ... }

#include "Platform/Core/Vector2D.h"
#include "Platform/Input/InputAction.h"
#include "Platform/Input/InputActionValue.h"
#include "Platform/Input/InputMappingContext.h"
#include "Platform/World/PlayerController.h"
#include "Vantorell/Core/VlControlMode.h"

class AHUD;
class UInputModifier;

class AVlPlayerController : public APlayerController
{
    VL_OBJECT_BODY(AVlPlayerController, APlayerController)
public:
    AVlPlayerController();

    // ----- Tuning

    // Degrees of look per unit of mouse motion.
    float MouseDegreesPerUnit = 0.12f;
    // Degrees per second of look at full right-stick deflection.
    float StickDegreesPerSecond = 90.0f;
    // Greatest look pitch up or down of a walking pawn, degrees.
    float WalkLookPitchLimitDeg = 85.0f;

    // ----- Input, built once per controller by SetupInputComponent; null before

    TUniqueObjectPtr<UInputMappingContext> ContextGlobal, ContextRevu, ContextCrew, ContextInterface;
    TUniqueObjectPtr<UInputAction> ActionMove, ActionLook, ActionLookStick, ActionInteract, ActionExterior, ActionHelp,
        ActionNotebook, ActionMailbox, ActionPause, ActionSkip, ActionFine, ActionNavigate, ActionAccept, ActionCancel;

    // ----- State others read

    EVlControlMode GetControlMode() const { return ControlMode; }
    // An antenna is being aimed and is still there.
    bool IsAiming() const { return AimAntenna.IsValid(); }
    bool IsGamePausedByPlayer() const { return bPausedByPlayer; }
    // The move action's last value: X right (turn, strafe, azimuth), Y forward (drive, walk, elevation).
    FVector2D GetMoveInput() const { return MoveInput; }
    bool IsFineAimHeld() const { return bFineAim; }

    // ----- Operations

    // Pauses or resumes the game and the mission clock together; the mode follows at once.
    void TogglePause();
    // Enters aiming with an actor that is an IVlAimableAntenna, or leaves aiming with null (or any
    // other actor). The rover is stopped either way.
    void SetAimAntenna(AActor* Antenna);
    // Stores the move value; bound to the move action. The capture tools inject movement here.
    void HandleMoveInput(const FInputActionValue& Value);
    // The frame's work after the input handlers (see the top of this file); PlayerTick calls it.
    void UpdatePlayerFrame(float DeltaSeconds);

    void BeginPlay() override;
    void PlayerTick(float DeltaSeconds) override;

protected:
    void SetupInputComponent() override;
    void OnPossess(APawn* InPawn) override;

private:
    void BuildInputAssets();
    TUniqueObjectPtr<UInputAction> MakeInputAction(const char* Name, EInputActionValueType ValueType,
                                                   bool bTriggerWhenPaused);
    void BindHandlers();

    void UpdateControlMode();
    void ApplyControlMode();
    void RouteMoveInput(float DeltaSeconds);
    void AddPawnLook(float YawDeg, float PitchDeg, bool bWalkingToo);

    // Handlers of the actions.
    void ClearMoveInput();
    void HandleLookInput(const FInputActionValue& Value);
    void HandleLookStickInput(const FInputActionValue& Value);
    void HandleInteractPressed();
    void HandleInteractReleased();
    void HandleExteriorKey();
    void HandleHelpKey();
    void HandleNotebookKey();
    void HandleMailboxKey();
    void HandlePauseKey();
    void HandleSkipKey();
    void HandleFinePressed() { bFineAim = true; }
    void HandleFineReleased() { bFineAim = false; }
    void HandleNavigateInput(const FInputActionValue& Value);
    void HandleAcceptKey();
    void HandleCancelKey();

    EVlControlMode ControlMode = EVlControlMode::Revu;
    // The mode whose contexts, cursor and input mode are in force.
    EVlControlMode AppliedControlMode = EVlControlMode::Interfaz;
    // False after begin-play and each possession, so the next frame applies the mode again.
    bool bControlModeApplied = false;
    FVector2D MoveInput;
    // The contexts changed while this frame's handlers ran: the move values still to come in the
    // frame are from keys of the old mode and are dropped.
    bool bRunningInputHandlers = false;
    bool bMoveInputStale = false;
    bool bFineAim = false;
    bool bInteractHeld = false;
    bool bPausedByPlayer = false;
    TWeakObjectPtr<AActor> AimAntenna;
};
