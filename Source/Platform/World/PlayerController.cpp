#include "Platform/World/PlayerController.h"

#include "Platform/Core/ConsoleManager.h"
#include "Platform/Input/EnhancedInputComponent.h"
#include "Platform/Input/EnhancedInputSubsystem.h"
#include "Platform/World/GameplayStatics.h"
#include "Platform/World/HUD.h"
#include "Platform/World/LocalPlayer.h"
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

AActor* APlayerController::GetViewTarget() const
{
    if (AActor* Target = ViewTarget.Get())
    {
        return Target;
    }
    if (APawn* Pawn = GetPawn())
    {
        return Pawn;
    }
    return const_cast<APlayerController*>(this);
}

void APlayerController::SetViewTarget(AActor* NewViewTarget)
{
    ViewTarget = NewViewTarget;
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
    if (OwnedInputComponent == nullptr)
    {
        OwnedInputComponent = NewObject<UEnhancedInputComponent>(this);
        InputComponent = OwnedInputComponent.get();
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
    if (Input == nullptr || Subsystem == nullptr || LocalPlayer->GetPlayerController() != this)
    {
        return;
    }
    Input->ProcessActionEvents(Subsystem->GetPlayerInput()->EvaluateFrame(DeltaSeconds, IsPaused()));
}

void APlayerController::EndPlay(EEndPlayReason Reason)
{
    if (AHUD* Hud = GetHUD(); Hud != nullptr && Reason == EEndPlayReason::Destroyed)
    {
        Hud->Destroy();
    }
    if (ULocalPlayer* LocalPlayer = GetLocalPlayer(); LocalPlayer != nullptr && LocalPlayer->GetPlayerController() == this)
    {
        LocalPlayer->SetPlayerController(nullptr);
    }
    AController::EndPlay(Reason);
}

void APlayerController::OnPossess(APawn* InPawn)
{
    AController::OnPossess(InPawn);
    // A new pawn is what the player sees through.
    ViewTarget.Reset();
}
