#include "Platform/Physics/CharacterMotion.h"

#include "Platform/Physics/CollisionScene.h"
#include "Platform/Physics/HitResult.h"

#include <algorithm>
#include <cmath>

namespace
{
// How far below its bottom a walking capsule looks for the floor when nothing steps it down.
constexpr double FloorProbeCm = 2.4;
// Moves shorter than this are not swept.
constexpr double MinMoveCm = 1e-4;
// Sweeps a step may spend sliding along walls and ramps.
constexpr int32_t MaxSlideIterations = 4;

FVector Horizontal(const FVector& V)
{
    return {V.X, V.Y, 0.0};
}

bool Sweep(const FCharacterMotionBody& Body, const FVector& From, const FVector& To, FHitResult& OutHit)
{
    FCollisionQueryFilter Filter = FCollisionQueryFilter::ByChannel(Body.ObjectType, FCollisionResponseParams(Body.Responses));
    return Body.Scene->Sweep(OutHit, From, To, FQuat::Identity, Body.Shape(), Filter, Body.Params);
}

bool IsWalkable(const FCharacterMotionSettings& Settings, const FVector& Normal)
{
    return Normal.Z >= Settings.WalkableFloorZ;
}

// Moves the capsule by Delta, stopping at the first block; a start inside a body pushes it out first.
// Returns whether it was blocked, with the hit.
bool SafeMove(const FCharacterMotionBody& Body, FVector& Location, const FVector& Delta, FHitResult& OutHit)
{
    if (Delta.SizeSquared() < MinMoveCm * MinMoveCm)
    {
        return false;
    }
    for (int32_t Attempt = 0; Attempt < 3; ++Attempt)
    {
        if (!Sweep(Body, Location, Location + Delta, OutHit))
        {
            Location += Delta;
            return false;
        }
        if (!OutHit.bStartPenetrating)
        {
            Location = OutHit.Location;
            return true;
        }
        // Out of the overlap along its way out, a hair further than its depth, then try again.
        Location += OutHit.Normal * (OutHit.PenetrationDepth + 0.125);
    }
    return true;
}

// The walk velocity after one step of input (horizontal).
FVector WalkVelocity(const FCharacterMotionSettings& Settings, FVector Velocity, const FVector& Input, double Dt)
{
    Velocity = Horizontal(Velocity);
    const double InputSize = std::min(Horizontal(Input).Size(), 1.0);
    if (InputSize < 1e-6)
    {
        const double Speed = Velocity.Size();
        const double Decel = Settings.BrakingDecelerationWalking + Settings.GroundFriction * Speed;
        const double NewSpeed = std::max(0.0, Speed - Decel * Dt);
        return Speed > 0.0 ? Velocity * (NewSpeed / Speed) : FVector::ZeroVector;
    }
    const FVector Direction = Horizontal(Input).GetSafeNormal();
    const double Speed = Velocity.Size();
    // Friction turns the velocity toward the input; the acceleration then adds along it.
    Velocity -= (Velocity - Direction * Speed) * std::min(Dt * Settings.GroundFriction, 1.0);
    Velocity += Direction * (Settings.MaxAcceleration * InputSize * Dt);
    const double MaxSpeed = Settings.MaxWalkSpeed * InputSize;
    const double NewSpeed = Velocity.Size();
    return NewSpeed > MaxSpeed && NewSpeed > 0.0 ? Velocity * (MaxSpeed / NewSpeed) : Velocity;
}

// Climbs a ledge met while walking: up by the step height, on by the rest of the move, down onto a
// walkable floor. False (Location unchanged) when there is no room or no floor.
bool StepUp(const FCharacterMotionBody& Body, const FCharacterMotionSettings& Settings, FVector& Location,
            const FVector& Delta, const FHitResult& Ledge)
{
    const double FeetZ = Location.Z - Body.HalfHeight;
    const double LedgeHeight = Ledge.ImpactPoint.Z - FeetZ;
    if (LedgeHeight > Settings.MaxStepHeight || Settings.MaxStepHeight <= 0.0)
    {
        return false;
    }
    FVector Trial = Location;
    FHitResult Hit;
    SafeMove(Body, Trial, {0, 0, Settings.MaxStepHeight}, Hit);
    const double Raised = Trial.Z - Location.Z;
    FVector Forward = Horizontal(Delta);
    const double ForwardSize = Forward.Size();
    if (ForwardSize < MinMoveCm)
    {
        return false;
    }
    SafeMove(Body, Trial, Forward, Hit);
    if (Hit.bBlockingHit && !IsWalkable(Settings, Hit.ImpactNormal) && FVector::DistSquared(Trial, Location) < 1e-4)
    {
        return false;
    }
    FVector Landed;
    FVector Normal;
    if (!VlCharacterMotion::FindFloor(Body, Settings, Trial, Raised + FloorProbeCm, Landed, Normal))
    {
        return false;
    }
    if (Landed.Z - Body.HalfHeight - FeetZ > Settings.MaxStepHeight + 0.5)
    {
        return false;
    }
    Location = Landed;
    return true;
}

void Walk(FCharacterMotionState& State, const FCharacterMotionBody& Body, const FCharacterMotionSettings& Settings,
          const FVector& Input, double Dt)
{
    State.Velocity = WalkVelocity(Settings, State.Velocity, Input, Dt);
    FVector Remaining = State.Velocity * Dt;
    for (int32_t Iteration = 0; Iteration < MaxSlideIterations && Remaining.SizeSquared() > MinMoveCm * MinMoveCm; ++Iteration)
    {
        // Along a walkable floor the move follows its slope.
        if (State.FloorNormal.Z > 0.0 && IsWalkable(Settings, State.FloorNormal))
        {
            const FVector& N = State.FloorNormal;
            Remaining.Z = -(N.X * Remaining.X + N.Y * Remaining.Y) / N.Z;
        }
        const FVector Before = State.Location;
        FHitResult Hit;
        if (!SafeMove(Body, State.Location, Remaining, Hit))
        {
            break;
        }
        Remaining = Remaining * (1.0 - Hit.Time);
        if (IsWalkable(Settings, Hit.ImpactNormal))
        {
            State.FloorNormal = Hit.ImpactNormal;
            continue;
        }
        if (StepUp(Body, Settings, State.Location, Remaining, Hit))
        {
            break;
        }
        // Slide along the wall: drop the part of the move (and of the velocity) that goes into it.
        const FVector WallNormal = Horizontal(Hit.ImpactNormal).GetSafeNormal();
        if (WallNormal.IsZero())
        {
            break;
        }
        Remaining = Horizontal(Remaining);
        Remaining -= WallNormal * std::min(0.0, Remaining.Dot(WallNormal));
        const double Into = State.Velocity.Dot(WallNormal);
        if (Into < 0.0)
        {
            State.Velocity -= WallNormal * Into;
        }
        if (FVector::DistSquared(Before, State.Location) < 1e-8 && Remaining.SizeSquared() < 1e-6)
        {
            break;
        }
        State.FloorNormal = FVector::UpVector;
    }

    FVector OnFloor;
    FVector Normal;
    if (VlCharacterMotion::FindFloor(Body, Settings, State.Location, Settings.MaxStepHeight + FloorProbeCm, OnFloor, Normal))
    {
        State.Location = OnFloor;
        State.FloorNormal = Normal;
        State.Velocity.Z = 0.0;
        return;
    }
    State.Mode = MOVE_Falling;
    State.FloorNormal = FVector::UpVector;
}

void Fall(FCharacterMotionState& State, const FCharacterMotionBody& Body, const FCharacterMotionSettings& Settings,
          const FVector& Input, double Dt)
{
    const FVector Steer = Horizontal(Input) * (Settings.MaxAcceleration * Settings.AirControl);
    FVector HorizontalVelocity = Horizontal(State.Velocity) + Steer * Dt;
    const double HorizontalSpeed = HorizontalVelocity.Size();
    if (HorizontalSpeed > Settings.MaxWalkSpeed && Steer.SizeSquared() > 0.0)
    {
        HorizontalVelocity *= std::max(Settings.MaxWalkSpeed, Horizontal(State.Velocity).Size()) / HorizontalSpeed;
    }
    State.Velocity.X = HorizontalVelocity.X;
    State.Velocity.Y = HorizontalVelocity.Y;
    State.Velocity.Z = std::clamp(State.Velocity.Z + Settings.GravityZ * Dt, -Settings.TerminalSpeed, Settings.TerminalSpeed);

    FVector Remaining = State.Velocity * Dt;
    for (int32_t Iteration = 0; Iteration < MaxSlideIterations && Remaining.SizeSquared() > MinMoveCm * MinMoveCm; ++Iteration)
    {
        FHitResult Hit;
        if (!SafeMove(Body, State.Location, Remaining, Hit))
        {
            return;
        }
        if (IsWalkable(Settings, Hit.ImpactNormal) && State.Velocity.Z <= 0.0)
        {
            State.Mode = MOVE_Walking;
            State.FloorNormal = Hit.ImpactNormal;
            State.Velocity.Z = 0.0;
            return;
        }
        // Off a wall or a steep slope: keep only the motion along it.
        const FVector N = Hit.ImpactNormal;
        Remaining = Remaining * (1.0 - Hit.Time);
        Remaining -= N * std::min(0.0, Remaining.Dot(N));
        const double Into = State.Velocity.Dot(N);
        if (Into < 0.0)
        {
            State.Velocity -= N * Into;
        }
    }
}
} // namespace

