#pragma once

// AVlPlayerController: the game's player controller, in both chapter maps. It builds the player's
// input in code (fourteen actions, four mapping contexts), chooses every frame who takes that input
// (the control mode: driving the rover, aiming the antenna, the interface, walking) and switches the
// contexts, the cursor and the input mode to match, turns move and look input into calls on the
// possessed pawn or on the antenna being aimed, hands the interface keys to the display, and pauses
// the game together with the mission clock. It also decides what the player looks at and uses:
// the focused interactable, its outline and the guided step's, the hold of the interact key, and
// the two guided rover steps that no actor completes by itself (drive and look, kit delivery).
//
// Life: the game mode spawns it and gives it the local player (SetupInputComponent builds the input
// and binds the handlers), possesses the chapter's pawn (OnPossess), then begin-play applies the
// first mode. Each frame the base PlayerTick runs the handlers of the frame's input, then
// UpdatePlayerFrame does the frame's work in a fixed order:
//   1. control mode;
//   2. aiming, or drive and walk input to the pawn;
//   3. focus: a view trace, else a scan of the interactables by horizontal alignment;
//   4. the hold of the interact key;
//   5. outlines: stencil 1 on the focused interactable, 2 on the guided one;
//   6. guided rover steps;
//   7. the pawn's place: moved once to the place a loaded save holds, then reported for saving.
//
// Costs per frame: one line trace, and walks over the world's actors for the fallback scan, the
// outlines and the kit delivery.
//
//   AVlPlayerController* Player = Cast<AVlPlayerController>(UGameplayStatics::GetPlayerController(World, 0));
//   if (UVlInteractableComponent* Focused = Player->FocusedInteractable.Get()) { ... show its prompt ... }

#include "Platform/Core/Name.h"
#include "Platform/Core/Vector.h"
#include "Platform/Core/Vector2D.h"
#include "Platform/Input/InputAction.h"
#include "Platform/Input/InputActionValue.h"
#include "Platform/Input/InputMappingContext.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/PropertyTable.h"
#include "Vantorell/Core/VlControlMode.h"
#include "Vantorell/UI/VlHudControls.h"

class AVlBaseAntenna;
class AVlRevuPawn;
class UVlInteractableComponent;

class AVlPlayerController : public APlayerController, public IVlPauseOwner
{
    VL_OBJECT_BODY(AVlPlayerController, APlayerController)
public:
    // The view trace's tag.
    static inline const FName InteractionTraceTag{"VlInteraccion"};
    // The story flag set once the antenna kit is at its site.
    static inline const FName KitDeliveredFlag{"c12_kit_entregado"};

    AVlPlayerController();

    // ----- Tuning

    // Horizontal distance, cm, at which the carried antenna kit counts as delivered.
    float KitDeliveryRadius = 500.0f;
    // Metres the rover must drive, and degrees its camera must turn, for the drive-and-look step.
    float LookStepMeters = 3.0f;
    float LookStepDegrees = 40.0f;
    // Degrees of look per unit of mouse motion.
    float MouseDegreesPerUnit = 0.12f;
    // Degrees per second of look at full right-stick deflection.
    float StickDegreesPerSecond = 90.0f;
    VL_PROPERTIES(AVlPlayerController, KitDeliveryRadius, LookStepMeters, LookStepDegrees, MouseDegreesPerUnit,
                  StickDegreesPerSecond)
    // Greatest look pitch up or down of a walking pawn, degrees.
    float WalkLookPitchLimitDeg = 85.0f;

    // ----- Input, built once per controller by SetupInputComponent; null before

    TUniqueObjectPtr<UInputMappingContext> ContextGlobal, ContextRevu, ContextCrew, ContextInterface;
    TUniqueObjectPtr<UInputAction> ActionMove, ActionLook, ActionLookStick, ActionInteract, ActionExterior, ActionHelp,
        ActionNotebook, ActionMailbox, ActionPause, ActionSkip, ActionFine, ActionNavigate, ActionAccept, ActionCancel,
        ActionPage;

    // ----- State others read

    // What the player looks at this frame (the display shows its prompt and hold ring); none in
    // the aiming and interface modes.
    TWeakObjectPtr<UVlInteractableComponent> FocusedInteractable;

    EVlControlMode GetControlMode() const { return ControlMode; }
    // An antenna is being aimed and is still there.
    bool IsAiming() const { return AimAntenna.IsValid(); }
    bool IsGamePausedByPlayer() const override { return bPausedByPlayer; }
    // The move action's last value: X right (turn, strafe, azimuth), Y forward (drive, walk, elevation).
    FVector2D GetMoveInput() const { return MoveInput; }
    bool IsFineAimHeld() const { return bFineAim; }

    // ----- Operations

    // Pauses or resumes the game and the mission clock together; the mode follows at once.
    void TogglePause() override;
    // Enters aiming with Antenna, or leaves aiming with null. The rover is stopped either way.
    void SetAimAntenna(AVlBaseAntenna* Antenna);
    // The antenna waits to be aimed and its aiming challenge is open.
    static bool IsAntennaAimable(const AVlBaseAntenna* Antenna);
    // Stores the move value; bound to the move action. The capture tools inject movement here.
    void HandleMoveInput(const FInputActionValue& Value);
    // The frame's work after the input handlers (see the top of this file); PlayerTick calls it.
    void UpdatePlayerFrame(float DeltaSeconds);

    // The narrative service's flags; false, or nothing, without one.
    bool IsStoryFlagSet(FName Flag) const;
    void SetStoryFlag(FName Flag) const;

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

    AVlRevuPawn* GetRover() const;

    void UpdateControlMode();
    void ApplyControlMode();
    void RouteMoveInput(float DeltaSeconds);
    void AddPawnLook(float YawDeg, float PitchDeg, bool bWalkingToo);

    void UpdateFocus();
    void UpdateHold(float DeltaSeconds);
    void UpdateHighlights();
    void UpdateStepProgress();
    void KeepPlayerPlace();
    void EndHold();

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
    void HandlePageInput(const FInputActionValue& Value);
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
    // The interact key is down on something that is being held (or on nothing yet).
    bool bInteractHeld = false;
    float HoldElapsedSeconds = 0.0f;
    TWeakObjectPtr<UVlInteractableComponent> HoldingInteractable;
    bool bPausedByPlayer = false;
    TWeakObjectPtr<AVlBaseAntenna> AimAntenna;
    // The guided step the baselines below belong to; they are taken when it becomes current.
    FName LastStepId;
    double StepStartOdometerM = 0.0;
    float StepStartLookTravelDeg = 0.0f;
};
