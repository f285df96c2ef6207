#include "Platform/Physics/CollisionScene.h"

#include "Platform/Physics/HitResult.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btShapeHull.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

namespace
{
// How far a swept shape stops short of what it hits, so that a shape moved to the hit is free.
constexpr double SweepPullbackCm = 0.1;
// Depth below which a start pose counts as touching, not inside: resting bodies stay free to slide.
constexpr double PenetrationToleranceCm = 0.05;
// A contact blocks a sweep only when the move goes into it by more than this (cosine).
constexpr double GrazeCosine = 1e-4;
// Collision margin of the shapes made here: small next to centimetre-sized features.
constexpr btScalar ShapeMarginCm = 0.04f;
// Hulls of more points than this are reduced.
constexpr size_t MaxHullPoints = 64;

btVector3 ToBt(const FVector& V)
{
    return {static_cast<btScalar>(V.X), static_cast<btScalar>(V.Y), static_cast<btScalar>(V.Z)};
}

FVector FromBt(const btVector3& V)
{
    return {V.x(), V.y(), V.z()};
}

btQuaternion ToBt(const FQuat& Q)
{
    return {static_cast<btScalar>(Q.X), static_cast<btScalar>(Q.Y), static_cast<btScalar>(Q.Z), static_cast<btScalar>(Q.W)};
}

btTransform ToBtTransform(const FVector& Location, const FQuat& Rotation)
{
    return btTransform(ToBt(Rotation.GetNormalized()), ToBt(Location));
}

// The query shape as a convex the library can sweep; null for a line.
std::unique_ptr<btConvexShape> MakeQueryShape(const FCollisionShape& Shape)
{
    std::unique_ptr<btConvexShape> Result;
    switch (Shape.ShapeType)
    {
    case ECollisionShape::Box:
        Result = std::make_unique<btBoxShape>(ToBt(Shape.GetBox()));
        break;
    case ECollisionShape::Sphere:
        Result = std::make_unique<btSphereShape>(static_cast<btScalar>(Shape.GetSphereRadius()));
        break;
    case ECollisionShape::Capsule:
        Result = std::make_unique<btCapsuleShapeZ>(
            static_cast<btScalar>(Shape.GetCapsuleRadius()),
            static_cast<btScalar>(2.0 * (Shape.GetCapsuleHalfHeight() - Shape.GetCapsuleRadius())));
        break;
    case ECollisionShape::Line:
        return nullptr;
    }
    if (Shape.IsBox())
    {
        const FVector Half = Shape.GetBox();
        Result->setMargin(std::min<btScalar>(ShapeMarginCm, static_cast<btScalar>(0.5 * std::min({Half.X, Half.Y, Half.Z}) + 1e-3)));
    }
    return Result;
}
} // namespace

struct FCollisionScene::FImpl
{
    struct FEntry
    {
        FCollisionBody Body;
        std::unique_ptr<btCollisionShape> Shape;
        std::unique_ptr<btCollisionObject> Object;
        // From the body's frame to the shape's frame (a heightfield's shape is centred on its bounds).
        btTransform ShapeOffset = btTransform::getIdentity();
        bool bInWorld = false;
    };

    btDefaultCollisionConfiguration Configuration;
    btCollisionDispatcher Dispatcher{&Configuration};
    btDbvtBroadphase Broadphase;
    btCollisionWorld World{&Dispatcher, &Broadphase, &Configuration};
    // Slot I holds body id I + 1; freed slots are reused.
    std::vector<std::unique_ptr<FEntry>> Entries;
    std::vector<int32_t> FreeSlots;
    int32_t Count = 0;

    FEntry* Find(FCollisionBodyId Id) const
    {
        if (Id <= 0 || Id > static_cast<int32_t>(Entries.size()))
        {
            return nullptr;
        }
        return Entries[Id - 1].get();
    }

    const FEntry* EntryOf(const btCollisionObject* Object) const
    {
        const int32_t Slot = Object ? Object->getUserIndex() : -1;
        if (Slot < 0 || Slot >= static_cast<int32_t>(Entries.size()))
        {
            return nullptr;
        }
        return Entries[Slot].get();
    }

