/*
 * Turns keys, mouse and sticks into driving, walking, looking, aiming and interacting, and
 * completes the guided steps that depend on them. BuildInputAssets makes the actions and mapping
 * contexts in code and BindHandlers ties the actions to the Handle methods, which store state such
 * as MoveInput and bInteractHeld or act at once. PlayerTick lets the handlers run first and then
 * UpdatePlayerFrame, whose steps rely on their order. ControlMode is chosen again each frame from
 * the pawn, aiming, pause and display, and decides which context is active. The object focused in
 * one frame is what an interact press of the next acts on.
 */
#include "Vantorell/Core/VlPlayerController.h"

#include "Platform/Core/GameInstance.h"
#include "Platform/Input/EnhancedInputComponent.h"
#include "Platform/Input/EnhancedInputSubsystem.h"
#include "Platform/Input/InputModifiers.h"
#include "Platform/Input/Key.h"
#include "Platform/World/HUD.h"
#include "Platform/World/LocalPlayer.h"
#include "Platform/World/Pawn.h"
#include "Platform/World/RotationMatrix.h"
#include "Platform/World/World.h"
#include "Platform/Physics/CollisionQueryParams.h"
#include "Platform/Physics/HitResult.h"
#include "Platform/World/PlayerCameraManager.h"
#include "Platform/World/SceneComponent.h"
#include "Vantorell/Characters/VlRevuPawn.h"
#include "Vantorell/Core/VlLog.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlPlayerPlaceSubsystem.h"
#include "Vantorell/Narrative/VlMissionStep.h"
#include "Vantorell/Narrative/VlMissionSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/World/VlBaseAntenna.h"
#include "Vantorell/World/VlInteractableComponent.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
// The frame time the right stick uses when there is no world to ask.
constexpr float FallbackFrameSeconds = 0.016f;
// The left stick's rest noise.
constexpr float MoveStickDeadZone = 0.18f;
// Keys already held when the contexts change count only after they are released.
const FModifyContextOptions ContextSwitchOptions{true, false, false};

// The view trace's length, cm.
constexpr double ViewTraceLength = 1500.0;
// The fallback scan offers only what lies within about 34.9 degrees of the view's heading, and a
// centimetre of distance costs this much alignment.
constexpr double MinAlignment = 0.82;
// Something dead ahead at 500 cm scores 1.0 - 0.1 = 0.90 and loses to something 100 cm away with
// alignment 0.95, which scores 0.95 - 0.02 = 0.93.
constexpr double DistancePenaltyPerCm = 0.0002;
// A hold time of 0 or less is a press; below this it still needs one frame.
constexpr float MinHoldSeconds = 0.01f;
// Passed to SetHighlight by UpdateHighlights; an interactable that is neither focused nor guided
// gets 0. One that is both gets the focused value.
constexpr int32_t FocusedStencil = 1;
constexpr int32_t GuidedStencil = 2;
// The guided steps of the rover's drive that only the controller completes.
const FName DriveStepAction{"conducir_revu"};
// As the HighlightTag of a drive step this asks for looking and driving. With another tag the same
// action means reaching an actor that carries the tag.
const FName DriveAndLookTarget{"REVU"};
// A step with this action is completed by the interact key itself, in HandleInteractPressed.
const FName VisorStepAction{"visor"};

// ----- The display's side of the keys: the in-chapter display answers them (IVlHudKeys); a map
// without one behaves as if nothing were modal and no key were taken.
IVlHudKeys* KeysOf(AHUD* Hud) { return dynamic_cast<IVlHudKeys*>(Hud); }
bool DisplayIsModal(AHUD* Hud)
{
    const IVlHudKeys* Keys = KeysOf(Hud);
    return Keys != nullptr && Keys->IsInterfaceModal();
}
// True means the display used the key up; the caller must then do nothing more with it, or one
// press would have two effects.
bool DisplayTakesInteractKey(AHUD* Hud)
{
    IVlHudKeys* Keys = KeysOf(Hud);
    return Keys != nullptr && Keys->HandleInteractKey();
}
bool DisplayTakesSkipKey(AHUD* Hud)
{
    IVlHudKeys* Keys = KeysOf(Hud);
    return Keys != nullptr && Keys->HandleSkipKey();
}
// For keys whose outcome the caller does not need: without a display that implements IVlHudKeys
// the call is dropped silently.
template <typename F>
void WithDisplay(AHUD* Hud, F&& Call)
{
    if (IVlHudKeys* Keys = KeysOf(Hud))
    {
        Call(*Keys);
    }
}
void DisplayShowNextHint(AHUD* Hud) { WithDisplay(Hud, [](IVlHudKeys& Keys) { Keys.ShowNextHint(); }); }
void DisplayToggleNotebook(AHUD* Hud) { WithDisplay(Hud, [](IVlHudKeys& Keys) { Keys.ToggleNotebook(); }); }
void DisplayToggleMailbox(AHUD* Hud) { WithDisplay(Hud, [](IVlHudKeys& Keys) { Keys.ToggleMailbox(); }); }
void DisplayNavigate(AHUD* Hud, const FVector2D& Value) { WithDisplay(Hud, [&Value](IVlHudKeys& Keys) { Keys.Navigate(Value); }); }
void DisplayScrollPage(AHUD* Hud, float Value) { WithDisplay(Hud, [Value](IVlHudKeys& Keys) { Keys.ScrollPage(Value); }); }
void DisplayAccept(AHUD* Hud) { WithDisplay(Hud, [](IVlHudKeys& Keys) { Keys.Accept(); }); }
void DisplayBack(AHUD* Hud) { WithDisplay(Hud, [](IVlHudKeys& Keys) { Keys.Back(); }); }

// An actor without a root component has no place of its own; it counts as standing at the world
// origin, so the distance tests still get a defined value.
FVector RootLocationOf(const AActor& Actor)
{
    return Actor.GetRootComponent() != nullptr ? Actor.GetActorLocation() : FVector::ZeroVector;
}

// Height is left out, so a target up or down a slope is as near as the ground plan says: from (0,
// 0, 0) to (300, 400, 900) it gives 500.
double HorizontalDistance(const FVector& A, const FVector& B)
{
    return std::hypot(B.X - A.X, B.Y - A.Y);
}

