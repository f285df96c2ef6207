#pragma once

// IWorldSceneListener: how a scene beside the world (the render scene, the collision scene) hears
// which components exist and when they change. A scene adds itself with UWorld::AddSceneListener;
// it hears at once of every component already registered, then of each change as it happens:
//
//   OnPrimitiveRegistered        a primitive joined the world: make its entry (its slot number,
//                                UPrimitiveComponent::GetSceneSlot, is stable until unregister)
//   OnPrimitiveUnregistered      it leaves: drop the entry now; the pointer must not be kept a
//                                moment longer (the component may be freed after the frame)
//   OnPrimitiveTransformChanged  its world transform went from up to date to stale: read
//                                GetComponentTransform / GetBounds when you need the new one
//                                (recomputed on read); you hear again only after you have read it
//   OnPrimitiveRenderStateChanged  visibility, hidden flags, mesh, materials, custom depth,
//                                shadow, owner-see flags or instances changed
//   OnPrimitiveCollisionChanged  collision enabled, object type, responses or profile changed
//   OnComponentRegistered / Unregistered  every other component (lights, sky, fog, post-process,
//                                cameras, plain scene components), for scenes that list them;
//                                their values are read afresh each frame and raise no change calls
//
// Calls come on the game thread, from inside game code (a tick, a setter): do little in them
// (mark, queue) and never register, unregister or destroy components from one. A scene removes
// itself with RemoveSceneListener before it is destroyed; a world that ends unregisters every
// component first, so the scene hears every unregister.

class UActorComponent;
class UPrimitiveComponent;

class IWorldSceneListener
{
public:
    virtual ~IWorldSceneListener() = default;

    virtual void OnPrimitiveRegistered(UPrimitiveComponent& Primitive) {}
    virtual void OnPrimitiveUnregistered(UPrimitiveComponent& Primitive) {}
    virtual void OnPrimitiveTransformChanged(UPrimitiveComponent& Primitive) {}
    virtual void OnPrimitiveRenderStateChanged(UPrimitiveComponent& Primitive) {}
    virtual void OnPrimitiveCollisionChanged(UPrimitiveComponent& Primitive) {}
    virtual void OnComponentRegistered(UActorComponent& Component) {}
    virtual void OnComponentUnregistered(UActorComponent& Component) {}
};