    // Whether a query sees the body at all, and how it answers.
    ECollisionResponse Answer(const btCollisionObject* Object, const FCollisionQueryFilter& Filter,
                              const FCollisionQueryParams& Params) const
    {
        const FEntry* Entry = EntryOf(Object);
        if (Entry == nullptr || !CollisionEnabledHasQuery(Entry->Body.CollisionEnabled) ||
            Params.IsIgnored(Entry->Body.ActorKey) || Params.IsIgnored(Entry->Body.ComponentKey))
        {
            return ECR_Ignore;
        }
        return Filter.ResponseOf(Entry->Body);
    }

    static bool MakeShape(const FCollisionBodyShape& Source, std::unique_ptr<btCollisionShape>& OutShape,
                          btTransform& OutOffset)
    {
        OutOffset = btTransform::getIdentity();
        switch (Source.Kind)
        {
        case FCollisionBodyShape::EKind::Box:
        {
            const FVector Half(std::max(Source.Size.X, 0.01), std::max(Source.Size.Y, 0.01), std::max(Source.Size.Z, 0.01));
            auto Box = std::make_unique<btBoxShape>(ToBt(Half));
            Box->setMargin(std::min<btScalar>(ShapeMarginCm, static_cast<btScalar>(0.5 * std::min({Half.X, Half.Y, Half.Z}))));
            OutShape = std::move(Box);
            return true;
        }
        case FCollisionBodyShape::EKind::Sphere:
            OutShape = std::make_unique<btSphereShape>(static_cast<btScalar>(std::max(Source.Size.X, 0.01)));
            return true;
        case FCollisionBodyShape::EKind::Capsule:
        {
            const double Radius = std::max(Source.Size.X, 0.01);
            const double HalfHeight = std::max(Source.Size.Z, Radius);
            OutShape = std::make_unique<btCapsuleShapeZ>(static_cast<btScalar>(Radius),
                                                         static_cast<btScalar>(2.0 * (HalfHeight - Radius)));
            return true;
        }
        case FCollisionBodyShape::EKind::Convex:
        {
            if (Source.Points.empty())
            {
                return false;
            }
            auto Hull = std::make_unique<btConvexHullShape>();
            for (const FVector& Point : Source.Points)
            {
                Hull->addPoint(ToBt(Point), false);
            }
            Hull->recalcLocalAabb();
            Hull->setMargin(ShapeMarginCm);
            // A query costs a pass over the hull's points: a mesh's many vertices are cut down to
            // the few that span it.
            if (Source.Points.size() > MaxHullPoints)
            {
                btShapeHull Reduced(Hull.get());
                if (Reduced.buildHull(Hull->getMargin()) && Reduced.numVertices() > 3)
                {
                    auto Small = std::make_unique<btConvexHullShape>();
                    for (int32_t Index = 0; Index < Reduced.numVertices(); ++Index)
                    {
                        Small->addPoint(Reduced.getVertexPointer()[Index], false);
                    }
                    Small->recalcLocalAabb();
                    Small->setMargin(ShapeMarginCm);
                    Hull = std::move(Small);
                }
            }
            OutShape = std::move(Hull);
            return true;
        }
        case FCollisionBodyShape::EKind::Heightfield:
        {
            const FHeightfield* Field = Source.Field.get();
            if (Field == nullptr || !Field->IsValid())
            {
                return false;
            }
            const float MinHeight = Field->GetMinHeight();
            // A flat field still needs a little thickness for its bounds.
            const float MaxHeight = std::max(Field->GetMaxHeight(), MinHeight + 0.01f);
            auto Shape = std::make_unique<btHeightfieldTerrainShape>(Field->SamplesX, Field->SamplesY, Field->HeightsCm.data(),
                                                                     MinHeight, MaxHeight, 2, false);
            const btScalar Cell = static_cast<btScalar>(Field->CellSizeCm);
            Shape->setLocalScaling(btVector3(Cell, Cell, 1.0f));
            Shape->buildAccelerator();
            // The library centres the grid on its bounds; the body's origin is sample (0, 0) at height 0.
            OutOffset.setOrigin(btVector3(static_cast<btScalar>(0.5 * Field->GetExtentXCm()),
                                          static_cast<btScalar>(0.5 * Field->GetExtentYCm()),
                                          0.5f * (MinHeight + MaxHeight)));
            OutShape = std::move(Shape);
            return true;
        }
        }
        return false;
    }

    void PlaceObject(FEntry& Entry)
    {
        Entry.Object->setWorldTransform(ToBtTransform(Entry.Body.Location, Entry.Body.Rotation) * Entry.ShapeOffset);
        if (Entry.bInWorld)
        {
            World.updateSingleAabb(Entry.Object.get());
        }
    }

