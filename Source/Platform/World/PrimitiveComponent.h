#pragma once

// UPrimitiveComponent: a scene component that is drawn or collides: the render flags (visibility,
// shadow, custom-depth stencil, owner-see rules), material slots and collision settings.
//
// Registering a primitive gives it a slot in its world's primitive table and tells the world's
// scenes (IWorldSceneListener); its setters tell them of every change. Setting a public field
// directly tells nobody: do that only before the component is registered (constructors, level
// properties), and use the setters afterwards.
//
// Collision settings are plain data here; the collision scene reads them. The default is the
// engine's "BlockAllDynamic": query and physics, a world-dynamic object, blocking every channel.

#include "Platform/Core/Name.h"
#include "Platform/World/CollisionTypes.h"
#include "Platform/World/SceneComponent.h"

#include <cstdint>
#include <vector>

class UMaterialInterface;
class UMaterialInstanceDynamic;

class UPrimitiveComponent : public USceneComponent
{
    VL_OBJECT_BODY(UPrimitiveComponent, USceneComponent)
public:
    UPrimitiveComponent() = default;

    // ----- Render flags

    bool CastShadow = true;
    // Drawn into the custom-depth buffer with CustomDepthStencilValue (the outline pass reads it).
    bool bRenderCustomDepth = false;
    // 0..255.
    int32_t CustomDepthStencilValue = 0;
    // Not drawn in a view seen from its owner (see IsVisibleToViewer); drawn only there.
    bool bOwnerNoSee = false;
    bool bOnlyOwnerSee = false;
    bool bReceivesDecals = true;
    bool bAffectDistanceFieldLighting = true;
    bool bAffectDynamicIndirectLighting = true;
    bool bVisibleInRayTracing = true;
    bool bCanEverAffectNavigation = true;
    int32_t TranslucencySortPriority = 0;

    void SetCastShadow(bool bNewCastShadow);
    void SetRenderCustomDepth(bool bValue);
    // Clamped into 0..255.
    void SetCustomDepthStencilValue(int32_t Value);
    void SetOwnerNoSee(bool bNewOwnerNoSee);
    void SetOnlyOwnerSee(bool bNewOnlyOwnerSee);
    void SetReceivesDecals(bool bNewReceivesDecals);
    void SetCanEverAffectNavigation(bool bRelevant) { bCanEverAffectNavigation = bRelevant; }
    void SetTranslucentSortPriority(int32_t NewPriority);

    // Whether a view seen from ViewOwner shows this primitive: it must render (ShouldRender), and
    // the owner-see rules compare ViewOwner with the owner and the owner's own owners (a pawn's
    // part is its controller's too). A null ViewOwner owns nothing.
    bool IsVisibleToViewer(const AActor* ViewOwner) const;

    // Tells the scenes that something they draw from changed (the setters call it).
    void MarkRenderStateDirty();

    // ----- Materials (slot i of the mesh, or an override put there)

    virtual int32_t GetNumMaterials() const;
    // The override of the slot when set (and alive), else the slot's default; null out of range.
    virtual UMaterialInterface* GetMaterial(int32_t ElementIndex) const;
    // Puts Material on the slot (null clears the override); a negative index does nothing.
    virtual void SetMaterial(int32_t ElementIndex, UMaterialInterface* Material);
    void SetMaterialByName(FName MaterialSlotName, UMaterialInterface* Material);
    virtual std::vector<FName> GetMaterialSlotNames() const { return {}; }
    int32_t GetMaterialIndex(FName MaterialSlotName) const;
    // The slot's dynamic instance: the one already there when it was made by this component, else
    // a new one over SourceMaterial (or the slot's current material), owned by this component and
    // put on the slot. Null when there is no material to start from.
    UMaterialInstanceDynamic* CreateDynamicMaterialInstance(int32_t ElementIndex, UMaterialInterface* SourceMaterial = nullptr,
                                                           FName OptionalName = NAME_None);
    UMaterialInstanceDynamic* CreateAndSetMaterialInstanceDynamic(int32_t ElementIndex)
    {
        return CreateDynamicMaterialInstance(ElementIndex);
    }
    UMaterialInstanceDynamic* CreateAndSetMaterialInstanceDynamicFromMaterial(int32_t ElementIndex, UMaterialInterface* Parent)
    {
        return CreateDynamicMaterialInstance(ElementIndex, Parent);
    }

    // ----- Collision (data for the collision scene)

    void SetCollisionEnabled(ECollisionEnabled NewType);
    ECollisionEnabled GetCollisionEnabled() const { return CollisionEnabled; }
    // Has collision of its own and its owner allows collision.
    bool IsCollisionEnabled() const;
    bool IsQueryCollisionEnabled() const;
    void SetCollisionObjectType(ECollisionChannel Channel);
    ECollisionChannel GetCollisionObjectType() const { return ObjectType; }
    void SetCollisionResponseToChannel(ECollisionChannel Channel, ECollisionResponse NewResponse);
    void SetCollisionResponseToAllChannels(ECollisionResponse NewResponse);
    void SetCollisionResponseToChannels(const FCollisionResponseContainer& NewResponses);
    ECollisionResponse GetCollisionResponseToChannel(ECollisionChannel Channel) const { return Responses.GetResponse(Channel); }
    const FCollisionResponseContainer& GetCollisionResponseToChannels() const { return Responses; }
    // Stores the profile's name; the collision scene applies the profile's settings.
    void SetCollisionProfileName(FName InCollisionProfileName);
    FName GetCollisionProfileName() const { return CollisionProfileName; }
    void SetGenerateOverlapEvents(bool bInGenerateOverlapEvents);
    bool GetGenerateOverlapEvents() const { return bGenerateOverlapEvents; }
    // Tells the scenes that the collision settings changed (the setters call it).
    void MarkCollisionStateDirty();

    // ----- The world's table

    // The slot in the world's primitive table while registered (stable until unregister); -1 else.
    int32_t GetSceneSlot() const { return SceneSlot; }

    VL_PROPERTIES(UPrimitiveComponent, CastShadow, bRenderCustomDepth, CustomDepthStencilValue, bOwnerNoSee, bOnlyOwnerSee,
                  bReceivesDecals, bAffectDistanceFieldLighting, bAffectDynamicIndirectLighting, bVisibleInRayTracing,
                  bCanEverAffectNavigation, TranslucencySortPriority, CollisionEnabled, ObjectType, CollisionProfileName,
                  bGenerateOverlapEvents)
    void PostPropertyChanged(std::string_view PropertyName) override;

protected:
    void OnVisibilityChanged() override { MarkRenderStateDirty(); }
    void OnTransformDirtied() override;
    // The slot's default material before overrides (the mesh's); null here.
    virtual UMaterialInterface* GetDefaultMaterial(int32_t ElementIndex) const { return nullptr; }
    virtual int32_t GetNumDefaultMaterials() const { return 0; }

    // Sets a render field and tells the scenes when it changed.
    template <typename T>
    void SetRenderField(T& Field, const T& Value)
    {
        if (!(Field == Value))
        {
            Field = Value;
            MarkRenderStateDirty();
        }
    }

private:
    friend class UWorld;

    std::vector<TWeakObjectPtr<UMaterialInterface>> OverrideMaterials;
    ECollisionEnabled CollisionEnabled = ECollisionEnabled::QueryAndPhysics;
    ECollisionChannel ObjectType = ECC_WorldDynamic;
    FCollisionResponseContainer Responses;
    FName CollisionProfileName = "BlockAllDynamic";
    bool bGenerateOverlapEvents = false;
    int32_t SceneSlot = -1;
};
