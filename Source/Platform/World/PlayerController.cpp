#include "Platform/World/PlayerController.h"

#include "Platform/World/HUD.h"
#include "Platform/World/Pawn.h"
#include "Platform/World/World.h"

APlayerController::APlayerController()
{
    PrimaryActorTick.bCanEverTick = true;
    PrimaryActorTick.bTickEvenWhenPaused = true;
}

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
    UWorld* World = GetWorld();
    if (World == nullptr || World->IsPaused() == bPause)
    {
        return false;
    }
    World->SetPaused(bPause);
    return true;
}

bool APlayerController::IsPaused() const
{
    const UWorld* World = GetWorld();
    return World != nullptr && World->IsPaused();
}

void APlayerController::Tick(float DeltaSeconds)
{
    PlayerTick(DeltaSeconds);
}

void APlayerController::EndPlay(EEndPlayReason Reason)
{
    if (AHUD* Hud = GetHUD(); Hud != nullptr && Reason == EEndPlayReason::Destroyed)
    {
        Hud->Destroy();
    }
    AController::EndPlay(Reason);
}

void APlayerController::OnPossess(APawn* InPawn)
{
    AController::OnPossess(InPawn);
    // A new pawn is what the player sees through.
    ViewTarget.Reset();
}