    // Every blocking body a convex at a pose reaches into deeper than the tolerance.
    struct FPenetration
    {
        const FEntry* Entry = nullptr;
        FVector Normal;
        double Depth = 0.0;
        FVector Point;
    };

    struct FContactCollector : btCollisionWorld::ContactResultCallback
    {
        const FImpl* Scene = nullptr;
        const btCollisionObject* Probe = nullptr;
        const FCollisionQueryFilter* Filter = nullptr;
        const FCollisionQueryParams* Params = nullptr;
        bool bBlockingOnly = true;
        std::vector<FPenetration> Found;

        bool needsCollision(btBroadphaseProxy* Proxy) const override
        {
            const ECollisionResponse Response =
                Scene->Answer(static_cast<const btCollisionObject*>(Proxy->m_clientObject), *Filter, *Params);
            return bBlockingOnly ? Response == ECR_Block : Response != ECR_Ignore;
        }

        btScalar addSingleResult(btManifoldPoint& Point, const btCollisionObjectWrapper* Wrap0, int, int,
                                 const btCollisionObjectWrapper* Wrap1, int, int) override
        {
            const bool bProbeIsFirst = Wrap0->getCollisionObject() == Probe;
            const btCollisionObject* Other = bProbeIsFirst ? Wrap1->getCollisionObject() : Wrap0->getCollisionObject();
            const double Depth = -Point.getDistance();
            if (Depth <= 0.0)
            {
                return 0;
            }
            // The library's normal points from the second body toward the first.
            const FVector Normal = FromBt(bProbeIsFirst ? Point.m_normalWorldOnB : -Point.m_normalWorldOnB);
            const FEntry* Entry = Scene->EntryOf(Other);
            auto Existing = std::find_if(Found.begin(), Found.end(), [Entry](const FPenetration& P) { return P.Entry == Entry; });
            if (Existing == Found.end())
            {
                Found.push_back({Entry, Normal, Depth, FromBt(Point.getPositionWorldOnB())});
            }
            else if (Depth > Existing->Depth)
            {
                *Existing = {Entry, Normal, Depth, FromBt(Point.getPositionWorldOnB())};
            }
            return 0;
        }
    };

    std::vector<FPenetration> Contacts(const btConvexShape& Shape, const btTransform& Pose, const FCollisionQueryFilter& Filter,
                                       const FCollisionQueryParams& Params, bool bBlockingOnly) const
    {
        btCollisionObject Probe;
        Probe.setCollisionShape(const_cast<btConvexShape*>(&Shape));
        Probe.setWorldTransform(Pose);
        FContactCollector Collector;
        Collector.Scene = this;
        Collector.Probe = &Probe;
        Collector.Filter = &Filter;
        Collector.Params = &Params;
        Collector.bBlockingOnly = bBlockingOnly;
        const_cast<btCollisionWorld&>(World).contactTest(&Probe, Collector);
        return std::move(Collector.Found);
    }

    static void FillOwner(FHitResult& Hit, const FEntry* Entry)
    {
        if (Entry != nullptr)
        {
            Hit.HitActor = Entry->Body.Actor;
            Hit.Component = Entry->Body.Component;
        }
    }

    // A start-in-penetration hit from the deepest penetration found; false when there is none.
    static bool ReportDeepest(FHitResult& OutHit, const std::vector<FPenetration>& Found)
    {
        const FPenetration* Deepest = nullptr;
        for (const FPenetration& P : Found)
        {
            if (P.Depth > PenetrationToleranceCm && (Deepest == nullptr || P.Depth > Deepest->Depth))
            {
                Deepest = &P;
            }
        }
        if (Deepest == nullptr)
        {
            return false;
        }
        OutHit.bBlockingHit = true;
        OutHit.bStartPenetrating = true;
        OutHit.Time = 0.0;
        OutHit.Distance = 0.0;
        OutHit.Location = OutHit.TraceStart;
        OutHit.ImpactPoint = Deepest->Point;
        OutHit.Normal = Deepest->Normal.GetSafeNormal();
        OutHit.ImpactNormal = OutHit.Normal;
        OutHit.PenetrationDepth = Deepest->Depth;
        FillOwner(OutHit, Deepest->Entry);
        return true;
    }
};

