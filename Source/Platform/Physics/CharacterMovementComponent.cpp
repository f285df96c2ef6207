#include "Platform/Physics/CharacterMovementComponent.h"

#include "Platform/Physics/Character.h"
#include "Platform/Physics/ShapeComponent.h"
#include "Platform/Physics/WorldCollision.h"
#include "Platform/World/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double DegToRad = 3.14159265358979323846 / 180.0;
constexpr double EngineGravityZ = -980.0;
} // namespace

UCharacterMovementComponent::UCharacterMovementComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.TickGroup = TG_DuringPhysics;
}

void UCharacterMovementComponent::SetWalkableFloorAngle(double AngleDeg)
{
    WalkableFloorAngleDeg = std::clamp(AngleDeg, 0.0, 90.0);
}

double UCharacterMovementComponent::GetWalkableFloorZ() const
{
    return std::cos(WalkableFloorAngleDeg * DegToRad);
}

void UCharacterMovementComponent::SetMovementMode(EMovementMode NewMode)
{
    MovementMode = NewMode;
    if (NewMode == MOVE_Walking)
    {
        Velocity.Z = 0.0;
    }
}

double UCharacterMovementComponent::GetGravityZ() const
{
    const UWorld* World = GetWorld();
    return (World ? World->GetGravityZ() : EngineGravityZ) * GravityScale;
}

FCharacterMotionBody UCharacterMovementComponent::MakeMotionBody(const UCapsuleComponent& Capsule, const AActor* Ignore, FName TraceTag)
{
    FCharacterMotionBody Body;
    const UWorld* World = Capsule.GetWorld();
    Body.Scene = World ? &World->GetCollisionScene() : nullptr;
    Body.Radius = Capsule.GetScaledCapsuleRadius();
    Body.HalfHeight = Capsule.GetScaledCapsuleHalfHeight();
    Body.ObjectType = Capsule.GetCollisionObjectType();
    Body.Responses = Capsule.GetCollisionResponseToChannels();
    Body.Params = FCollisionQueryParams(TraceTag, false, Ignore);
    Body.Params.AddIgnoredComponent(&Capsule);
    return Body;
}

void UCharacterMovementComponent::BeginPlay()
{
    Super::BeginPlay();
    if (MovementMode == MOVE_None)
    {
        SetDefaultMovementMode();
    }
}

void UCharacterMovementComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    ACharacter* Character = Cast<ACharacter>(GetOwner());
    UCapsuleComponent* Capsule = Character ? Character->GetCapsuleComponent() : nullptr;
    UWorld* World = GetWorld();
    // The input is taken every tick, so a wish made while unable to move does not pile up.
    const FVector Input = Character ? Character->ConsumeMovementInputVector() : FVector::ZeroVector;
    if (Capsule == nullptr || World == nullptr || !(DeltaTime > 0.0f) || MovementMode == MOVE_None)
    {
        return;
    }
    const FCharacterMotionBody Body = MakeMotionBody(*Capsule, Character, FName("CharacterMovement"));

    FCharacterMotionSettings Settings;
    Settings.MaxWalkSpeed = MaxWalkSpeed;
    Settings.MaxAcceleration = MaxAcceleration;
    Settings.BrakingDecelerationWalking = BrakingDecelerationWalking;
    Settings.GroundFriction = GroundFriction;
    Settings.AirControl = AirControl;
    Settings.MaxStepHeight = MaxStepHeight;
    Settings.WalkableFloorZ = GetWalkableFloorZ();
    Settings.GravityZ = GetGravityZ();

    FCharacterMotionState State;
    State.Location = Capsule->GetComponentLocation();
    State.Velocity = Velocity;
    State.Mode = MovementMode;
    State.FloorNormal = FloorNormal;
    const double InputSize = Input.Size();
    VlCharacterMotion::Step(State, Body, Settings, InputSize > 1.0 ? Input / InputSize : Input, DeltaTime);

    Velocity = State.Velocity;
    MovementMode = State.Mode;
    FloorNormal = State.FloorNormal;
    // The motion already swept the capsule: this is a plain placement.
    Capsule->SetWorldLocation(State.Location);
}
