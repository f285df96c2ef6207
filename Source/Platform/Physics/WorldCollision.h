#pragma once

// FWorldCollision: the world's collision scene and what keeps it in step with the world's
// primitives. It listens to the world: a registered primitive with a collision shape and query
// collision gets one body; a move, a new shape or new collision settings update it before the next
// query; unregistering removes it. Shapes: box, sphere and capsule components their own; a static
// mesh its simple collision (the box of its bounds, or the hull of its vertices when the mesh asks
// for it); a heightfield component its grid.
//
// Moves are picked up lazily: a moved primitive is marked, and every query first brings the marked
// bodies to their components' current transforms, so many moves in a frame cost one update each.

#include "Platform/Physics/CollisionScene.h"
#include "Platform/World/SceneListener.h"

#include <unordered_map>
#include <vector>

class UPrimitiveComponent;
class UWorld;

class FWorldCollision : public IWorldSceneListener
{
public:
    explicit FWorldCollision(UWorld& InWorld);
    ~FWorldCollision() override;

    // The scene with every marked body brought up to date.
    const FCollisionScene& GetScene() const;
    FCollisionScene& GetMutableScene();
    // The body of a primitive, or InvalidCollisionBodyId.
    FCollisionBodyId FindBody(const UPrimitiveComponent& Primitive) const;
    // Makes the primitive's body anew (its shape changed).
    void RefreshShape(UPrimitiveComponent& Primitive);

    void OnPrimitiveRegistered(UPrimitiveComponent& Primitive) override;
    void OnPrimitiveUnregistered(UPrimitiveComponent& Primitive) override;
    void OnPrimitiveTransformChanged(UPrimitiveComponent& Primitive) override;
    void OnPrimitiveCollisionChanged(UPrimitiveComponent& Primitive) override;

private:
    struct FEntry
    {
        FCollisionBodyId Body = InvalidCollisionBodyId;
        FVector Scale = FVector::OneVector;
        bool bMoved = false;
    };

    void AddBodyFor(UPrimitiveComponent& Primitive);
    void Flush() const;

    UWorld& World;
    mutable FCollisionScene Scene;
    mutable std::unordered_map<UPrimitiveComponent*, FEntry> Entries;
    mutable std::vector<UPrimitiveComponent*> Moved;
};