ECollisionResponse FCollisionQueryFilter::ResponseOf(const FCollisionBody& Body) const
{
    if (bByObjectType)
    {
        return ObjectTypes.Contains(Body.ObjectType) ? ECR_Block : ECR_Ignore;
    }
    return std::min(Body.Responses.GetResponse(Channel), QuerierResponses.GetResponse(Body.ObjectType));
}

FCollisionBodyShape FCollisionBodyShape::FromQueryShape(const FCollisionShape& Shape)
{
    switch (Shape.ShapeType)
    {
    case ECollisionShape::Sphere:
        return MakeSphere(Shape.GetSphereRadius());
    case ECollisionShape::Capsule:
        return MakeCapsule(Shape.GetCapsuleRadius(), Shape.GetCapsuleHalfHeight());
    case ECollisionShape::Box:
    case ECollisionShape::Line:
        break;
    }
    return MakeBox(Shape.GetBox());
}

FCollisionScene::FCollisionScene() : Impl(std::make_unique<FImpl>()) {}

FCollisionScene::~FCollisionScene()
{
    for (const std::unique_ptr<FImpl::FEntry>& Entry : Impl->Entries)
    {
        if (Entry && Entry->bInWorld)
        {
            Impl->World.removeCollisionObject(Entry->Object.get());
        }
    }
}

FCollisionBodyId FCollisionScene::AddBody(const FCollisionBody& Body)
{
    auto Entry = std::make_unique<FImpl::FEntry>();
    Entry->Body = Body;
    if (!FImpl::MakeShape(Body.Shape, Entry->Shape, Entry->ShapeOffset))
    {
        return InvalidCollisionBodyId;
    }
    int32_t Slot;
    if (!Impl->FreeSlots.empty())
    {
        Slot = Impl->FreeSlots.back();
        Impl->FreeSlots.pop_back();
    }
    else
    {
        Slot = static_cast<int32_t>(Impl->Entries.size());
        Impl->Entries.emplace_back();
    }
    Entry->Object = std::make_unique<btCollisionObject>();
    Entry->Object->setCollisionShape(Entry->Shape.get());
    Entry->Object->setUserIndex(Slot);
    Impl->PlaceObject(*Entry);
    Impl->World.addCollisionObject(Entry->Object.get());
    Entry->bInWorld = true;
    Impl->Entries[Slot] = std::move(Entry);
    ++Impl->Count;
    return Slot + 1;
}

void FCollisionScene::RemoveBody(FCollisionBodyId Id)
{
    FImpl::FEntry* Entry = Impl->Find(Id);
    if (Entry == nullptr)
    {
        return;
    }
    if (Entry->bInWorld)
    {
        Impl->World.removeCollisionObject(Entry->Object.get());
    }
    Impl->Entries[Id - 1].reset();
    Impl->FreeSlots.push_back(Id - 1);
    --Impl->Count;
}

void FCollisionScene::SetBodyPose(FCollisionBodyId Id, const FVector& Location, const FQuat& Rotation)
{
    if (FImpl::FEntry* Entry = Impl->Find(Id))
    {
        Entry->Body.Location = Location;
        Entry->Body.Rotation = Rotation;
        Impl->PlaceObject(*Entry);
    }
}

void FCollisionScene::SetBodyCollision(FCollisionBodyId Id, ECollisionEnabled Enabled, ECollisionChannel ObjectType,
                                       const FCollisionResponseContainer& Responses)
{
    if (FImpl::FEntry* Entry = Impl->Find(Id))
    {
        Entry->Body.CollisionEnabled = Enabled;
        Entry->Body.ObjectType = ObjectType;
        Entry->Body.Responses = Responses;
    }
}

bool FCollisionScene::SetBodyShape(FCollisionBodyId Id, const FCollisionBodyShape& Shape)
{
    FImpl::FEntry* Entry = Impl->Find(Id);
    if (Entry == nullptr)
    {
        return false;
    }
    std::unique_ptr<btCollisionShape> NewShape;
    btTransform NewOffset;
    if (!FImpl::MakeShape(Shape, NewShape, NewOffset))
    {
        return false;
    }
    Impl->World.removeCollisionObject(Entry->Object.get());
    Entry->Body.Shape = Shape;
    Entry->Shape = std::move(NewShape);
    Entry->ShapeOffset = NewOffset;
    Entry->Object->setCollisionShape(Entry->Shape.get());
    Impl->PlaceObject(*Entry);
    Impl->World.addCollisionObject(Entry->Object.get());
    return true;
}

