#pragma once

// FCollisionScene: the bodies of one world and the queries against them (line traces, shape sweeps,
// overlaps). It is the seam to the collision library: nothing outside Platform/Physics sees the
// library's types.
//
// Life of a body: whoever owns the shape (a primitive component, through the world's registration)
// adds it, moves it with SetBodyPose whenever its transform changes (queries see the new pose at
// once) and removes it before it goes away. The scene keeps no pointer to the owner beyond the weak
// handles it copies into hit results and the addresses it compares with ignore lists.
//
//   FCollisionScene Scene;
//   FCollisionBody Floor;
//   Floor.Shape = FCollisionBodyShape::MakeBox({500, 500, 10});
//   Floor.Location = {0, 0, -10};
//   const FCollisionBodyId Id = Scene.AddBody(Floor);
//   FHitResult Hit;
//   Scene.LineTrace(Hit, {0, 0, 100}, {0, 0, -100}, FCollisionQueryFilter::ByChannel(ECC_Visibility), {});
//
// Costs: a trace or sweep walks the broad phase's tree, then tests the few bodies whose bounds the
// path crosses; a sweep also tests its start pose for bodies it begins inside. Game thread only.

#include "Platform/Core/Object.h"
#include "Platform/Core/Vector.h"
#include "Platform/Physics/CollisionQueryParams.h"
#include "Platform/Physics/CollisionShape.h"
#include "Platform/Physics/CollisionTypes.h"
#include "Platform/Physics/Heightfield.h"
#include "Platform/World/Quat.h"

#include <cstdint>
#include <memory>
#include <vector>

class AActor;
class UPrimitiveComponent;
struct FHitResult;
struct FOverlapResult;

// The shape of a body in its own frame, world-sized (scale already applied).
struct FCollisionBodyShape
{
    enum class EKind : uint8_t
    {
        Box,
        Sphere,
        // Upright along the body's Z axis.
        Capsule,
        // The hull of Points.
        Convex,
        Heightfield,
    };

    EKind Kind = EKind::Box;
    // Box half extent; sphere radius in X; capsule radius in X and half height in Z.
    FVector Size = FVector::ZeroVector;
    std::vector<FVector> Points;
    std::shared_ptr<const FHeightfield> Field;

    static FCollisionBodyShape MakeBox(const FVector& HalfExtent) { return {EKind::Box, HalfExtent, {}, {}}; }
    static FCollisionBodyShape MakeSphere(double Radius) { return {EKind::Sphere, {Radius, 0, 0}, {}, {}}; }
    static FCollisionBodyShape MakeCapsule(double Radius, double HalfHeight)
    {
        return {EKind::Capsule, {Radius, 0, HalfHeight < Radius ? Radius : HalfHeight}, {}, {}};
    }
    static FCollisionBodyShape MakeConvex(std::vector<FVector> Points) { return {EKind::Convex, {}, std::move(Points), {}}; }
    static FCollisionBodyShape MakeHeightfield(std::shared_ptr<const FHeightfield> Field)
    {
        return {EKind::Heightfield, {}, {}, std::move(Field)};
    }
    static FCollisionBodyShape FromQueryShape(const FCollisionShape& Shape);
};

struct FCollisionBody
{
    FCollisionBodyShape Shape;
    FVector Location = FVector::ZeroVector;
    FQuat Rotation = FQuat::Identity;
    ECollisionEnabled CollisionEnabled = ECollisionEnabled::QueryAndPhysics;
    ECollisionChannel ObjectType = ECC_WorldStatic;
    FCollisionResponseContainer Responses;
    // Who the body belongs to: copied into hit results, compared with ignore lists.
    TWeakObjectPtr<AActor> Actor;
    TWeakObjectPtr<UPrimitiveComponent> Component;
    const AActor* ActorKey = nullptr;
    const UPrimitiveComponent* ComponentKey = nullptr;
};

using FCollisionBodyId = int32_t;
inline constexpr FCollisionBodyId InvalidCollisionBodyId = 0;

