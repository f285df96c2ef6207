#pragma once

// APawn: an actor that a controller possesses (the rover, the crew member).

#include "Platform/Core/Vector.h"
#include "Platform/World/Actor.h"
#include "Platform/World/Rotator.h"

class AController;

class APawn : public AActor
{
    VL_OBJECT_BODY(APawn, AActor)
public:
    APawn() = default;

    AController* GetController() const { return Controller.Get(); }
    bool IsPlayerControlled() const;

    // Called by AController::Possess after the controller took this pawn; the base keeps it.
    virtual void PossessedBy(AController* NewController);
    // Called by AController::UnPossess; the base forgets the controller.
    virtual void UnPossessed();

    // ----- Turning with the controller

    // Which of the controller's angles the body takes in FaceRotation.
    bool bUseControllerRotationPitch = false;
    bool bUseControllerRotationYaw = true;
    bool bUseControllerRotationRoll = false;
    // The controller's rotation, or the pawn's own without a controller.
    FRotator GetControlRotation() const;
    // Turns the body to the angles of NewControlRotation that it takes from the controller.
    virtual void FaceRotation(const FRotator& NewControlRotation, float DeltaTime = 0.0f);
    // Turns the player's control rotation (degrees, added up until the controller's next tick);
    // nothing without a player controller.
    void AddControllerYawInput(float Value);
    void AddControllerPitchInput(float Value);
    void AddControllerRollInput(float Value);

    // ----- View

    // Centimetres above the pawn's origin where its eyes are.
    float BaseEyeHeight = 64.0f;
    // The eyes: BaseEyeHeight above the origin, looking along the control rotation.
    void GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const override;

    // ----- Movement input

    // Gathers a wish to move along a world direction (scaled) until a movement component takes it.
    void AddMovementInput(const FVector& WorldDirection, float ScaleValue = 1.0f, bool bForce = false);
    FVector GetPendingMovementInputVector() const { return ControlInputVector; }
    // The gathered input, emptied.
    FVector ConsumeMovementInputVector();

private:
    TWeakObjectPtr<AController> Controller;
    FVector ControlInputVector = FVector::ZeroVector;
};