const FCollisionBody* FCollisionScene::FindBody(FCollisionBodyId Id) const
{
    const FImpl::FEntry* Entry = Impl->Find(Id);
    return Entry ? &Entry->Body : nullptr;
}

int32_t FCollisionScene::NumBodies() const
{
    return Impl->Count;
}

namespace
{
struct FClosestRay : btCollisionWorld::RayResultCallback
{
    const FCollisionScene::FImpl* Scene = nullptr;
    const FCollisionQueryFilter* Filter = nullptr;
    const FCollisionQueryParams* Params = nullptr;
    btVector3 Normal;
    btVector3 Point;

    bool needsCollision(btBroadphaseProxy* Proxy) const override;

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& Result, bool bNormalInWorldSpace) override
    {
        if (Result.m_hitFraction > m_closestHitFraction)
        {
            return m_closestHitFraction;
        }
        m_closestHitFraction = Result.m_hitFraction;
        m_collisionObject = Result.m_collisionObject;
        Normal = bNormalInWorldSpace ? Result.m_hitNormalLocal
                                     : m_collisionObject->getWorldTransform().getBasis() * Result.m_hitNormalLocal;
        return Result.m_hitFraction;
    }
};

struct FClosestSweep : btCollisionWorld::ConvexResultCallback
{
    const FCollisionScene::FImpl* Scene = nullptr;
    const FCollisionQueryFilter* Filter = nullptr;
    const FCollisionQueryParams* Params = nullptr;
    btVector3 Direction;
    const btCollisionObject* HitObject = nullptr;
    btVector3 Normal;
    btVector3 Point;

    bool needsCollision(btBroadphaseProxy* Proxy) const override;

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& Result, bool bNormalInWorldSpace) override
    {
        const btVector3 HitNormal = bNormalInWorldSpace
                                        ? Result.m_hitNormalLocal
                                        : Result.m_hitCollisionObject->getWorldTransform().getBasis() * Result.m_hitNormalLocal;
        // A contact the shape slides along or leaves does not stop it.
        if (HitNormal.dot(Direction) > -GrazeCosine || Result.m_hitFraction > m_closestHitFraction)
        {
            return m_closestHitFraction;
        }
        m_closestHitFraction = Result.m_hitFraction;
        HitObject = Result.m_hitCollisionObject;
        Normal = HitNormal;
        Point = Result.m_hitPointLocal;
        return Result.m_hitFraction;
    }
};
} // namespace

bool FClosestRay::needsCollision(btBroadphaseProxy* Proxy) const
{
    return Scene->Answer(static_cast<const btCollisionObject*>(Proxy->m_clientObject), *Filter, *Params) == ECR_Block;
}

bool FClosestSweep::needsCollision(btBroadphaseProxy* Proxy) const
{
    return Scene->Answer(static_cast<const btCollisionObject*>(Proxy->m_clientObject), *Filter, *Params) == ECR_Block;
}

bool FCollisionScene::LineTrace(FHitResult& OutHit, const FVector& Start, const FVector& End, const FCollisionQueryFilter& Filter,
                                const FCollisionQueryParams& Params) const
{
    OutHit.Init(Start, End);
    if (FVector::DistSquared(Start, End) < 1e-8)
    {
        return false;
    }
    // The library's rays pass out of a convex body they start in; a point probe finds that body.
    const btSphereShape Point(0.01f);
    if (FImpl::ReportDeepest(OutHit, Impl->Contacts(Point, btTransform(btMatrix3x3::getIdentity(), ToBt(Start)), Filter, Params, true)))
    {
        OutHit.Normal = (Start - End).GetSafeNormal();
        OutHit.ImpactNormal = OutHit.Normal;
        OutHit.ImpactPoint = Start;
        return true;
    }
    FClosestRay Ray;
    Ray.Scene = Impl.get();
    Ray.Filter = &Filter;
    Ray.Params = &Params;
    const btVector3 From = ToBt(Start);
    const btVector3 To = ToBt(End);
    Impl->World.rayTest(From, To, Ray);
    if (!Ray.hasHit())
    {
        return false;
    }
    OutHit.bBlockingHit = true;
    OutHit.Time = Ray.m_closestHitFraction;
    OutHit.ImpactPoint = Start + (End - Start) * OutHit.Time;
    OutHit.Location = OutHit.ImpactPoint;
    OutHit.Distance = FVector::Dist(Start, OutHit.Location);
    OutHit.ImpactNormal = FromBt(Ray.Normal).GetSafeNormal();
    OutHit.Normal = OutHit.ImpactNormal;
    FImpl::FillOwner(OutHit, Impl->EntryOf(Ray.m_collisionObject));
    return true;
}