// The horizontal part of V, of unit length; zero when it has (almost) none.
FVector HorizontalDirection(const FVector& V)
{
    // A view straight down leaves almost nothing horizontal, and dividing by that length would
    // give a meaningless direction. The limit applies to the squared length, so the cut lies at a
    // length of 0.0001; the zero vector then makes each later dot product 0.
    const FVector Flat(V.X, V.Y, 0.0);
    return Flat.SizeSquared() < 1e-8 ? FVector::ZeroVector : Flat * (1.0 / Flat.Size());
}

// An interactable the player may be offered now.
UVlInteractableComponent* EnabledInteractableOf(const AActor* Actor)
{
    UVlInteractableComponent* Interactable = UVlInteractableComponent::FindOnActor(Actor);
    return Interactable != nullptr && Interactable->bEnabled ? Interactable : nullptr;
}

// In both modes the mouse moves a cursor. It must not turn the view as well: the interface context
// maps no look action, and HandleLookInput ignores the mouse while aiming.
bool ModeShowsCursor(EVlControlMode Mode)
{
    return Mode == EVlControlMode::Interfaz || Mode == EVlControlMode::Apuntar;
}

// The stick's and the arrows' 2D value, or a Boolean key's 1 on X.
FVector2D AxisOf(const FInputActionValue& Value)
{
    return Value.Get<FVector2D>();
}
} // namespace

AVlPlayerController::AVlPlayerController() = default;

// ----- Input assets

TUniqueObjectPtr<UInputAction> AVlPlayerController::MakeInputAction(const char* Name, EInputActionValueType ValueType,
                                                                     bool bTriggerWhenPaused)
{
    TUniqueObjectPtr<UInputAction> Action = NewObject<UInputAction>(this, FName(Name));
    Action->ValueType = ValueType;
    // While the game is paused only actions with this flag still trigger. The keys that end a
    // pause must have it, or the player could not get out again.
    Action->bTriggerWhenPaused = bTriggerWhenPaused;
    // The values of several keys on one axis action add up (W with A gives (-1, 1)).
    if (ValueType != EInputActionValueType::Boolean)
    {
        Action->AccumulationBehavior = EInputActionAccumulationBehavior::Cumulative;
    }
    return Action;
}

namespace
{
// One key on an action, with the swizzle (a key's X into Y) and then the negate modifier as asked.
FEnhancedActionKeyMapping& MapKeyWithModifiers(UInputMappingContext& Context, const UInputAction* Action, const FKey& Key,
                                               bool bSwizzle = false, bool bNegate = false)
{
    // The modifiers go on the mapping stored in the context, not on a copy. Finish with the
    // returned reference before mapping another key, which may move the stored list.
    FEnhancedActionKeyMapping& Mapping = Context.MapKey(Action, Key);
    if (bSwizzle)
    {
        // A key delivers its 1 on X. For S the swizzle turns (1, 0) into (0, 1) and the negation
        // gives (0, -1); A needs the negation only and gives (-1, 0).
        Mapping.Modifiers.push_back(NewObject<UInputModifierSwizzleAxis>(&Context));
    }
    if (bNegate)
    {
        Mapping.Modifiers.push_back(NewObject<UInputModifierNegate>(&Context));
    }
    return Mapping;
}

// A stick at rest seldom reads exactly 0. With the threshold 0.18 a resting value of 0.1 counts as
// 0, so the pawn does not creep.
void AddDeadZone(UInputMappingContext& Context, FEnhancedActionKeyMapping& Mapping, float LowerThreshold)
{
    TUniqueObjectPtr<UInputModifierDeadZone> DeadZone = NewObject<UInputModifierDeadZone>(&Context);
    DeadZone->LowerThreshold = LowerThreshold;
    Mapping.Modifiers.push_back(std::move(DeadZone));
}

// W and S forward and back, D and A right and left, the left stick with its dead zone.
void MapMoveKeys(UInputMappingContext& Context, const UInputAction* Move)
{
    MapKeyWithModifiers(Context, Move, EKeys::W, true, false);
    MapKeyWithModifiers(Context, Move, EKeys::S, true, true);
    MapKeyWithModifiers(Context, Move, EKeys::D);
    MapKeyWithModifiers(Context, Move, EKeys::A, false, true);
    // The stick already delivers both axes, X to the right and Y forward, so it needs no swizzle.
    AddDeadZone(Context, Context.MapKey(Move, EKeys::Gamepad_Left2D), MoveStickDeadZone);
}
} // namespace

