#include "Platform/World/Transform.h"

namespace
{
double SafeReciprocal(double Value)
{
    return Value == 0.0 ? 0.0 : 1.0 / Value;
}

FVector SafeReciprocal(const FVector& V)
{
    return {SafeReciprocal(V.X), SafeReciprocal(V.Y), SafeReciprocal(V.Z)};
}
} // namespace

FTransform FTransform::Inverse() const
{
    const FQuat InverseRotation = Rotation.Inverse();
    const FVector InverseScale = SafeReciprocal(Scale3D);
    return FTransform(InverseRotation, InverseRotation.RotateVector(-Translation) * InverseScale, InverseScale);
}

FTransform FTransform::GetRelativeTransform(const FTransform& Other) const
{
    const FVector InverseScale = SafeReciprocal(Other.Scale3D);
    return FTransform(Other.Rotation.Inverse() * Rotation, Other.InverseTransformPosition(Translation),
                      Scale3D * InverseScale);
}

FVector FTransform::InverseTransformPosition(const FVector& V) const
{
    return Rotation.UnrotateVector(V - Translation) * SafeReciprocal(Scale3D);
}

FVector FTransform::InverseTransformVector(const FVector& V) const
{
    return Rotation.UnrotateVector(V) * SafeReciprocal(Scale3D);
}
