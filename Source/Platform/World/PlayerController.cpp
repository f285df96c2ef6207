#include "Platform/World/PlayerController.h"

#include "Platform/Core/ConsoleManager.h"
#include "Platform/Input/EnhancedInputComponent.h"
#include "Platform/Input/EnhancedInputSubsystem.h"
#include "Platform/World/GameplayStatics.h"
#include "Platform/World/HUD.h"
#include "Platform/World/LocalPlayer.h"
#include "Platform/World/PlayerCameraManager.h"
#include "Platform/World/Pawn.h"
#include "Platform/World/World.h"

APlayerController::APlayerController()
{
    PrimaryActorTick.bCanEverTick = true;
    PrimaryActorTick.bTickEvenWhenPaused = true;
}

APlayerController::~APlayerController() = default;

void APlayerController::ClientSetHUD(const UClass* HUDClass)
{
    if (AHUD* Old = GetHUD())
    {
        Old->Destroy();
    }
    MyHUD.Reset();
    UWorld* World = GetWorld();
    if (World == nullptr || HUDClass == nullptr)
    {
        return;
    }
    FActorSpawnParameters Parameters;
    Parameters.Owner = this;
    MyHUD = World->SpawnActor<AHUD>(HUDClass, FTransform::Identity, Parameters);
}

void APlayerController::OnConstruction(const FTransform& Transform)
{
    AController::OnConstruction(Transform);
    UWorld* World = GetWorld();
    if (World == nullptr || PlayerCameraManager.IsValid())
    {
        return;
    }
    FActorSpawnParameters Parameters;
    Parameters.Owner = this;
    if (APlayerCameraManager* Camera = World->SpawnActor<APlayerCameraManager>(FTransform::Identity, Parameters))
    {
        Camera->InitializeFor(this);
        PlayerCameraManager = Camera;
    }
}

AActor* APlayerController::GetViewTarget() const
{
    if (PlayerCameraManager.IsValid())
    {
        return PlayerCameraManager->GetViewTarget();
    }
    if (APawn* Pawn = GetPawn())
    {
        return Pawn;
    }
    return const_cast<APlayerController*>(this);
}

void APlayerController::SetViewTarget(AActor* NewViewTarget, const FViewTargetTransitionParams& Params)
{
    if (PlayerCameraManager.IsValid())
    {
        PlayerCameraManager->SetViewTarget(NewViewTarget, Params);
    }
}

void APlayerController::SetViewTargetWithBlend(AActor* NewViewTarget, float BlendTime,
                                               EViewTargetBlendFunction BlendFunction, float BlendExp, bool bLockOutgoing)
{
    FViewTargetTransitionParams Params;
    Params.BlendTime = BlendTime;
    Params.BlendFunction = BlendFunction;
    Params.BlendExp = BlendExp;
    Params.bLockOutgoing = bLockOutgoing;
    SetViewTarget(NewViewTarget, Params);
}

void APlayerController::SetControlRotation(const FRotator& Rotation)
{
    AController::SetControlRotation(Rotation);
    bControlRotationChanged = true;
}

void APlayerController::UpdateRotation(float DeltaTime)
{
    if (RotationInput != FRotator::ZeroRotator)
    {
        const FRotator Old = GetControlRotation();
        FRotator Turned(Old.Pitch + RotationInput.Pitch, Old.Yaw + RotationInput.Yaw, Old.Roll + RotationInput.Roll);
        if (PlayerCameraManager.IsValid())
        {
            Turned = PlayerCameraManager->LimitViewPitch(Turned);
        }
        RotationInput = FRotator::ZeroRotator;
        SetControlRotation(Turned);
    }
    // Only a change turns the pawn: one that steers its own body (the rover) keeps its heading
    // while the control rotation stands still.
    if (bControlRotationChanged)
    {
        bControlRotationChanged = false;
        if (APawn* Pawn = GetPawn())
        {
            Pawn->FaceRotation(GetControlRotation(), DeltaTime);
        }
    }
}

bool APlayerController::SetPause(bool bPause)
{
    if (IsPaused() == bPause)
    {
        return false;
    }
    return UGameplayStatics::SetGamePaused(this, bPause);
}

bool APlayerController::IsPaused() const
{
    const UWorld* World = GetWorld();
    return World != nullptr && World->IsPaused();
}

void APlayerController::SetPlayer(ULocalPlayer* InPlayer)
{
    Player = InPlayer;
    if (InPlayer == nullptr)
    {
        return;
    }
    InPlayer->SetPlayerController(this);
    InputMode = EVlInputMode::GameOnly;
    InPlayer->SetInputMode(FInputModeGameOnly(), bShowMouseCursor);
    if (InputComponent == nullptr)
    {
        InputComponent = NewComponent<UEnhancedInputComponent>("InputComponent");
        InputComponent->RegisterComponent();
        SetupInputComponent();
    }
}

void APlayerController::SetInputMode(const FInputModeDataBase& Mode)
{
    InputMode = Mode.GetMode();
    if (ULocalPlayer* LocalPlayer = GetLocalPlayer())
    {
        LocalPlayer->SetInputMode(Mode, bShowMouseCursor);
    }
}

bool APlayerController::ConsoleCommand(const std::string& Command)
{
    return IConsoleManager::Get().ExecuteCommand(Command, GetWorld());
}

void APlayerController::Tick(float DeltaSeconds)
{
    PlayerTick(DeltaSeconds);
    if (ULocalPlayer* LocalPlayer = GetLocalPlayer())
    {
        LocalPlayer->UpdateMouseCapture(bShowMouseCursor);
    }
}

void APlayerController::PlayerTick(float DeltaSeconds)
{
    ULocalPlayer* LocalPlayer = GetLocalPlayer();
    auto* Input = Cast<UEnhancedInputComponent>(InputComponent);
    auto* Subsystem = ULocalPlayer::GetSubsystem<UEnhancedInputLocalPlayerSubsystem>(LocalPlayer);
    if (Input != nullptr && Subsystem != nullptr && LocalPlayer->GetPlayerController() == this)
    {
        Input->ProcessActionEvents(Subsystem->GetPlayerInput()->EvaluateFrame(DeltaSeconds, IsPaused()));
    }
    UpdateRotation(DeltaSeconds);
}

void APlayerController::EndPlay(EEndPlayReason Reason)
{
    if (Reason == EEndPlayReason::Destroyed)
    {
        if (AHUD* Hud = GetHUD())
        {
            Hud->Destroy();
        }
        if (PlayerCameraManager.IsValid())
        {
            PlayerCameraManager->Destroy();
        }
    }
    PlayerCameraManager.Reset();
    if (ULocalPlayer* LocalPlayer = GetLocalPlayer(); LocalPlayer != nullptr && LocalPlayer->GetPlayerController() == this)
    {
        LocalPlayer->SetPlayerController(nullptr);
    }
    AController::EndPlay(Reason);
}

void APlayerController::OnPossess(APawn* InPawn)
{
    AController::OnPossess(InPawn);
    // A new pawn is what the player sees through, at once.
    SetViewTarget(InPawn);
}