void AVlPlayerController::BuildInputAssets()
{
    // ContextRevu stands for the whole set, since all assets are made in one call. A repeated call
    // must not build new ones: handlers already bound would stay tied to the old actions.
    if (ContextRevu != nullptr)
    {
        return;
    }
    using EType = EInputActionValueType;
    // The last argument splits the actions: those that move, turn or use the pawn stop during a
    // pause, while help, notebook, mailbox, pause, skip and the interface actions go on working.
    ActionMove = MakeInputAction("IA_Mover", EType::Axis2D, false);
    ActionLook = MakeInputAction("IA_Mirar", EType::Axis2D, false);
    ActionLookStick = MakeInputAction("IA_MirarMando", EType::Axis2D, false);
    ActionInteract = MakeInputAction("IA_Interactuar", EType::Boolean, false);
    ActionExterior = MakeInputAction("IA_VistaExterior", EType::Boolean, false);
    ActionHelp = MakeInputAction("IA_Ayuda", EType::Boolean, true);
    ActionNotebook = MakeInputAction("IA_Cuaderno", EType::Boolean, true);
    ActionMailbox = MakeInputAction("IA_Buzon", EType::Boolean, true);
    ActionPause = MakeInputAction("IA_Pausa", EType::Boolean, true);
    ActionSkip = MakeInputAction("IA_Saltar", EType::Boolean, true);
    ActionFine = MakeInputAction("IA_Fino", EType::Boolean, false);
    ActionNavigate = MakeInputAction("IA_UI_Navegar", EType::Axis2D, true);
    ActionAccept = MakeInputAction("IA_UI_Aceptar", EType::Boolean, true);
    ActionCancel = MakeInputAction("IA_UI_Cancelar", EType::Boolean, true);
    ActionPage = MakeInputAction("IA_UI_Pagina", EType::Axis1D, true);

    // ApplyControlMode adds this context in each mode, at priority 0 and so below the mode's own.
    // Where both map a key, the mode's context gets it first: Gamepad_DPad_Down opens the mailbox
    // while driving but moves the selection in the interface, because actions consume their keys
    // by default.
    ContextGlobal = NewObject<UInputMappingContext>(this, FName("IMC_Global"));
    UInputMappingContext& Global = *ContextGlobal;
    MapKeyWithModifiers(Global, ActionPause.get(), EKeys::P);
    MapKeyWithModifiers(Global, ActionPause.get(), EKeys::Gamepad_Special_Right);
    MapKeyWithModifiers(Global, ActionNotebook.get(), EKeys::N);
    MapKeyWithModifiers(Global, ActionNotebook.get(), EKeys::Gamepad_Special_Left);
    MapKeyWithModifiers(Global, ActionMailbox.get(), EKeys::B);
    MapKeyWithModifiers(Global, ActionMailbox.get(), EKeys::Gamepad_DPad_Down);
    MapKeyWithModifiers(Global, ActionHelp.get(), EKeys::H);
    MapKeyWithModifiers(Global, ActionHelp.get(), EKeys::Gamepad_DPad_Up);
    MapKeyWithModifiers(Global, ActionSkip.get(), EKeys::SpaceBar);
    MapKeyWithModifiers(Global, ActionSkip.get(), EKeys::Gamepad_FaceButton_Right);

    // The rover's and the crew member's contexts share their first mappings; only the rover has
    // the exterior view and fine aiming.
    ContextRevu = NewObject<UInputMappingContext>(this, FName("IMC_REVU"));
    ContextCrew = NewObject<UInputMappingContext>(this, FName("IMC_Tripulante"));
    for (UInputMappingContext* Context : {ContextRevu.get(), ContextCrew.get()})
    {
        const bool bRover = Context == ContextRevu.get();
        MapMoveKeys(*Context, ActionMove.get());
        MapKeyWithModifiers(*Context, ActionLook.get(), EKeys::Mouse2D);
        // The look stick takes the platform's default threshold, read from a default-constructed
        // modifier, instead of MoveStickDeadZone.
        AddDeadZone(*Context, Context->MapKey(ActionLookStick.get(), EKeys::Gamepad_Right2D),
                    UInputModifierDeadZone().LowerThreshold);
        MapKeyWithModifiers(*Context, ActionInteract.get(), EKeys::E);
        MapKeyWithModifiers(*Context, ActionInteract.get(), EKeys::Gamepad_FaceButton_Bottom);
        if (bRover)
        {
            MapKeyWithModifiers(*Context, ActionExterior.get(), EKeys::V);
            MapKeyWithModifiers(*Context, ActionExterior.get(), EKeys::Gamepad_FaceButton_Top);
            MapKeyWithModifiers(*Context, ActionFine.get(), EKeys::LeftShift);
            MapKeyWithModifiers(*Context, ActionFine.get(), EKeys::Gamepad_LeftTrigger);
        }
        // Escape is mapped here and not in the global context because the interface gives it to
        // cancel. The same key thus opens the pause from the pawn's modes and closes it through
        // HandleCancelKey.
        MapKeyWithModifiers(*Context, ActionPause.get(), EKeys::Escape);
    }

    ContextInterface = NewObject<UInputMappingContext>(this, FName("IMC_Interfaz"));
    UInputMappingContext& Interface = *ContextInterface;
    // Up gives (0, 1), Down (0, -1), Right (1, 0) and Left (-1, 0), the same signs as the movement
    // keys.
    MapKeyWithModifiers(Interface, ActionNavigate.get(), EKeys::Up, true, false);
    MapKeyWithModifiers(Interface, ActionNavigate.get(), EKeys::Down, true, true);
    MapKeyWithModifiers(Interface, ActionNavigate.get(), EKeys::Right);
    MapKeyWithModifiers(Interface, ActionNavigate.get(), EKeys::Left, false, true);
    MapKeyWithModifiers(Interface, ActionNavigate.get(), EKeys::Gamepad_DPad_Up, true, false);
    MapKeyWithModifiers(Interface, ActionNavigate.get(), EKeys::Gamepad_DPad_Down, true, true);
    MapKeyWithModifiers(Interface, ActionNavigate.get(), EKeys::Gamepad_DPad_Right);
    MapKeyWithModifiers(Interface, ActionNavigate.get(), EKeys::Gamepad_DPad_Left, false, true);
    MapKeyWithModifiers(Interface, ActionAccept.get(), EKeys::Enter);
    MapKeyWithModifiers(Interface, ActionAccept.get(), EKeys::Gamepad_FaceButton_Bottom);
    MapKeyWithModifiers(Interface, ActionCancel.get(), EKeys::Escape);
    MapKeyWithModifiers(Interface, ActionCancel.get(), EKeys::Gamepad_FaceButton_Right);
    // The arrows already move the selection, so what scrolls inside a panel pages with these.
    MapKeyWithModifiers(Interface, ActionPage.get(), EKeys::PageUp);
    // Both directions share one action: page up sends 1 and page down -1.
    MapKeyWithModifiers(Interface, ActionPage.get(), EKeys::PageDown, false, true);
    MapKeyWithModifiers(Interface, ActionPage.get(), EKeys::Gamepad_LeftShoulder);
    MapKeyWithModifiers(Interface, ActionPage.get(), EKeys::Gamepad_RightShoulder, false, true);
}

void AVlPlayerController::SetupInputComponent()
{
    APlayerController::SetupInputComponent();
    // The actions must exist before BindHandlers, which passes their raw pointers to the input
    // component.
    BuildInputAssets();
    // With another component class nothing is bound: play goes on, but none of the keys below
    // reaches its handler. BindHandlers does not repeat this test, so it must not be called
    // without it.
    if (Cast<UEnhancedInputComponent>(InputComponent) == nullptr)
    {
        UE_LOG(LogVantorell, Error,
               "Controlador: el componente de entrada no es EnhancedInputComponent (Config/DefaultInput.ini).");
        return;
    }
    BindHandlers();
}

