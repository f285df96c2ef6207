/*
 * Builds a pawn from a root capsule and a movement component, frees the capsule from overlaps once
 * when play begins, and turns the body to the control rotation on each tick.
 */
#include "Platform/Physics/Character.h"

#include "Platform/Physics/CharacterMotion.h"
#include "Platform/Physics/CharacterMovementComponent.h"
#include "Platform/Physics/CollisionProfile.h"
#include "Platform/Physics/ShapeComponent.h"
#include "Platform/World/Controller.h"
#include "Platform/World/World.h"

ACharacter::ACharacter()
{
    PrimaryActorTick.bCanEverTick = true;
    CapsuleComponent = CreateDefaultSubobject<UCapsuleComponent>("CollisionCylinder");
    CapsuleComponent->InitCapsuleSize(34.0, 88.0);
    CapsuleComponent->SetCollisionProfileName(UCollisionProfile::Pawn_ProfileName);
    SetRootComponent(CapsuleComponent);
    CharacterMovement = CreateDefaultSubobject<UCharacterMovementComponent>("CharMoveComp");
}

void ACharacter::BeginPlay()
{
    Super::BeginPlay();
    AdjustOutOfCollision();
}

void ACharacter::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    // Without a controller the body keeps the rotation it has.
    if (GetController() != nullptr)
    {
        FaceRotation(GetControlRotation(), DeltaSeconds);
    }
}

bool ACharacter::AdjustOutOfCollision()
{
    UWorld* World = GetWorld();
    if (World == nullptr || CapsuleComponent == nullptr)
    {
        return false;
    }
    const FCharacterMotionBody Body =
        UCharacterMovementComponent::MakeMotionBody(*CapsuleComponent, this, FName("SpawnAdjust"));
    FVector Free;
    const bool bFound = VlCharacterMotion::FindFreeLocation(Body, CapsuleComponent->GetComponentLocation(), Free);
    // FindFreeLocation hands back the starting point when it is already free, so the capsule is
    // moved only for a real difference. When nothing free is found it stays put, and BeginPlay
    // carries on regardless of the result.
    if (bFound && !Free.Equals(CapsuleComponent->GetComponentLocation(), 1e-6))
    {
        CapsuleComponent->SetWorldLocation(Free);
    }
    return bFound;
}
