#pragma once

// Where an actor stands: location (cm), rotation and scale, applied as scale, then rotation, then
// translation.

#include "Platform/Core/Vector.h"
#include "Platform/World/Rotator.h"

struct FTransform
{
    FVector Location = FVector::ZeroVector;
    FRotator Rotation = FRotator::ZeroRotator;
    FVector Scale3D = FVector::OneVector;

    FTransform() = default;
    explicit FTransform(const FVector& InLocation, const FRotator& InRotation = FRotator::ZeroRotator,
                        const FVector& InScale3D = FVector::OneVector)
        : Location(InLocation), Rotation(InRotation), Scale3D(InScale3D)
    {
    }

    static const FTransform Identity;

    FVector GetLocation() const { return Location; }
    FRotator Rotator() const { return Rotation; }
    FVector GetScale3D() const { return Scale3D; }
};

inline const FTransform FTransform::Identity{};
