#include "Platform/Physics/ShapeComponent.h"

#include "Platform/Physics/WorldCollision.h"
#include "Platform/World/World.h"

#include <algorithm>
#include <cmath>

UShapeComponent::UShapeComponent()
{
    // A shape is for collision, not for the picture.
    SetHiddenInGame(true);
}

void UShapeComponent::UpdateBodyShape()
{
    if (!IsRegistered())
    {
        return;
    }
    if (UWorld* World = GetWorld())
    {
        World->GetWorldCollision().RefreshShape(*this);
    }
}

void UBoxComponent::SetBoxExtent(const FVector& InBoxExtent)
{
    BoxExtent = {std::max(InBoxExtent.X, 0.0), std::max(InBoxExtent.Y, 0.0), std::max(InBoxExtent.Z, 0.0)};
    MarkBoundsDirty();
    UpdateBodyShape();
}

FVector UBoxComponent::GetScaledBoxExtent() const
{
    const FVector Scale = GetComponentScale();
    return {BoxExtent.X * std::fabs(Scale.X), BoxExtent.Y * std::fabs(Scale.Y), BoxExtent.Z * std::fabs(Scale.Z)};
}

FBoxSphereBounds UBoxComponent::CalcBounds(const FTransform& LocalToWorld) const
{
    return FBoxSphereBounds(FBox(-BoxExtent, BoxExtent)).TransformBy(LocalToWorld);
}

void USphereComponent::SetSphereRadius(double InSphereRadius)
{
    SphereRadius = std::max(InSphereRadius, 0.0);
    MarkBoundsDirty();
    UpdateBodyShape();
}

double USphereComponent::GetScaledSphereRadius() const
{
    const FVector Scale = GetComponentScale();
    return SphereRadius * std::min({std::fabs(Scale.X), std::fabs(Scale.Y), std::fabs(Scale.Z)});
}

FBoxSphereBounds USphereComponent::CalcBounds(const FTransform& LocalToWorld) const
{
    const FVector Extent(SphereRadius, SphereRadius, SphereRadius);
    return FBoxSphereBounds(FBox(-Extent, Extent)).TransformBy(LocalToWorld);
}

void UCapsuleComponent::SetCapsuleSize(double InRadius, double InHalfHeight)
{
    CapsuleRadius = std::max(InRadius, 0.0);
    CapsuleHalfHeight = std::max(InHalfHeight, CapsuleRadius);
    MarkBoundsDirty();
    UpdateBodyShape();
}

double UCapsuleComponent::GetScaledCapsuleRadius() const
{
    const FVector Scale = GetComponentScale();
    return CapsuleRadius * std::min(std::fabs(Scale.X), std::fabs(Scale.Y));
}

double UCapsuleComponent::GetScaledCapsuleHalfHeight() const
{
    return std::max(CapsuleHalfHeight * std::fabs(GetComponentScale().Z), GetScaledCapsuleRadius());
}

FBoxSphereBounds UCapsuleComponent::CalcBounds(const FTransform& LocalToWorld) const
{
    const FVector Extent(CapsuleRadius, CapsuleRadius, CapsuleHalfHeight);
    return FBoxSphereBounds(FBox(-Extent, Extent)).TransformBy(LocalToWorld);
}