void VlCharacterMotion::Step(FCharacterMotionState& State, const FCharacterMotionBody& Body, const FCharacterMotionSettings& Settings,
                             const FVector& Input, double DeltaSeconds)
{
    if (Body.Scene == nullptr || !(DeltaSeconds > 0.0))
    {
        return;
    }
    switch (State.Mode)
    {
    case MOVE_Walking:
        Walk(State, Body, Settings, Input, DeltaSeconds);
        break;
    case MOVE_Falling:
        Fall(State, Body, Settings, Input, DeltaSeconds);
        break;
    case MOVE_Flying:
    {
        FHitResult Hit;
        SafeMove(Body, State.Location, State.Velocity * DeltaSeconds, Hit);
        break;
    }
    case MOVE_None:
        break;
    }
}

bool VlCharacterMotion::FindFloor(const FCharacterMotionBody& Body, const FCharacterMotionSettings& Settings, const FVector& Location,
                                  double Reach, FVector& OutLocation, FVector& OutNormal)
{
    OutLocation = Location;
    OutNormal = FVector::UpVector;
    if (Body.Scene == nullptr)
    {
        return false;
    }
    FHitResult Hit;
    if (!Sweep(Body, Location, Location - FVector(0, 0, Reach), Hit) || Hit.bStartPenetrating)
    {
        return false;
    }
    if (IsWalkable(Settings, Hit.ImpactNormal))
    {
        OutLocation = Hit.Location;
        OutNormal = Hit.ImpactNormal;
        return true;
    }
    // Resting on an edge (the rounded bottom meets it at a steep angle): it is a floor when the
    // surface just beyond the edge is walkable.
    const FVector Outward = Horizontal(Hit.ImpactPoint - Location).GetSafeNormal();
    const FVector Beyond = Hit.ImpactPoint + Outward * 1.0;
    FHitResult Surface;
    const FCollisionQueryFilter Filter = FCollisionQueryFilter::ByChannel(Body.ObjectType, FCollisionResponseParams(Body.Responses));
    if (Outward.IsZero() || !Body.Scene->LineTrace(Surface, Beyond + FVector(0, 0, 5), Beyond - FVector(0, 0, 5), Filter, Body.Params) ||
        Surface.bStartPenetrating || !IsWalkable(Settings, Surface.ImpactNormal))
    {
        return false;
    }
    OutLocation = Hit.Location;
    OutNormal = Surface.ImpactNormal;
    return true;
}

