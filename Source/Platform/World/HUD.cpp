#include "Platform/World/HUD.h"

#include "Platform/World/PlayerController.h"

AHUD::AHUD()
{
    PrimaryActorTick.bCanEverTick = true;
    PrimaryActorTick.bTickEvenWhenPaused = true;
}

APlayerController* AHUD::GetOwningPlayerController() const
{
    return Cast<APlayerController>(GetOwner());
}
