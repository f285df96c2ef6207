#include "Platform/World/HUD.h"

#include "Platform/World/PlayerController.h"

AHUD::AHUD()
{
    PrimaryActorTick.bCanEverTick = true;
    PrimaryActorTick.bTickEvenWhenPaused = true;
    // After everything it shows has moved this frame.
    PrimaryActorTick.TickGroup = TG_PostUpdateWork;
}

APlayerController* AHUD::GetOwningPlayerController() const
{
    return Cast<APlayerController>(GetOwner());
}
