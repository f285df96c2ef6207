#include "Platform/Physics/ComponentSweep.h"

#include "Platform/Physics/CollisionScene.h"
#include "Platform/Physics/HitResult.h"
#include "Platform/Physics/ShapeComponent.h"
#include "Platform/World/Actor.h"
#include "Platform/World/World.h"

namespace
{
// Bodies a move may start inside and leave, each passed in turn.
constexpr int32_t MaxPassedBodies = 4;

// Where a swept move of Component from its place toward NewLocation stops; OutHit gets the hit.
FVector SweptEnd(const UShapeComponent& Shape, UWorld& World, const FVector& NewLocation, const FQuat& NewRotation, FHitResult& OutHit)
{
    const FVector Start = Shape.GetComponentLocation();
    const FVector Delta = NewLocation - Start;
    FCollisionQueryParams Params(FName("MoveComponent"), false, Shape.GetOwner());
    Params.AddIgnoredComponent(&Shape);
    const FCollisionQueryFilter Filter =
        FCollisionQueryFilter::ByChannel(Shape.GetCollisionObjectType(), FCollisionResponseParams(Shape.GetCollisionResponseToChannels()));
    const FCollisionShape QueryShape = Shape.GetCollisionShape();
    for (int32_t Passed = 0;; ++Passed)
    {
        if (!World.GetCollisionScene().Sweep(OutHit, Start, NewLocation, NewRotation, QueryShape, Filter, Params))
        {
            return NewLocation;
        }
        if (!OutHit.bStartPenetrating)
        {
            return OutHit.Location;
        }
        UPrimitiveComponent* Inside = OutHit.GetComponent();
        if (Delta.Dot(OutHit.Normal) <= 0.0 || Inside == nullptr || Passed >= MaxPassedBodies)
        {
            // Pressing further into what it is inside: it stays.
            return Start;
        }
        // Leaving the body it starts in: pass it and look again for what lies beyond.
        Params.AddIgnoredComponent(Inside);
    }
}

bool Move(USceneComponent& Component, const FVector& NewLocation, const FQuat& NewQuat, const FRotator* NewRotator, bool bSweep,
          FHitResult* OutHit)
{
    const FVector Start = Component.GetComponentLocation();
    const FQuat StartQuat = Component.GetComponentQuat();
    FHitResult Hit(Start, NewLocation);
    FVector End = NewLocation;
    const auto* Shape = Cast<UShapeComponent>(&Component);
    UWorld* World = Component.GetWorld();
    if (bSweep && Shape != nullptr && World != nullptr && Shape->IsRegistered() && Shape->IsQueryCollisionEnabled() &&
        !(NewLocation - Start).IsNearlyZero(1e-6))
    {
        End = SweptEnd(*Shape, *World, NewLocation, NewQuat, Hit);
    }
    if (NewRotator != nullptr)
    {
        Component.SetWorldLocationAndRotation(End, *NewRotator);
    }
    else
    {
        Component.SetWorldLocation(End);
        Component.SetWorldRotation(NewQuat);
    }
    if (OutHit != nullptr)
    {
        *OutHit = Hit;
    }
    return End != Start || !StartQuat.Equals(NewQuat, 0.0);
}
} // namespace

bool VlComponentSweep::MoveTo(USceneComponent& Component, const FVector& NewLocation, const FQuat& NewRotation, bool bSweep,
                              FHitResult* OutHit)
{
    return Move(Component, NewLocation, NewRotation, nullptr, bSweep, OutHit);
}

void USceneComponent::SetWorldLocation(const FVector& NewLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType)
{
    const FRotator Rotation = GetComponentRotation();
    Move(*this, NewLocation, GetComponentQuat(), &Rotation, bSweep, OutSweepHitResult);
}

void USceneComponent::SetWorldLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep,
                                                  FHitResult* OutSweepHitResult, ETeleportType)
{
    Move(*this, NewLocation, FQuat(NewRotation), &NewRotation, bSweep, OutSweepHitResult);
}

void USceneComponent::SetWorldLocationAndRotation(const FVector& NewLocation, const FQuat& NewRotation, bool bSweep,
                                                  FHitResult* OutSweepHitResult, ETeleportType)
{
    Move(*this, NewLocation, NewRotation, nullptr, bSweep, OutSweepHitResult);
}

void USceneComponent::AddWorldOffset(const FVector& Delta, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
    SetWorldLocation(GetComponentLocation() + Delta, bSweep, OutSweepHitResult, Teleport);
}

bool AActor::SetActorLocation(const FVector& NewLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
    return SetActorLocationAndRotation(NewLocation, GetActorRotation(), bSweep, OutSweepHitResult, Teleport);
}

bool AActor::SetActorLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep,
                                         FHitResult* OutSweepHitResult, ETeleportType)
{
    if (USceneComponent* Root = GetRootComponent())
    {
        return Move(*Root, NewLocation, FQuat(NewRotation), &NewRotation, bSweep, OutSweepHitResult);
    }
    SetActorLocationAndRotation(NewLocation, NewRotation);
    if (OutSweepHitResult != nullptr)
    {
        *OutSweepHitResult = FHitResult(NewLocation, NewLocation);
    }
    return true;
}

bool AActor::SetActorLocationAndRotation(const FVector& NewLocation, const FQuat& NewRotation, bool bSweep,
                                         FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
    if (USceneComponent* Root = GetRootComponent())
    {
        return Move(*Root, NewLocation, NewRotation, nullptr, bSweep, OutSweepHitResult);
    }
    return SetActorLocationAndRotation(NewLocation, NewRotation.Rotator(), bSweep, OutSweepHitResult, Teleport);
}
