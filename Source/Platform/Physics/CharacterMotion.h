#pragma once

// How an upright capsule walks and falls against a collision scene: the movement rules behind
// UCharacterMovementComponent, kept apart from components so they read as one procedure.
//
// Walking: the velocity follows the input (acceleration, a friction that turns it toward the input,
// braking without input, capped at the walk speed); the capsule slides along walls, climbs walkable
// ramps, steps up ledges no higher than the step height and keeps to the floor below it. Without a
// walkable floor within reach it falls. Falling: gravity adds to the vertical speed, the input steers a
// little (air control), and the capsule lands on the first walkable floor it meets.
//
// One step costs a handful of capsule sweeps (three to six on open ground). Game thread only.

#include "Platform/Core/Vector.h"
#include "Platform/Physics/CollisionQueryParams.h"
#include "Platform/Physics/CollisionShape.h"
#include "Platform/Physics/CollisionTypes.h"

#include <cstdint>

class FCollisionScene;

enum EMovementMode : uint8_t
{
    MOVE_None,
    MOVE_Walking,
    MOVE_Falling,
    MOVE_Flying,
};

struct FCharacterMotionSettings
{
    double MaxWalkSpeed = 600.0;         // cm/s
    double MaxAcceleration = 2048.0;     // cm/s²
    double BrakingDecelerationWalking = 2048.0; // cm/s², without input
    double GroundFriction = 8.0;         // 1/s: how fast the velocity turns toward the input
    double AirControl = 0.05;            // share of the acceleration the input has while falling
    double MaxStepHeight = 45.0;         // cm
    double WalkableFloorZ = 0.71;        // cosine of the steepest walkable floor
    double GravityZ = -980.0;            // cm/s², already scaled
    double TerminalSpeed = 4000.0;       // cm/s, the fastest fall
};

struct FCharacterMotionState
{
    FVector Location = FVector::ZeroVector; // capsule centre
    FVector Velocity = FVector::ZeroVector;
    EMovementMode Mode = MOVE_Walking;
    // Set while walking: the floor's normal under the capsule.
    FVector FloorNormal = FVector::UpVector;
};

// What the capsule is and which bodies stop it.
struct FCharacterMotionBody
{
    const FCollisionScene* Scene = nullptr;
    double Radius = 34.0;
    double HalfHeight = 88.0;
    ECollisionChannel ObjectType = ECC_Pawn;
    FCollisionResponseContainer Responses;
    FCollisionQueryParams Params;

    FCollisionShape Shape() const { return FCollisionShape::MakeCapsule(Radius, HalfHeight); }
};

namespace VlCharacterMotion
{
// One step of DeltaSeconds with an input direction (world, horizontal, length up to 1).
void Step(FCharacterMotionState& State, const FCharacterMotionBody& Body, const FCharacterMotionSettings& Settings,
          const FVector& Input, double DeltaSeconds);

// Where the capsule stands on the floor under Location: true with the floor found within Reach
// (cm below the capsule's bottom) that is walkable; OutLocation is the capsule resting on it.
bool FindFloor(const FCharacterMotionBody& Body, const FCharacterMotionSettings& Settings, const FVector& Location,
               double Reach, FVector& OutLocation, FVector& OutNormal);

// A free place for the capsule near Location: out along the way out of what it starts inside, then
// upward in steps of its radius. False (OutLocation = Location) when none is found within reach.
bool FindFreeLocation(const FCharacterMotionBody& Body, const FVector& Location, FVector& OutLocation);
} // namespace VlCharacterMotion
