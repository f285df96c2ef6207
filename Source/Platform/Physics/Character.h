#pragma once

// ACharacter: a pawn that walks: an upright capsule as its root ("CollisionCylinder", profile "Pawn"),
// a character movement component that walks and drops it, and a body that turns with the
// controller's yaw. When spawned into something solid it moves itself to the nearest free place
// above or beside (it always spawns).
//
//   ACharacter* Crew = World->SpawnActor<ACharacter>(FTransform(FVector(0, 0, 100)));
//   Crew->GetCharacterMovement()->MaxWalkSpeed = 91.36;
//   Crew->AddMovementInput(Crew->GetActorForwardVector(), 1.0f);
//   World->Tick(1.0f / 60.0f);   // or Crew->GetCharacterMovement()->TickComponent(...) by hand

#include "Platform/World/Pawn.h"

class UCapsuleComponent;
class UCharacterMovementComponent;

class ACharacter : public APawn
{
    VL_OBJECT_BODY(ACharacter, APawn)
public:
    ACharacter();

    UCapsuleComponent* GetCapsuleComponent() const { return CapsuleComponent; }
    UCharacterMovementComponent* GetCharacterMovement() const { return CharacterMovement; }

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

    // Moves the capsule out of whatever it starts inside; false when no free place was found near.
    bool AdjustOutOfCollision();

private:
    UCapsuleComponent* CapsuleComponent = nullptr;
    UCharacterMovementComponent* CharacterMovement = nullptr;
};