void AVlPlayerController::BindHandlers()
{
    auto* Input = Cast<UEnhancedInputComponent>(InputComponent);
    using AThis = AVlPlayerController;
    // Triggered comes each frame while there is a value, Started once per press and Completed on
    // release. Movement and looking need the first, switches the second.
    Input->BindAction(ActionMove.get(), ETriggerEvent::Triggered, this, &AThis::HandleMoveInput);
    // Triggered simply stops coming on release; without this handler the last value would stay in
    // MoveInput and keep the pawn moving.
    Input->BindAction(ActionMove.get(), ETriggerEvent::Completed, this, &AThis::ClearMoveInput);
    Input->BindAction(ActionLook.get(), ETriggerEvent::Triggered, this, &AThis::HandleLookInput);
    Input->BindAction(ActionLookStick.get(), ETriggerEvent::Triggered, this, &AThis::HandleLookStickInput);
    Input->BindAction(ActionInteract.get(), ETriggerEvent::Started, this, &AThis::HandleInteractPressed);
    Input->BindAction(ActionInteract.get(), ETriggerEvent::Completed, this, &AThis::HandleInteractReleased);
    Input->BindAction(ActionExterior.get(), ETriggerEvent::Started, this, &AThis::HandleExteriorKey);
    Input->BindAction(ActionHelp.get(), ETriggerEvent::Started, this, &AThis::HandleHelpKey);
    Input->BindAction(ActionNotebook.get(), ETriggerEvent::Started, this, &AThis::HandleNotebookKey);
    Input->BindAction(ActionMailbox.get(), ETriggerEvent::Started, this, &AThis::HandleMailboxKey);
    Input->BindAction(ActionPause.get(), ETriggerEvent::Started, this, &AThis::HandlePauseKey);
    Input->BindAction(ActionSkip.get(), ETriggerEvent::Started, this, &AThis::HandleSkipKey);
    Input->BindAction(ActionFine.get(), ETriggerEvent::Started, this, &AThis::HandleFinePressed);
    Input->BindAction(ActionFine.get(), ETriggerEvent::Completed, this, &AThis::HandleFineReleased);
    // Started and not Triggered, so a held arrow moves the selection by one step instead of one
    // per frame.
    Input->BindAction(ActionNavigate.get(), ETriggerEvent::Started, this, &AThis::HandleNavigateInput);
    Input->BindAction(ActionAccept.get(), ETriggerEvent::Started, this, &AThis::HandleAcceptKey);
    Input->BindAction(ActionCancel.get(), ETriggerEvent::Started, this, &AThis::HandleCancelKey);
    Input->BindAction(ActionPage.get(), ETriggerEvent::Started, this, &AThis::HandlePageInput);
}

// ----- Life

void AVlPlayerController::BeginPlay()
{
    APlayerController::BeginPlay();
    // Makes ApplyControlMode set up contexts and cursor even if the mode equals the one last
    // applied.
    bControlModeApplied = false;
    ApplyControlMode();
}

void AVlPlayerController::OnPossess(APawn* InPawn)
{
    APlayerController::OnPossess(InPawn);
    // The mode is not chosen here: the next UpdateControlMode reads it from the new pawn and, with
    // this cleared, applies it even when it is the same as before.
    bControlModeApplied = false;
    // The rover carries the antenna kit until the story says it was delivered.
    if (AVlRevuPawn* Rover = Cast<AVlRevuPawn>(InPawn))
    {
        Rover->SetCarryingKit(!IsStoryFlagSet(KitDeliveredFlag));
    }
}

void AVlPlayerController::PlayerTick(float DeltaSeconds)
{
    // The base tick runs the input handlers. When one of them changes the mode, ApplyControlMode
    // clears MoveInput and marks it stale, and HandleMoveInput then drops values of the old
    // context that still arrive in this pass. The mark ends with the pass, so the next frame's
    // input counts again.
    bRunningInputHandlers = true;
    APlayerController::PlayerTick(DeltaSeconds);
    bRunningInputHandlers = false;
    bMoveInputStale = false;
    UpdatePlayerFrame(DeltaSeconds);
}

void AVlPlayerController::UpdatePlayerFrame(float DeltaSeconds)
{
    // The mode comes first because movement and focus depend on it. The hold needs this frame's
    // focus, the outlines follow the hold because a finished one calls Interact, and the place is
    // reported last, after the frame's other changes.
    UpdateControlMode();
    RouteMoveInput(DeltaSeconds);
    UpdateFocus();
    UpdateHold(DeltaSeconds);
    UpdateHighlights();
    UpdateStepProgress();
    KeepPlayerPlace();
}

void AVlPlayerController::KeepPlayerPlace()
{
    APawn* Pawn = GetPawn();
    UVlPlayerPlaceSubsystem* Places = UGameInstance::GetSubsystem<UVlPlayerPlaceSubsystem>(GetGameInstance());
    const UVlNarrativeSubsystem* Story = GetNarrativeSubsystem(GetGameInstance());
    const FName Chapter = Story != nullptr ? Story->GetCurrentChapterId() : NAME_None;
    // Leaving before TakeRestoredPlace keeps a restored place waiting, so it is applied in the
    // first frame that has a pawn and a chapter.
    if (Pawn == nullptr || Places == nullptr || Chapter.IsNone())
    {
        return;
    }
    FVlPlayerPlaceSaveState Place;
    // The restored place must be taken before anything is reported; otherwise this frame would
    // report the pawn's starting position in its stead.
    if (Places->TakeRestoredPlace(Chapter, Place))
    {
        // Only the heading is kept for the body, so pitch and roll return as 0; the rover is then
        // put on the ground.
        Pawn->SetActorLocationAndRotation(FVector(Place.X, Place.Y, Place.Z), FRotator(0.0, Place.Yaw, 0.0));
        // The rover holds its view in look angles of its own, while a walking pawn looks with the
        // control rotation. The view is therefore restored here, and read back below, in two
        // different ways.
        if (AVlRevuPawn* Rover = GetRover())
        {
            Rover->SnapToGround();
            Rover->SetLook(static_cast<float>(Place.ViewYaw), static_cast<float>(Place.ViewPitch));
        }
        else
        {
            SetControlRotation(FRotator(Place.ViewPitch, Place.ViewYaw, 0.0));
        }
    }
    // Read back from the pawn even after a restore, so the report tells where the pawn really
    // ended up and not what was asked for.
    const FVector Location = Pawn->GetActorLocation();
    const AVlRevuPawn* Rover = GetRover();
    const FRotator View = Rover != nullptr ? FRotator(Rover->GetLookPitchDeg(), Rover->GetLookYawDeg(), 0.0)
                                           : GetControlRotation();
    Place.ChapterId = Chapter;
    Place.X = Location.X;
    Place.Y = Location.Y;
    Place.Z = Location.Z;
    Place.Yaw = Pawn->GetActorRotation().Yaw;
    Place.ViewPitch = View.Pitch;
    Place.ViewYaw = View.Yaw;
    Places->ReportPlace(Place);
}

