#pragma once

// AController: possesses one pawn and holds the rotation the player looks with.

#include "Platform/World/Actor.h"
#include "Platform/World/Rotator.h"

class APawn;

class AController : public AActor
{
    VL_OBJECT_BODY(AController, AActor)
public:
    AController() = default;

    // Leaves the current pawn (and the pawn's old controller leaves it), takes this one; then
    // OnPossess. Null or a pawn being destroyed only unpossesses.
    void Possess(APawn* Pawn);
    void UnPossess();
    APawn* GetPawn() const { return Pawn.Get(); }
    template <typename T>
    T* GetPawn() const
    {
        return Cast<T>(GetPawn());
    }

    FRotator GetControlRotation() const { return ControlRotation; }
    virtual void SetControlRotation(const FRotator& Rotation) { ControlRotation = Rotation; }

    // The controller's destruction releases its pawn.
    void EndPlay(EEndPlayReason Reason) override;

protected:
    // After the pawn has been taken; the base tells the pawn (APawn::PossessedBy).
    virtual void OnPossess(APawn* InPawn);
    virtual void OnUnPossess() {}

private:
    TWeakObjectPtr<APawn> Pawn;
    FRotator ControlRotation;
};
