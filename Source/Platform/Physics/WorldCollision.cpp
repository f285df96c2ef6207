// The world's collision: the scene kept in step with the world's primitives, and the world's
// queries, each one a filter over that scene.

#include "Platform/Physics/WorldCollision.h"

#include "Platform/Assets/StaticMesh.h"
#include "Platform/Physics/HeightfieldComponent.h"
#include "Platform/Physics/HitResult.h"
#include "Platform/Physics/ShapeComponent.h"
#include "Platform/World/Actor.h"
#include "Platform/World/PrimitiveComponent.h"
#include "Platform/World/StaticMeshComponent.h"
#include "Platform/World/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// The body shape a primitive stands for, at its world scale; false for one without a shape.
bool BodyShapeOf(const UPrimitiveComponent& Primitive, FCollisionBodyShape& OutShape)
{
    if (const auto* Shape = Cast<UShapeComponent>(&Primitive))
    {
        OutShape = Shape->GetBodyShape();
        return true;
    }
    if (const auto* Field = Cast<UHeightfieldComponent>(&Primitive))
    {
        if (!Field->GetHeightfield() || !Field->GetHeightfield()->IsValid())
        {
            return false;
        }
        OutShape = FCollisionBodyShape::MakeHeightfield(Field->GetHeightfield());
        return true;
    }
    if (const auto* MeshComponent = Cast<UStaticMeshComponent>(&Primitive))
    {
        // A static mesh's simple collision: the hull of its vertices (reduced when they are many).
        const UStaticMesh* Mesh = MeshComponent->GetStaticMesh();
        if (Mesh == nullptr || Mesh->Vertices.empty())
        {
            return false;
        }
        const FVector Scale = Primitive.GetComponentScale();
        std::vector<FVector> Points;
        Points.reserve(Mesh->Vertices.size());
        for (const FStaticMeshVertex& Vertex : Mesh->Vertices)
        {
            Points.push_back(FVector(Vertex.Position[0], Vertex.Position[1], Vertex.Position[2]) * Scale);
        }
        OutShape = FCollisionBodyShape::MakeConvex(std::move(Points));
        return true;
    }
    return false;
}

FCollisionBody BodyOf(UPrimitiveComponent& Primitive, FCollisionBodyShape Shape)
{
    FCollisionBody Body;
    Body.Shape = std::move(Shape);
    const FTransform& Where = Primitive.GetComponentTransform();
    Body.Location = Where.GetLocation();
    Body.Rotation = Where.GetRotation();
    Body.CollisionEnabled = Primitive.IsCollisionEnabled() ? Primitive.GetCollisionEnabled() : ECollisionEnabled::NoCollision;
    Body.ObjectType = Primitive.GetCollisionObjectType();
    Body.Responses = Primitive.GetCollisionResponseToChannels();
    Body.Actor = Primitive.GetOwner();
    Body.Component = &Primitive;
    Body.ActorKey = Primitive.GetOwner();
    Body.ComponentKey = &Primitive;
    return Body;
}
} // namespace

FWorldCollision::FWorldCollision(UWorld& InWorld) : World(InWorld)
{
    World.AddSceneListener(this);
}

FWorldCollision::~FWorldCollision()
{
    World.RemoveSceneListener(this);
}

const FCollisionScene& FWorldCollision::GetScene() const
{
    Flush();
    return Scene;
}

FCollisionScene& FWorldCollision::GetMutableScene()
{
    Flush();
    return Scene;
}

FCollisionBodyId FWorldCollision::FindBody(const UPrimitiveComponent& Primitive) const
{
    const auto Found = Entries.find(const_cast<UPrimitiveComponent*>(&Primitive));
    return Found == Entries.end() ? InvalidCollisionBodyId : Found->second.Body;
}

void FWorldCollision::AddBodyFor(UPrimitiveComponent& Primitive)
{
    FCollisionBodyShape Shape;
    FEntry Entry;
    if (BodyShapeOf(Primitive, Shape))
    {
        Entry.Body = Scene.AddBody(BodyOf(Primitive, std::move(Shape)));
        Entry.Scale = Primitive.GetComponentScale();
    }
    Entries[&Primitive] = Entry;
}

void FWorldCollision::RefreshShape(UPrimitiveComponent& Primitive)
{
    const auto Found = Entries.find(&Primitive);
    if (Found == Entries.end())
    {
        return;
    }
    Scene.RemoveBody(Found->second.Body);
    std::erase(Moved, &Primitive);
    AddBodyFor(Primitive);
}