// Which bodies a query meets and how they answer it.
struct FCollisionQueryFilter
{
    // By channel: a body answers with the weaker of its response to Channel and the querier's
    // response to the body's object type. By object type: a body of one of ObjectTypes blocks.
    bool bByObjectType = false;
    ECollisionChannel Channel = ECC_Visibility;
    FCollisionResponseContainer QuerierResponses;
    FCollisionObjectQueryParams ObjectTypes;

    static FCollisionQueryFilter ByChannel(ECollisionChannel Channel,
                                           const FCollisionResponseParams& Responses = FCollisionResponseParams::DefaultResponseParam)
    {
        FCollisionQueryFilter Filter;
        Filter.Channel = Channel;
        Filter.QuerierResponses = Responses.CollisionResponse;
        return Filter;
    }
    static FCollisionQueryFilter ByObjectType(const FCollisionObjectQueryParams& ObjectTypes)
    {
        FCollisionQueryFilter Filter;
        Filter.bByObjectType = true;
        Filter.ObjectTypes = ObjectTypes;
        return Filter;
    }

    ECollisionResponse ResponseOf(const FCollisionBody& Body) const;
};

class FCollisionScene
{
public:
    FCollisionScene();
    ~FCollisionScene();
    FCollisionScene(const FCollisionScene&) = delete;
    FCollisionScene& operator=(const FCollisionScene&) = delete;

    // A body in the scene; InvalidCollisionBodyId when its shape cannot be made (a heightfield that
    // is not valid, a convex hull of no points).
    FCollisionBodyId AddBody(const FCollisionBody& Body);
    void RemoveBody(FCollisionBodyId Id);
    void SetBodyPose(FCollisionBodyId Id, const FVector& Location, const FQuat& Rotation);
    // Object type, responses and whether queries see the body; the shape and pose stay.
    void SetBodyCollision(FCollisionBodyId Id, ECollisionEnabled Enabled, ECollisionChannel ObjectType,
                          const FCollisionResponseContainer& Responses);
    // A new shape for the body (a component changed its extent); false when it cannot be made, and
    // the old shape stays.
    bool SetBodyShape(FCollisionBodyId Id, const FCollisionBodyShape& Shape);
    // The body's description, or null for an unknown id.
    const FCollisionBody* FindBody(FCollisionBodyId Id) const;
    int32_t NumBodies() const;

    // The first blocking body along the segment. A start inside a convex body is a hit at time 0
    // with bStartPenetrating. True on a blocking hit.
    bool LineTrace(FHitResult& OutHit, const FVector& Start, const FVector& End, const FCollisionQueryFilter& Filter,
                   const FCollisionQueryParams& Params) const;
    // The first blocking body the shape meets moving from Start to End at Rotation. The hit's
    // Location stands a hair (0.1 cm) short of the contact, so a shape moved there is free. A body
    // the shape starts inside (deeper than 0.05 cm) is a hit at time 0 with bStartPenetrating, its
    // Normal the way out. Contacts the shape only grazes or moves away from do not block. A line or
    // zero-size shape is a line trace.
    bool Sweep(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rotation,
               const FCollisionShape& Shape, const FCollisionQueryFilter& Filter, const FCollisionQueryParams& Params) const;
    // The bodies the shape overlaps at a pose (one entry per body, blocking or overlapping);
    // OutOverlaps may be null. True when one of them blocks.
    bool Overlap(std::vector<FOverlapResult>* OutOverlaps, const FVector& Location, const FQuat& Rotation,
                 const FCollisionShape& Shape, const FCollisionQueryFilter& Filter, const FCollisionQueryParams& Params) const;

    // How far a shape at a pose reaches into the blocking bodies around it: the deepest penetration
    // and the direction out of it. False when it is free.
    bool FindPenetration(const FVector& Location, const FQuat& Rotation, const FCollisionShape& Shape,
                         const FCollisionQueryFilter& Filter, const FCollisionQueryParams& Params, FVector& OutNormal,
                         double& OutDepth) const;

    struct FImpl;

private:
    std::unique_ptr<FImpl> Impl;
};
