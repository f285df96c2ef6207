#include "Platform/World/Controller.h"

#include "Platform/World/Pawn.h"

void AController::Possess(APawn* NewPawn)
{
    if (NewPawn != nullptr && NewPawn == GetPawn())
    {
        return;
    }
    UnPossess();
    if (!IsValid(NewPawn) || NewPawn->IsActorBeingDestroyed())
    {
        return;
    }
    if (AController* OldController = NewPawn->GetController())
    {
        OldController->UnPossess();
    }
    Pawn = NewPawn;
    OnPossess(NewPawn);
}

void AController::UnPossess()
{
    APawn* OldPawn = GetPawn();
    if (OldPawn == nullptr)
    {
        Pawn.Reset();
        return;
    }
    Pawn.Reset();
    OldPawn->UnPossessed();
    OnUnPossess();
}

void AController::OnPossess(APawn* InPawn)
{
    InPawn->PossessedBy(this);
}

void AController::EndPlay(EEndPlayReason Reason)
{
    UnPossess();
}