bool VlCharacterMotion::FindFreeLocation(const FCharacterMotionBody& Body, const FVector& Location, FVector& OutLocation)
{
    OutLocation = Location;
    if (Body.Scene == nullptr)
    {
        return false;
    }
    const FCollisionQueryFilter Filter = FCollisionQueryFilter::ByChannel(Body.ObjectType, FCollisionResponseParams(Body.Responses));
    const FCollisionShape Shape = Body.Shape();
    FVector Trial = Location;
    // Out of shallow overlaps along their way out.
    for (int32_t Attempt = 0; Attempt < 4; ++Attempt)
    {
        FVector Normal;
        double Depth = 0.0;
        if (!Body.Scene->FindPenetration(Trial, FQuat::Identity, Shape, Filter, Body.Params, Normal, Depth))
        {
            OutLocation = Trial;
            return true;
        }
        Trial += Normal * (Depth + 0.125);
    }
    // Deep inside something: look above, a radius at a time, up to twice the capsule's height.
    for (double Rise = Body.Radius; Rise <= 4.0 * Body.HalfHeight; Rise += Body.Radius)
    {
        const FVector Above = Location + FVector(0, 0, Rise);
        if (!Body.Scene->Overlap(nullptr, Above, FQuat::Identity, Shape, Filter, Body.Params))
        {
            OutLocation = Above;
            return true;
        }
    }
    return false;
}
