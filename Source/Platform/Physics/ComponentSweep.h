#pragma once

// Swept moves of scene components. A move with sweep carries the component's collision shape from
// where it stands to the new place (turned to the new rotation) and stops it a hair short of the
// first body that blocks it both ways (the body's response to the component's object type, and the
// component's response to the body's); the owner's own components never block it. A start inside a
// body reports that body with bStartPenetrating: the move goes on when it leads out of the body
// (the body is then passed) and stops where it is when it leads further in. Components without a
// collision shape or query collision, and moves without sweep, are placed directly (teleports).
//
// USceneComponent's and AActor's setters with bSweep come here; the children follow as the world
// transforms are recomputed.

#include "Platform/Core/Vector.h"
#include "Platform/World/Quat.h"

#include <cstdint>

class USceneComponent;
struct FHitResult;

enum class ETeleportType : uint8_t
{
    None,
    TeleportPhysics,
    ResetPhysics,
};

namespace VlComponentSweep
{
// Moves Component to NewLocation and NewRotation (world), sweeping when bSweep (only a registered
// shape component with query collision sweeps). OutHit (optional) receives the blocking hit, or a
// miss. True when the component moved or turned at all.
bool MoveTo(USceneComponent& Component, const FVector& NewLocation, const FQuat& NewRotation, bool bSweep, FHitResult* OutHit);
} // namespace VlComponentSweep