AVlRevuPawn* AVlPlayerController::GetRover() const
{
    // Null for a crew member as well as for no pawn; the other methods tell driving from walking
    // by this.
    return Cast<AVlRevuPawn>(GetPawn());
}

bool AVlPlayerController::IsStoryFlagSet(FName Flag) const
{
    const UVlNarrativeSubsystem* Story = GetNarrativeSubsystem(GetGameInstance());
    // Without a narrative service no flag counts as set, so the rover keeps its kit and a guided
    // step counts as still open.
    return Story != nullptr && Story->HasFlag(Flag);
}

void AVlPlayerController::SetStoryFlag(FName Flag) const
{
    if (UVlNarrativeSubsystem* Story = GetNarrativeSubsystem(GetGameInstance()))
    {
        Story->SetFlag(Flag);
    }
}

namespace
{
// The current guided step, or nothing without a mission guide or a step.
std::optional<FVlMissionStep> CurrentStepOf(const UGameInstance* Game)
{
    const UVlMissionSubsystem* Mission = UGameInstance::GetSubsystem<UVlMissionSubsystem>(Game);
    if (Mission == nullptr || !Mission->HasStep())
    {
        return std::nullopt;
    }
    // The caller gets a copy, so it can go on reading the step after setting a flag, whatever that
    // does to the mission.
    return Mission->GetCurrentStep();
}
} // namespace

// ----- Control mode

void AVlPlayerController::UpdateControlMode()
{
    // Each later test overrides the earlier ones: pause or a modal display beats aiming, and
    // aiming beats the pawn's own mode. A pause does not clear AimAntenna, so closing it leads
    // back to aiming.
    EVlControlMode Mode = GetRover() != nullptr ? EVlControlMode::Revu : EVlControlMode::Tripulante;
    if (IsAiming())
    {
        Mode = EVlControlMode::Apuntar;
    }
    if (bPausedByPlayer || DisplayIsModal(GetHUD()))
    {
        Mode = EVlControlMode::Interfaz;
    }
    ControlMode = Mode;
    ApplyControlMode();
}

void AVlPlayerController::ApplyControlMode()
{
    auto* Input = ULocalPlayer::GetSubsystem<UEnhancedInputLocalPlayerSubsystem>(GetLocalPlayer());
    // Nothing is marked as applied here, so UpdateControlMode tries again each frame until the
    // local player's input and the assets exist.
    if (Input == nullptr || ContextRevu == nullptr)
    {
        return;
    }
    // This runs each frame. Adding the contexts again without a change would make held keys count
    // for nothing until released, and nobody could drive with W held down.
    if (bControlModeApplied && ControlMode == AppliedControlMode)
    {
        return;
    }

    // Clearing first leaves exactly two contexts afterwards: the global one and the mode's own.
    Input->ClearAllMappings();
    Input->AddMappingContext(ContextGlobal.get(), 0, ContextSwitchOptions);
    switch (ControlMode)
    {
    case EVlControlMode::Interfaz:
        Input->AddMappingContext(ContextInterface.get(), 2, ContextSwitchOptions);
        break;
    case EVlControlMode::Tripulante:
        Input->AddMappingContext(ContextCrew.get(), 1, ContextSwitchOptions);
        break;
    case EVlControlMode::Revu:
    // Aiming keeps the rover's context: the same keys fill MoveInput, and RouteMoveInput sends it
    // to the antenna instead of the wheels.
    case EVlControlMode::Apuntar:
        Input->AddMappingContext(ContextRevu.get(), 1, ContextSwitchOptions);
        break;
    }

    const bool bCursor = ModeShowsCursor(ControlMode);
    SetShowMouseCursor(bCursor);
    if (bCursor)
    {
        SetInputMode(FInputModeGameAndUI()
                         .SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock)
                         .SetHideCursorDuringCapture(false));
    }
    else
    {
        SetInputMode(FInputModeGameOnly());
    }

    AppliedControlMode = ControlMode;
    bControlModeApplied = true;
    // Movement of the old mode must not pass into the new one: a W held when aiming begins would
    // otherwise turn the antenna at once.
    MoveInput = FVector2D();
    // Only during the input pass can values of the old context still arrive; outside it there is
    // nothing to ignore.
    bMoveInputStale = bRunningInputHandlers;
}

// ----- Pause and aiming

void AVlPlayerController::TogglePause()
{
    bPausedByPlayer = !bPausedByPlayer;
    SetPause(bPausedByPlayer);
    // The mission clock steps from the core ticker, which a paused world does not stop, so it
    // needs its own pause from the same flag.
    if (UVlMissionClock* Clock = GetMissionClock(GetGameInstance()))
    {
        Clock->SetPaused(bPausedByPlayer);
    }
    // Applied at once, so the cursor and the interface keys do not wait for the frame update.
    UpdateControlMode();
}

bool AVlPlayerController::IsAntennaAimable(const AVlBaseAntenna* Antenna)
{
    // Asked before aiming starts and again after each aim step, so aiming ends by itself once the
    // antenna leaves that stage or its aim is no longer available.
    return Antenna != nullptr && Antenna->GetStage() == EVlAntennaStage::Apuntar && Antenna->IsAimAvailable();
}

