#pragma once

// AHUD: the display actor of one player, spawned with the player's controller from the game mode's
// display class. It ticks while the game is paused, as the pause menu needs.

#include "Platform/World/Actor.h"

class APlayerController;

class AHUD : public AActor
{
    VL_OBJECT_BODY(AHUD, AActor)
public:
    AHUD();

    // The controller that owns this display, or null.
    APlayerController* GetOwningPlayerController() const;
};
