#pragma once

// The shape a sweep or an overlap query carries: a line (nothing), a box by its half extent, a sphere
// or an upright capsule by radius and half height (the half height counts the cap). Centimetres.

#include "Platform/Core/Vector.h"

#include <algorithm>

enum class ECollisionShape : uint8_t
{
    Line,
    Box,
    Sphere,
    Capsule,
};

struct FCollisionShape
{
    ECollisionShape ShapeType = ECollisionShape::Line;
    // Box: half extent. Sphere: X is the radius. Capsule: X radius, Z half height.
    FVector Size = FVector::ZeroVector;

    static FCollisionShape MakeBox(const FVector& HalfExtent)
    {
        return {ECollisionShape::Box, {std::max(HalfExtent.X, 0.0), std::max(HalfExtent.Y, 0.0), std::max(HalfExtent.Z, 0.0)}};
    }
    static FCollisionShape MakeSphere(double Radius) { return {ECollisionShape::Sphere, {std::max(Radius, 0.0), 0.0, 0.0}}; }
    // The half height is raised to the radius when shorter: a capsule is never shorter than its sphere.
    static FCollisionShape MakeCapsule(double Radius, double HalfHeight)
    {
        const double R = std::max(Radius, 0.0);
        return {ECollisionShape::Capsule, {R, 0.0, std::max(HalfHeight, R)}};
    }

    bool IsLine() const { return ShapeType == ECollisionShape::Line; }
    bool IsBox() const { return ShapeType == ECollisionShape::Box; }
    bool IsSphere() const { return ShapeType == ECollisionShape::Sphere; }
    bool IsCapsule() const { return ShapeType == ECollisionShape::Capsule; }
    FVector GetBox() const { return Size; }
    double GetSphereRadius() const { return Size.X; }
    double GetCapsuleRadius() const { return Size.X; }
    double GetCapsuleHalfHeight() const { return Size.Z; }
    // True for a shape of no size, which queries treat as a line.
    bool IsNearlyZero() const { return Size.IsNearlyZero(1e-4); }
};