void AVlPlayerController::SetAimAntenna(AVlBaseAntenna* Antenna)
{
    // An antenna starts aiming and null ends it. Both ways the input is cleared: at the start this
    // stops the wheels, which get no drive input while aiming, and at the end it keeps the last
    // aiming movement from driving the rover.
    AimAntenna = Antenna;
    MoveInput = FVector2D();
    if (AVlRevuPawn* Rover = GetRover())
    {
        Rover->SetDriveInput(0.0f, 0.0f);
    }
    UpdateControlMode();
}

// ----- Pawn and antenna input

void AVlPlayerController::RouteMoveInput(float DeltaSeconds)
{
    if (AVlBaseAntenna* Antenna = AimAntenna.Get())
    {
        // The rover stands while its controls aim: it was stopped when aiming began.
        Antenna->AimStep(static_cast<float>(MoveInput.X), static_cast<float>(MoveInput.Y), bFineAim, DeltaSeconds);
        if (!IsAntennaAimable(Antenna))
        {
            SetAimAntenna(nullptr);
        }
        return;
    }

    if (AVlRevuPawn* Rover = GetRover())
    {
        const bool bDriving = ControlMode == EVlControlMode::Revu;
        // Zeros are sent as well, outside driving, so the rover does not go on with its last input
        // when a panel opens.
        Rover->SetDriveInput(bDriving ? static_cast<float>(MoveInput.Y) : 0.0f,
                             bDriving ? static_cast<float>(MoveInput.X) : 0.0f);
        return;
    }

    APawn* Walker = GetPawn();
    if (Walker == nullptr || ControlMode != EVlControlMode::Tripulante)
    {
        return;
    }
    // Walking follows the look's heading only: the pitch must not slow a walk looking down.
    FVector2D Walk = MoveInput;
    // W with D gives (1, 1), of length 1.414, which would walk faster than straight ahead; it
    // becomes (0.707, 0.707). Shorter values stay as they are, so a stick pushed halfway still
    // walks slowly.
    if (Walk.Size() > 1.0)
    {
        Walk = Walk * (1.0 / Walk.Size());
    }
    const FRotationMatrix Heading(FRotator(0.0, GetControlRotation().Yaw, 0.0));
    Walker->AddMovementInput(Heading.GetUnitAxis(EAxis::X), static_cast<float>(Walk.Y));
    Walker->AddMovementInput(Heading.GetUnitAxis(EAxis::Y), static_cast<float>(Walk.X));
}

void AVlPlayerController::AddPawnLook(float YawDeg, float PitchDeg, bool bWalkingToo)
{
    if (AVlRevuPawn* Rover = GetRover())
    {
        Rover->AddLookInput(YawDeg, PitchDeg);
        return;
    }
    // Callers pass bWalkingToo only in the walking mode, so input that still arrives in another
    // mode does not turn a walking pawn.
    if (GetPawn() == nullptr || !bWalkingToo)
    {
        return;
    }
    // A walking pawn looks with the control rotation: the heading wraps, the pitch stops short of
    // straight up or down.
    FRotator View = GetControlRotation();
    // A heading of 170 turned by 20 becomes -170, not 190.
    View.Yaw = FRotator::NormalizeAxis(View.Yaw + YawDeg);
    // Normalising comes before the clamp: 10 degrees down may be stored as 350, which a clamp
    // alone would throw to the upper limit, while -10 is compared correctly.
    View.Pitch = std::clamp(FRotator::NormalizeAxis(View.Pitch + PitchDeg), -static_cast<double>(WalkLookPitchLimitDeg),
                            static_cast<double>(WalkLookPitchLimitDeg));
    SetControlRotation(View);
}

void AVlPlayerController::HandleMoveInput(const FInputActionValue& Value)
{
    if (bMoveInputStale)
    {
        return;
    }
    MoveInput = AxisOf(Value);
}

void AVlPlayerController::ClearMoveInput()
{
    MoveInput = FVector2D();
}

void AVlPlayerController::HandleLookInput(const FInputActionValue& Value)
{
    if (ControlMode == EVlControlMode::Apuntar)
    {
        return;
    }
    const FVector2D Motion = AxisOf(Value);
    AddPawnLook(MouseDegreesPerUnit * static_cast<float>(Motion.X), MouseDegreesPerUnit * static_cast<float>(Motion.Y),
                ControlMode == EVlControlMode::Tripulante);
}

void AVlPlayerController::HandleLookStickInput(const FInputActionValue& Value)
{
    const UWorld* World = GetWorld();
    // A stick's deflection is a speed, so it is multiplied by the frame time: held fully for one
    // second it turns StickDegreesPerSecond degrees at any frame rate. The mouse value is already
    // the motion of the frame and takes no such factor. Unlike the mouse, the stick still turns
    // the rover's view while aiming.
    const float FrameSeconds = World != nullptr ? World->GetDeltaSeconds() : FallbackFrameSeconds;
    const FVector2D Stick = AxisOf(Value);
    AddPawnLook(StickDegreesPerSecond * static_cast<float>(Stick.X) * FrameSeconds,
                StickDegreesPerSecond * static_cast<float>(Stick.Y) * FrameSeconds,
                ControlMode == EVlControlMode::Tripulante);
}

// ----- Focus, hold and outlines

