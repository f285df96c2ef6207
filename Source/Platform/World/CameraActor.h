#pragma once

// ACameraActor: a placed camera that a player can view through; its camera component is its root.
// Its actor tags keep their level order, so the first one can name the shot.

#include "Platform/World/Actor.h"
#include "Platform/World/CameraComponent.h"

class ACameraActor : public AActor
{
    VL_OBJECT_BODY(ACameraActor, AActor)
public:
    ACameraActor()
    {
        CameraComponent = CreateDefaultSubobject<UCameraComponent>("CameraComponent");
        SetRootComponent(CameraComponent);
    }

    UCameraComponent* GetCameraComponent() const { return CameraComponent; }

    // Level property "FieldOfView" in degrees, kept when inside (0, 180).
    void ReadLevelProperties(const VlJson::FValue& Properties) override
    {
        double FieldOfView = 0.0;
        if (VlJson::TryGetNumber(Properties, "FieldOfView", FieldOfView) && FieldOfView > 0.0 && FieldOfView < 180.0)
        {
            CameraComponent->FieldOfView = static_cast<float>(FieldOfView);
        }
    }

private:
    UCameraComponent* CameraComponent = nullptr;
};
