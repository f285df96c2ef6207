#pragma once

// FBox: an axis-aligned box (cm), empty until a point is added. FBoxSphereBounds: the box as a
// centre and half-extent plus the radius of a sphere around it, as scene components report their
// extent to culling and to the camera tools.

#include "Platform/Core/Vector.h"

struct FTransform;

struct FBox
{
    FVector Min = FVector::ZeroVector;
    FVector Max = FVector::ZeroVector;
    bool bIsValid = false;

    FBox() = default;
    FBox(const FVector& InMin, const FVector& InMax) : Min(InMin), Max(InMax), bIsValid(true) {}

    FBox& operator+=(const FVector& Point);
    FBox& operator+=(const FBox& Other);

    FVector GetCenter() const { return (Min + Max) * 0.5; }
    FVector GetExtent() const { return (Max - Min) * 0.5; }
    FVector GetSize() const { return Max - Min; }
    bool IsInside(const FVector& Point) const;

    // The box around the eight transformed corners.
    FBox TransformBy(const FTransform& Transform) const;
};

struct FBoxSphereBounds
{
    FVector Origin = FVector::ZeroVector;
    FVector BoxExtent = FVector::ZeroVector;
    double SphereRadius = 0.0;

    FBoxSphereBounds() = default;
    FBoxSphereBounds(const FVector& InOrigin, const FVector& InBoxExtent, double InSphereRadius)
        : Origin(InOrigin), BoxExtent(InBoxExtent), SphereRadius(InSphereRadius)
    {
    }
    // The sphere radius is the box's half diagonal.
    explicit FBoxSphereBounds(const FBox& Box);

    FBox GetBox() const { return FBox(Origin - BoxExtent, Origin + BoxExtent); }
    // The bounds of these bounds' box after Transform (the sphere scaled by the largest scale).
    FBoxSphereBounds TransformBy(const FTransform& Transform) const;
    // The bounds around both.
    FBoxSphereBounds operator+(const FBoxSphereBounds& Other) const;
};
