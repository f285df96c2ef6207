#include "Platform/World/Pawn.h"

#include "Platform/World/Controller.h"
#include "Platform/World/PlayerController.h"

bool APawn::IsPlayerControlled() const
{
    return Cast<APlayerController>(GetController()) != nullptr;
}

void APawn::PossessedBy(AController* NewController)
{
    Controller = NewController;
}

void APawn::UnPossessed()
{
    Controller.Reset();
}
