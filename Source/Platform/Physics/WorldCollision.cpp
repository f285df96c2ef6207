// The world's collision queries: each one a filter over the world's collision scene.

#include "Platform/Physics/CollisionScene.h"
#include "Platform/Physics/HitResult.h"
#include "Platform/World/World.h"

void UWorld::FCollisionSceneDeleter::operator()(FCollisionScene* Scene) const
{
    delete Scene;
}

FCollisionScene& UWorld::GetCollisionScene() const
{
    if (!CollisionScene)
    {
        CollisionScene.reset(new FCollisionScene());
    }
    return *CollisionScene;
}

bool UWorld::LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
                                      const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParam) const
{
    return GetCollisionScene().LineTrace(OutHit, Start, End, FCollisionQueryFilter::ByChannel(TraceChannel, ResponseParam), Params);
}

bool UWorld::LineTraceSingleByObjectType(FHitResult& OutHit, const FVector& Start, const FVector& End,
                                         const FCollisionObjectQueryParams& ObjectQueryParams,
                                         const FCollisionQueryParams& Params) const
{
    return GetCollisionScene().LineTrace(OutHit, Start, End, FCollisionQueryFilter::ByObjectType(ObjectQueryParams), Params);
}

bool UWorld::SweepSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, const FRotator& Rot,
                                  ECollisionChannel TraceChannel, const FCollisionShape& Shape, const FCollisionQueryParams& Params,
                                  const FCollisionResponseParams& ResponseParam) const
{
    return GetCollisionScene().Sweep(OutHit, Start, End, Rot, Shape, FCollisionQueryFilter::ByChannel(TraceChannel, ResponseParam),
                                     Params);
}

bool UWorld::SweepSingleByObjectType(FHitResult& OutHit, const FVector& Start, const FVector& End, const FRotator& Rot,
                                     const FCollisionObjectQueryParams& ObjectQueryParams, const FCollisionShape& Shape,
                                     const FCollisionQueryParams& Params) const
{
    return GetCollisionScene().Sweep(OutHit, Start, End, Rot, Shape, FCollisionQueryFilter::ByObjectType(ObjectQueryParams), Params);
}

bool UWorld::OverlapMultiByChannel(std::vector<FOverlapResult>& OutOverlaps, const FVector& Pos, const FRotator& Rot,
                                   ECollisionChannel TraceChannel, const FCollisionShape& Shape, const FCollisionQueryParams& Params,
                                   const FCollisionResponseParams& ResponseParam) const
{
    return GetCollisionScene().Overlap(&OutOverlaps, Pos, Rot, Shape, FCollisionQueryFilter::ByChannel(TraceChannel, ResponseParam),
                                       Params);
}

bool UWorld::OverlapBlockingTestByChannel(const FVector& Pos, const FRotator& Rot, ECollisionChannel TraceChannel,
                                          const FCollisionShape& Shape, const FCollisionQueryParams& Params,
                                          const FCollisionResponseParams& ResponseParam) const
{
    return GetCollisionScene().Overlap(nullptr, Pos, Rot, Shape, FCollisionQueryFilter::ByChannel(TraceChannel, ResponseParam), Params);
}
