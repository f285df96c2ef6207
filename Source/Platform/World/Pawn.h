#pragma once

// APawn: an actor that a controller possesses (the rover, the crew member).

#include "Platform/World/Actor.h"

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

private:
    TWeakObjectPtr<AController> Controller;
};