bool FCollisionScene::Sweep(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rotation,
                            const FCollisionShape& Shape, const FCollisionQueryFilter& Filter,
                            const FCollisionQueryParams& Params) const
{
    std::unique_ptr<btConvexShape> Probe = Shape.IsNearlyZero() ? nullptr : MakeQueryShape(Shape);
    if (!Probe)
    {
        return LineTrace(OutHit, Start, End, Filter, Params);
    }
    OutHit.Init(Start, End);
    const btTransform From = ToBtTransform(Start, Rotation);
    if (Params.bFindInitialOverlaps &&
        FImpl::ReportDeepest(OutHit, Impl->Contacts(*Probe, From, Filter, Params, true)))
    {
        return true;
    }
    const FVector Delta = End - Start;
    const double Length = Delta.Size();
    if (Length < 1e-4)
    {
        return false;
    }
    FClosestSweep Sweep;
    Sweep.Scene = Impl.get();
    Sweep.Filter = &Filter;
    Sweep.Params = &Params;
    Sweep.Direction = ToBt(Delta / Length);
    Impl->World.convexSweepTest(Probe.get(), From, ToBtTransform(End, Rotation), Sweep, 0.0f);
    if (Sweep.HitObject == nullptr)
    {
        return false;
    }
    const double ContactTime = Sweep.m_closestHitFraction;
    OutHit.bBlockingHit = true;
    OutHit.Time = std::clamp(ContactTime - SweepPullbackCm / Length, 0.0, 1.0);
    OutHit.Location = Start + Delta * OutHit.Time;
    OutHit.Distance = Length * OutHit.Time;
    OutHit.ImpactPoint = FromBt(Sweep.Point);
    OutHit.ImpactNormal = FromBt(Sweep.Normal).GetSafeNormal();
    OutHit.Normal = OutHit.ImpactNormal;
    FImpl::FillOwner(OutHit, Impl->EntryOf(Sweep.HitObject));
    return true;
}

bool FCollisionScene::Overlap(std::vector<FOverlapResult>* OutOverlaps, const FVector& Location, const FQuat& Rotation,
                              const FCollisionShape& Shape, const FCollisionQueryFilter& Filter,
                              const FCollisionQueryParams& Params) const
{
    if (OutOverlaps)
    {
        OutOverlaps->clear();
    }
    // A point is a sphere too small to matter.
    const std::unique_ptr<btConvexShape> Probe =
        MakeQueryShape(Shape.IsNearlyZero() ? FCollisionShape::MakeSphere(0.01) : Shape);
    const std::vector<FImpl::FPenetration> Found =
        Impl->Contacts(*Probe, ToBtTransform(Location, Rotation), Filter, Params, false);
    bool bAnyBlocking = false;
    for (const FImpl::FPenetration& P : Found)
    {
        const bool bBlocking = P.Entry != nullptr && Filter.ResponseOf(P.Entry->Body) == ECR_Block;
        bAnyBlocking = bAnyBlocking || bBlocking;
        if (OutOverlaps && P.Entry != nullptr)
        {
            OutOverlaps->push_back({P.Entry->Body.Actor, P.Entry->Body.Component, bBlocking});
        }
    }
    return bAnyBlocking;
}

bool FCollisionScene::FindPenetration(const FVector& Location, const FQuat& Rotation, const FCollisionShape& Shape,
                                      const FCollisionQueryFilter& Filter, const FCollisionQueryParams& Params,
                                      FVector& OutNormal, double& OutDepth) const
{
    const std::unique_ptr<btConvexShape> Probe =
        MakeQueryShape(Shape.IsNearlyZero() ? FCollisionShape::MakeSphere(0.01) : Shape);
    FHitResult Hit(Location, Location);
    if (!FImpl::ReportDeepest(Hit, Impl->Contacts(*Probe, ToBtTransform(Location, Rotation), Filter, Params, true)))
    {
        return false;
    }
    OutNormal = Hit.Normal;
    OutDepth = Hit.PenetrationDepth;
    return true;
}
