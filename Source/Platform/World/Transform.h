#pragma once

// FTransform: where a thing stands: scale, then rotation, then translation (cm). Composition reads
// left to right as the frames nest: Child * Parent takes a child's transform relative to its parent
// to the parent's space (scale, rotate, translate by the child, then by the parent).
//
// Non-uniform scale under a rotation cannot always be kept exactly by scale-rotation-translation;
// as with every transform of this kind, the composed scale is the product of the scales.

#include "Platform/Core/Vector.h"
#include "Platform/World/Quat.h"
#include "Platform/World/Rotator.h"

struct FTransform
{
    FTransform() = default;
    explicit FTransform(const FVector& InTranslation, const FRotator& InRotation = FRotator::ZeroRotator,
                        const FVector& InScale3D = FVector::OneVector)
        : Rotation(InRotation), Translation(InTranslation), Scale3D(InScale3D)
    {
    }
    FTransform(const FRotator& InRotation, const FVector& InTranslation, const FVector& InScale3D = FVector::OneVector)
        : Rotation(InRotation), Translation(InTranslation), Scale3D(InScale3D)
    {
    }
    FTransform(const FQuat& InRotation, const FVector& InTranslation, const FVector& InScale3D = FVector::OneVector)
        : Rotation(InRotation), Translation(InTranslation), Scale3D(InScale3D)
    {
    }

    static const FTransform Identity;

    FVector GetLocation() const { return Translation; }
    FVector GetTranslation() const { return Translation; }
    const FQuat& GetRotation() const { return Rotation; }
    FRotator Rotator() const { return Rotation.Rotator(); }
    FVector GetScale3D() const { return Scale3D; }
    void SetLocation(const FVector& V) { Translation = V; }
    void SetTranslation(const FVector& V) { Translation = V; }
    void SetRotation(const FQuat& Q) { Rotation = Q; }
    void SetScale3D(const FVector& V) { Scale3D = V; }

    // This transform taken on into Parent's space (see the header).
    FTransform operator*(const FTransform& Parent) const
    {
        return FTransform(Parent.Rotation * Rotation, Parent.TransformPosition(Translation), Scale3D * Parent.Scale3D);
    }

    // Exact for uniform scale; a zero scale component inverts to zero.
    FTransform Inverse() const;
    // This transform seen from Other's space: the T with T * Other == this.
    FTransform GetRelativeTransform(const FTransform& Other) const;

    FVector TransformPosition(const FVector& V) const { return Rotation.RotateVector(Scale3D * V) + Translation; }
    FVector TransformPositionNoScale(const FVector& V) const { return Rotation.RotateVector(V) + Translation; }
    FVector TransformVector(const FVector& V) const { return Rotation.RotateVector(Scale3D * V); }
    FVector TransformVectorNoScale(const FVector& V) const { return Rotation.RotateVector(V); }
    FVector InverseTransformPosition(const FVector& V) const;
    FVector InverseTransformPositionNoScale(const FVector& V) const { return Rotation.UnrotateVector(V - Translation); }
    FVector InverseTransformVector(const FVector& V) const;
    FVector InverseTransformVectorNoScale(const FVector& V) const { return Rotation.UnrotateVector(V); }
    FQuat TransformRotation(const FQuat& Q) const { return Rotation * Q; }
    FQuat InverseTransformRotation(const FQuat& Q) const { return Rotation.Inverse() * Q; }

    FVector GetForwardVector() const { return Rotation.GetAxisX(); }
    FVector GetRightVector() const { return Rotation.GetAxisY(); }
    FVector GetUpVector() const { return Rotation.GetAxisZ(); }

    bool Equals(const FTransform& Other, double Tolerance = 1e-4) const
    {
        return Translation.Equals(Other.Translation, Tolerance) && Rotation.Equals(Other.Rotation, Tolerance) &&
               Scale3D.Equals(Other.Scale3D, Tolerance);
    }

private:
    FQuat Rotation;
    FVector Translation;
    FVector Scale3D = FVector::OneVector;
};

inline const FTransform FTransform::Identity{};
