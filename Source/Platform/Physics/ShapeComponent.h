#pragma once

// Collision-only primitives: a box, a sphere or an upright capsule around the component's origin,
// sized in its own units and scaled with the component (a box by each axis, a sphere by its smallest
// axis, a capsule's radius by the smaller of X and Y and its half height by Z). Registering one with
// a world gives it a collision body; changing its size reshapes the body at once.
//
//   UBoxComponent* Body = CreateDefaultSubobject<UBoxComponent>("Colision");
//   Body->SetBoxExtent({120, 120, 40});
//   Body->SetCollisionProfileName(UCollisionProfile::Pawn_ProfileName);

#include "Platform/Physics/CollisionScene.h"
#include "Platform/Physics/CollisionShape.h"
#include "Platform/World/PrimitiveComponent.h"

class UShapeComponent : public UPrimitiveComponent
{
    VL_OBJECT_BODY(UShapeComponent, UPrimitiveComponent)
public:
    UShapeComponent();

    // The query shape at the component's world scale, for sweeps of this component.
    virtual FCollisionShape GetCollisionShape() const = 0;
    // The body shape at the component's world scale.
    virtual FCollisionBodyShape GetBodyShape() const = 0;

protected:
    // Reshapes the body in the world's collision scene after a size change.
    void UpdateBodyShape();
};

class UBoxComponent : public UShapeComponent
{
    VL_OBJECT_BODY(UBoxComponent, UShapeComponent)
public:
    UBoxComponent() = default;

    void SetBoxExtent(const FVector& InBoxExtent);
    FVector GetUnscaledBoxExtent() const { return BoxExtent; }
    FVector GetScaledBoxExtent() const;

    FCollisionShape GetCollisionShape() const override { return FCollisionShape::MakeBox(GetScaledBoxExtent()); }
    FCollisionBodyShape GetBodyShape() const override { return FCollisionBodyShape::MakeBox(GetScaledBoxExtent()); }
    FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;

private:
    // Half extent, cm.
    FVector BoxExtent{32.0, 32.0, 32.0};
};

class USphereComponent : public UShapeComponent
{
    VL_OBJECT_BODY(USphereComponent, UShapeComponent)
public:
    USphereComponent() = default;

    void SetSphereRadius(double InSphereRadius);
    double GetUnscaledSphereRadius() const { return SphereRadius; }
    double GetScaledSphereRadius() const;

    FCollisionShape GetCollisionShape() const override { return FCollisionShape::MakeSphere(GetScaledSphereRadius()); }
    FCollisionBodyShape GetBodyShape() const override { return FCollisionBodyShape::MakeSphere(GetScaledSphereRadius()); }
    FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;

private:
    double SphereRadius = 32.0;
};

class UCapsuleComponent : public UShapeComponent
{
    VL_OBJECT_BODY(UCapsuleComponent, UShapeComponent)
public:
    UCapsuleComponent() = default;

    // The half height counts the caps; it is raised to the radius when shorter.
    void SetCapsuleSize(double InRadius, double InHalfHeight);
    void InitCapsuleSize(double InRadius, double InHalfHeight) { SetCapsuleSize(InRadius, InHalfHeight); }
    void SetCapsuleRadius(double InRadius) { SetCapsuleSize(InRadius, CapsuleHalfHeight); }
    void SetCapsuleHalfHeight(double InHalfHeight) { SetCapsuleSize(CapsuleRadius, InHalfHeight); }
    double GetUnscaledCapsuleRadius() const { return CapsuleRadius; }
    double GetUnscaledCapsuleHalfHeight() const { return CapsuleHalfHeight; }
    double GetScaledCapsuleRadius() const;
    double GetScaledCapsuleHalfHeight() const;

    FCollisionShape GetCollisionShape() const override
    {
        return FCollisionShape::MakeCapsule(GetScaledCapsuleRadius(), GetScaledCapsuleHalfHeight());
    }
    FCollisionBodyShape GetBodyShape() const override
    {
        return FCollisionBodyShape::MakeCapsule(GetScaledCapsuleRadius(), GetScaledCapsuleHalfHeight());
    }
    FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;

private:
    double CapsuleRadius = 22.0;
    double CapsuleHalfHeight = 44.0;
};