void FWorldCollision::OnPrimitiveRegistered(UPrimitiveComponent& Primitive)
{
    AddBodyFor(Primitive);
}

void FWorldCollision::OnPrimitiveUnregistered(UPrimitiveComponent& Primitive)
{
    const auto Found = Entries.find(&Primitive);
    if (Found == Entries.end())
    {
        return;
    }
    Scene.RemoveBody(Found->second.Body);
    Entries.erase(Found);
    std::erase(Moved, &Primitive);
}

void FWorldCollision::OnPrimitiveTransformChanged(UPrimitiveComponent& Primitive)
{
    const auto Found = Entries.find(&Primitive);
    if (Found != Entries.end() && !Found->second.bMoved)
    {
        Found->second.bMoved = true;
        Moved.push_back(&Primitive);
    }
}

void FWorldCollision::OnPrimitiveCollisionChanged(UPrimitiveComponent& Primitive)
{
    const auto Found = Entries.find(&Primitive);
    if (Found == Entries.end())
    {
        return;
    }
    if (Found->second.Body == InvalidCollisionBodyId)
    {
        RefreshShape(Primitive);
        return;
    }
    Scene.SetBodyCollision(Found->second.Body,
                           Primitive.IsCollisionEnabled() ? Primitive.GetCollisionEnabled() : ECollisionEnabled::NoCollision,
                           Primitive.GetCollisionObjectType(), Primitive.GetCollisionResponseToChannels());
}

void FWorldCollision::Flush() const
{
    // Reading a transform re-arms its change call, so a body moved again is marked again.
    for (size_t Index = 0; Index < Moved.size(); ++Index)
    {
        UPrimitiveComponent* Primitive = Moved[Index];
        auto Found = Entries.find(Primitive);
        if (Found == Entries.end())
        {
            continue;
        }
        Found->second.bMoved = false;
        const FTransform& Where = Primitive->GetComponentTransform();
        if (!Where.GetScale3D().Equals(Found->second.Scale, 1e-9))
        {
            const_cast<FWorldCollision*>(this)->RefreshShape(*Primitive);
            continue;
        }
        Scene.SetBodyPose(Found->second.Body, Where.GetLocation(), Where.GetRotation());
    }
    Moved.clear();
}

// ----- The world's side

void UWorld::FWorldCollisionDeleter::operator()(FWorldCollision* Collision) const
{
    delete Collision;
}

FWorldCollision& UWorld::GetWorldCollision() const
{
    if (!Collision)
    {
        Collision.reset(new FWorldCollision(*const_cast<UWorld*>(this)));
    }
    return *Collision;
}

const FCollisionScene& UWorld::GetCollisionScene() const
{
    return GetWorldCollision().GetScene();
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

bool UWorld::SweepSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rot,
                                  ECollisionChannel TraceChannel, const FCollisionShape& Shape, const FCollisionQueryParams& Params,
                                  const FCollisionResponseParams& ResponseParam) const
{
    return GetCollisionScene().Sweep(OutHit, Start, End, Rot, Shape, FCollisionQueryFilter::ByChannel(TraceChannel, ResponseParam),
                                     Params);
}

bool UWorld::SweepSingleByObjectType(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rot,
                                     const FCollisionObjectQueryParams& ObjectQueryParams, const FCollisionShape& Shape,
                                     const FCollisionQueryParams& Params) const
{
    return GetCollisionScene().Sweep(OutHit, Start, End, Rot, Shape, FCollisionQueryFilter::ByObjectType(ObjectQueryParams), Params);
}

bool UWorld::OverlapMultiByChannel(std::vector<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot,
                                   ECollisionChannel TraceChannel, const FCollisionShape& Shape, const FCollisionQueryParams& Params,
                                   const FCollisionResponseParams& ResponseParam) const
{
    return GetCollisionScene().Overlap(&OutOverlaps, Pos, Rot, Shape, FCollisionQueryFilter::ByChannel(TraceChannel, ResponseParam),
                                       Params);
}

bool UWorld::OverlapBlockingTestByChannel(const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel,
                                          const FCollisionShape& Shape, const FCollisionQueryParams& Params,
                                          const FCollisionResponseParams& ResponseParam) const
{
    return GetCollisionScene().Overlap(nullptr, Pos, Rot, Shape, FCollisionQueryFilter::ByChannel(TraceChannel, ResponseParam), Params);
}