void AVlPlayerController::UpdateFocus()
{
    // Cleared first, so each way out without a find means no focus. In a panel or while aiming, a
    // press then finds no target and a running hold ends.
    FocusedInteractable.Reset();
    UWorld* World = GetWorld();
    const APlayerCameraManager* Camera = PlayerCameraManager.Get();
    if ((ControlMode != EVlControlMode::Revu && ControlMode != EVlControlMode::Tripulante) || World == nullptr ||
        Camera == nullptr)
    {
        return;
    }
    // The view the player saw last frame: the camera manager computes it after everything moved.
    const FVector ViewLocation = Camera->GetCameraLocation();
    const FVector ViewDirection = Camera->GetCameraRotation().Vector();

    // What the view's centre rests on, within the interactable's own reach.
    FHitResult Hit;
    // The player's own pawn is left out, or the trace could stop at it before reaching anything
    // else.
    const FCollisionQueryParams Params(InteractionTraceTag, false, GetPawn());
    if (World->LineTraceSingleByChannel(Hit, ViewLocation, ViewLocation + ViewDirection * ViewTraceLength,
                                        ECC_Visibility, Params))
    {
        UVlInteractableComponent* Target = EnabledInteractableOf(Hit.GetActor());
        // Here the reach counts from the camera and with height; in the scan below it counts from
        // the pawn on the ground plan. A hit that is out of reach or not interactable does not end
        // the search.
        if (Target != nullptr && Hit.Distance <= Target->MaxDistance)
        {
            FocusedInteractable = Target;
            return;
        }
    }

    // Otherwise the best aligned in reach, whatever stands between: a small object beside the view's
    // centre, or one behind a rock, is still offered. Height does not count.
    const APawn* Pawn = GetPawn();
    const FVector Origin = Pawn != nullptr ? RootLocationOf(*Pawn) : ViewLocation;
    const FVector Heading = HorizontalDirection(ViewDirection);
    // Starting at 0 also drops what is so far off that the penalty eats up its alignment: at 0.82
    // that happens from 4100 cm on, even if its MaxDistance is larger.
    double BestScore = 0.0;
    for (TActorIterator<AActor> It(World); It; ++It)
    {
        UVlInteractableComponent* Candidate = EnabledInteractableOf(*It);
        if (Candidate == nullptr)
        {
            continue;
        }
        const FVector Where = RootLocationOf(**It);
        const double Distance = HorizontalDistance(Origin, Where);
        if (Distance > Candidate->MaxDistance)
        {
            continue;
        }
        // The cosine of the angle between the view's heading and the direction to the object.
        // Direction counts from the camera although distance counts from the pawn. When the player
        // looks straight down Heading is zero, the result is 0 and the scan offers nothing.
        const double Alignment = Heading.Dot(HorizontalDirection(Where - ViewLocation));
        if (Alignment < MinAlignment)
        {
            continue;
        }
        // Strictly better: on a tie the first actor found keeps the focus.
        const double Score = Alignment - DistancePenaltyPerCm * Distance;
        if (Score > BestScore)
        {
            BestScore = Score;
            FocusedInteractable = Candidate;
        }
    }
}

void AVlPlayerController::UpdateHold(float DeltaSeconds)
{
    UVlInteractableComponent* Holding = HoldingInteractable.Get();
    if (Holding == nullptr)
    {
        return;
    }
    // The focus was found anew this frame, so looking away for a single frame already ends the
    // hold.
    if (bInteractHeld && Holding == FocusedInteractable.Get() && Holding->bEnabled)
    {
        HoldElapsedSeconds += DeltaSeconds;
        // Half a second into a hold of 2 seconds gives 0.25. The lower bound prevents a division
        // by zero if HoldSeconds became 0 after the press.
        const float Progress = std::clamp(HoldElapsedSeconds / std::max(Holding->HoldSeconds, MinHoldSeconds), 0.0f, 1.0f);
        Holding->HoldProgress = Progress;
        if (Progress < 1.0f)
        {
            return;
        }
        // The hold is cleared before Interact, so whatever that call changes meets no hold in
        // progress. Clearing bInteractHeld makes the key count as used until it is pressed again.
        // The local pointer still names the object after the reset.
        EndHold();
        bInteractHeld = false;
        Holding->Interact(this);
        return;
    }
    // Released, looked away or switched off: the hold starts over next time.
    EndHold();
}

void AVlPlayerController::EndHold()
{
    // The progress lives on the object, so it must be zeroed before the pointer is dropped, or the
    // last value would stay there. Without a hold only the timer is reset.
    if (UVlInteractableComponent* Holding = HoldingInteractable.Get())
    {
        Holding->HoldProgress = 0.0f;
    }
    HoldingInteractable.Reset();
    HoldElapsedSeconds = 0.0f;
}

void AVlPlayerController::UpdateHighlights()
{
    UWorld* World = GetWorld();
    if (World == nullptr)
    {
        return;
    }
    const std::optional<FVlMissionStep> Step = CurrentStepOf(GetGameInstance());
    // Stays empty without a step. The test for an empty name below is needed because an
    // interactable with no StepTag would otherwise equal it and be outlined as guided.
    const FName Guided = Step ? Step->HighlightTag : FName();
    const UVlInteractableComponent* Focused = FocusedInteractable.Get();
    for (TActorIterator<AActor> It(World); It; ++It)
    {
        UVlInteractableComponent* Interactable = UVlInteractableComponent::FindOnActor(*It);
        if (Interactable == nullptr)
        {
            continue;
        }
        // Written for each interactable in each frame, 0 included; that is what removes an outline
        // of the frame before.
        int32_t Stencil = 0;
        if (Interactable == Focused)
        {
            Stencil = FocusedStencil;
        }
        else if (!Guided.IsNone() && Interactable->bEnabled &&
                 (It->ActorHasTag(Guided) || Interactable->StepTag == Guided))
        {
            Stencil = GuidedStencil;
        }
        Interactable->SetHighlight(Stencil);
    }
}

// ----- Guided rover steps

