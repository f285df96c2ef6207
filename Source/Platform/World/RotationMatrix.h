#pragma once

// FRotationMatrix: an orientation as its three unit axes (forward X, right Y, up Z), built from a
// rotator or from loose directions: MakeFromX keeps the forward direction exactly and picks the
// roll that keeps the right axis level; MakeFromXY / MakeFromXZ keep X exactly and make the second
// axis orthogonal to it.
//
//   const FRotator LookAt = FRotationMatrix::MakeFromX(Target - Eye).Rotator();

#include "Platform/Core/Vector.h"
#include "Platform/World/Quat.h"
#include "Platform/World/Rotator.h"

#include <cstdint>

enum class EAxis : uint8_t
{
    None,
    X,
    Y,
    Z,
};

struct FRotationMatrix
{
    FVector AxisX = FVector::ForwardVector;
    FVector AxisY = FVector::RightVector;
    FVector AxisZ = FVector::UpVector;

    FRotationMatrix() = default;
    explicit FRotationMatrix(const FRotator& Rotator);

    // A zero direction gives the identity orientation.
    static FRotationMatrix MakeFromX(const FVector& X);
    // Y parallel to X (or zero) falls back to MakeFromX.
    static FRotationMatrix MakeFromXY(const FVector& X, const FVector& Y);
    static FRotationMatrix MakeFromXZ(const FVector& X, const FVector& Z);

    FRotator Rotator() const { return FRotator::MakeFromAxes(AxisX, AxisY); }
    FQuat ToQuat() const;
    FVector GetUnitAxis(EAxis Axis) const;
    FVector TransformVector(const FVector& V) const { return AxisX * V.X + AxisY * V.Y + AxisZ * V.Z; }
};
