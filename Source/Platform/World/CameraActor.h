#pragma once

// ACameraActor: a placed camera that a player can view through. Its actor tags keep their level
// order, so the first one can name the shot.

#include "Platform/World/Actor.h"

class ACameraActor : public AActor
{
    VL_OBJECT_BODY(ACameraActor, AActor)
public:
    ACameraActor() = default;

    float FieldOfViewDeg = 90.0f;

    // Level property "FieldOfView" in degrees.
    void ReadLevelProperties(const VlJson::FValue& Properties) override
    {
        double FieldOfView = 0.0;
        if (VlJson::TryGetNumber(Properties, "FieldOfView", FieldOfView) && FieldOfView > 0.0 && FieldOfView < 180.0)
        {
            FieldOfViewDeg = static_cast<float>(FieldOfView);
        }
    }
};