void AVlPlayerController::UpdateStepProgress()
{
    AVlRevuPawn* Rover = GetRover();
    // The kit leaves the rover once delivered, also after a load or a skip.
    if (Rover != nullptr && Rover->IsCarryingKit() && IsStoryFlagSet(KitDeliveredFlag))
    {
        Rover->SetCarryingKit(false);
    }
    const std::optional<FVlMissionStep> Step = CurrentStepOf(GetGameInstance());
    if (!Step || Rover == nullptr)
    {
        return;
    }
    // Distances and turns count from the moment the step became current.
    if (Step->Id != LastStepId)
    {
        // Reached only with a rover, so a step that began without one starts counting when the
        // player gets the rover.
        LastStepId = Step->Id;
        StepStartOdometerM = Rover->GetOdometerM();
        StepStartLookTravelDeg = Rover->GetLookTravelDeg();
    }
    // Only an open drive step with both a flag and a tag goes on. Once its flag is set the method
    // ends here, so the acknowledgement is not played again each frame.
    if (Step->CompletionFlag.IsNone() || IsStoryFlagSet(Step->CompletionFlag) || Step->ActionId != DriveStepAction ||
        Step->HighlightTag.IsNone())
    {
        return;
    }

    if (Step->HighlightTag == DriveAndLookTarget)
    {
        // Both: a rover that only looks around, or only drives, has not done the step.
        const bool bLooked = Rover->GetLookTravelDeg() - StepStartLookTravelDeg >= LookStepDegrees;
        const bool bDrove = Rover->GetOdometerM() - StepStartOdometerM >= LookStepMeters;
        if (bLooked && bDrove)
        {
            SetStoryFlag(Step->CompletionFlag);
            Rover->PlayAcknowledge();
        }
        return;
    }

    UWorld* World = GetWorld();
    if (World == nullptr)
    {
        return;
    }
    const FVector RoverAt = RootLocationOf(*Rover);
    for (TActorIterator<AActor> It(World); It; ++It)
    {
        // The tag may be on several actors; the first one found within KitDeliveryRadius is
        // enough, and height does not count.
        if (It->ActorHasTag(Step->HighlightTag) && HorizontalDistance(RoverAt, RootLocationOf(**It)) <= KitDeliveryRadius)
        {
            // Taken off directly, because the step's flag need not be KitDeliveredFlag, the only
            // one the test at the top reacts to.
            Rover->SetCarryingKit(false);
            SetStoryFlag(Step->CompletionFlag);
            Rover->PlayAcknowledge();
            return;
        }
    }
}

// ----- Keys

void AVlPlayerController::HandleInteractPressed()
{
    // The first taker gets the press: the display, the visor step, leaving aim, starting aim, a
    // plain interaction, and last a hold, which UpdateHold carries on.
    bInteractHeld = true;
    HoldElapsedSeconds = 0.0f;
    // Each way out below but a hold ends the press at once.
    const auto Used = [this] { bInteractHeld = false; };

    if (DisplayTakesInteractKey(GetHUD()))
    {
        return Used();
    }
    // The visor is switched on with the interact key, with or without anything in view.
    if (const std::optional<FVlMissionStep> Step = CurrentStepOf(GetGameInstance());
        Step && Step->ActionId == VisorStepAction && !Step->CompletionFlag.IsNone() &&
        !IsStoryFlagSet(Step->CompletionFlag))
    {
        SetStoryFlag(Step->CompletionFlag);
        return Used();
    }
    // While aiming nothing is focused, so this must stand before the focus test, or the key could
    // not end the aim.
    if (IsAiming())
    {
        SetAimAntenna(nullptr);
        return Used();
    }
    // This is the focus of the previous frame, because handlers run before UpdateFocus; the object
    // may have been switched off since, hence the second look at bEnabled.
    UVlInteractableComponent* Target = FocusedInteractable.Get();
    if (Target == nullptr || !Target->bEnabled)
    {
        // The key stays marked as held, but with no HoldingInteractable that starts nothing:
        // turning towards an object with the key already down does not begin a hold.
        return;
    }
    // An antenna that can be aimed is not interacted with; the press starts aiming. In another
    // stage it is handled below like other objects.
    if (AVlBaseAntenna* Antenna = Cast<AVlBaseAntenna>(Target->GetOwner()); IsAntennaAimable(Antenna))
    {
        SetAimAntenna(Antenna);
        return Used();
    }
    if (Target->HoldSeconds <= 0.0f)
    {
        Target->Interact(this);
        return Used();
    }
    // Nothing happens yet: UpdateHold adds this frame's time later in the same tick, provided the
    // object is still in focus.
    HoldingInteractable = Target;
}

void AVlPlayerController::HandleInteractReleased()
{
    bInteractHeld = false;
    EndHold();
}

void AVlPlayerController::HandleExteriorKey()
{
    if (AVlRevuPawn* Rover = GetRover())
    {
        Rover->ToggleExteriorView();
    }
}

void AVlPlayerController::HandleHelpKey()
{
    // One press asks both the mission guide and the display, and either may be absent without
    // stopping the other.
    if (UVlMissionSubsystem* Mission = UGameInstance::GetSubsystem<UVlMissionSubsystem>(GetGameInstance()))
    {
        Mission->RequestHelp();
    }
    DisplayShowNextHint(GetHUD());
}

void AVlPlayerController::HandleNotebookKey()
{
    DisplayToggleNotebook(GetHUD());
}

void AVlPlayerController::HandleMailboxKey()
{
    DisplayToggleMailbox(GetHUD());
}

void AVlPlayerController::HandlePauseKey()
{
    // The pause key first leaves aiming; only a second press pauses.
    if (IsAiming() && !bPausedByPlayer)
    {
        SetAimAntenna(nullptr);
        return;
    }
    // With an antenna still in aim under a pause, the press comes here too: it closes the pause
    // and keeps the aim.
    TogglePause();
}

void AVlPlayerController::HandleSkipKey()
{
    if (DisplayTakesSkipKey(GetHUD()))
    {
        return;
    }
    // The story gets the key only when the display had no use for it, and then just to skip a line
    // that is active.
    UVlNarrativeSubsystem* Story = GetNarrativeSubsystem(GetGameInstance());
    if (Story != nullptr && Story->HasActiveLine())
    {
        Story->SkipLine();
    }
}

void AVlPlayerController::HandleNavigateInput(const FInputActionValue& Value)
{
    DisplayNavigate(GetHUD(), AxisOf(Value));
}

void AVlPlayerController::HandlePageInput(const FInputActionValue& Value)
{
    DisplayScrollPage(GetHUD(), Value.Get<float>());
}

void AVlPlayerController::HandleAcceptKey()
{
    DisplayAccept(GetHUD());
}

void AVlPlayerController::HandleCancelKey()
{
    // While paused the back key closes the pause itself; the display never sees it.
    if (bPausedByPlayer)
    {
        // Switching the contexts here does not pause again at once, although the pawn's context
        // maps Escape to pause: a key still held counts only after its release.
        TogglePause();
        return;
    }
    // Reached when the interface is open because of a modal display and not because of the
    // player's pause.
    DisplayBack(GetHUD());
}
