#pragma once

// UCharacterMovementComponent: walks and drops its character's capsule against the world's
// collision (the rules are VlCharacterMotion's). Each tick it takes the pending movement input of
// its pawn, steps the capsule and moves the character there; TickComponent can be called directly
// for a manual step. Gravity is the world's × GravityScale.

#include "Platform/Physics/CharacterMotion.h"
#include "Platform/World/ActorComponent.h"

class ACharacter;
class AActor;
class UCapsuleComponent;

class UCharacterMovementComponent : public UActorComponent
{
    VL_OBJECT_BODY(UCharacterMovementComponent, UActorComponent)
public:
    UCharacterMovementComponent();

    double MaxWalkSpeed = 600.0;
    double MaxAcceleration = 2048.0;
    double BrakingDecelerationWalking = 2048.0;
    double GroundFriction = 8.0;
    double AirControl = 0.05;
    double GravityScale = 1.0;
    double MaxStepHeight = 45.0;
    bool bOrientRotationToMovement = false;
    EMovementMode DefaultLandMovementMode = MOVE_Walking;
    FVector Velocity = FVector::ZeroVector;

    struct FNavAgentProperties
    {
        bool bCanCrouch = false;
    };
    FNavAgentProperties NavAgentProps;
    FNavAgentProperties& GetNavAgentPropertiesRef() { return NavAgentProps; }

    void SetWalkableFloorAngle(double AngleDeg);
    double GetWalkableFloorAngle() const { return WalkableFloorAngleDeg; }
    double GetWalkableFloorZ() const;

    EMovementMode MovementMode = MOVE_None;
    void SetMovementMode(EMovementMode NewMode);
    void SetDefaultMovementMode() { SetMovementMode(DefaultLandMovementMode); }
    bool IsMovingOnGround() const { return MovementMode == MOVE_Walking; }
    bool IsFalling() const { return MovementMode == MOVE_Falling; }

    // World gravity × GravityScale, cm/s² (the engine's -980 without a world).
    double GetGravityZ() const;
    double GetMaxSpeed() const { return MaxWalkSpeed; }

    void BeginPlay() override;
    // One movement step: callable directly (with any tick type and a null tick function).
    void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

    // The capsule a character's movement carries, for the motion rules.
    static FCharacterMotionBody MakeMotionBody(const UCapsuleComponent& Capsule, const AActor* Ignore, FName TraceTag);

private:
    double WalkableFloorAngleDeg = 44.765;
    FVector FloorNormal = FVector::UpVector;
};
