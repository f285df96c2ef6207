#pragma once

// UActorComponent: a part of an actor's behaviour or picture, owned by the actor.
//
// Life of a component: the actor creates it, as a default sub-object in its constructor or with
// NewComponent at run time. Components that exist when the actor finishes spawning are registered
// with the world then (before OnConstruction); one made later is registered by its creator with
// RegisterComponent once it is set up. A registered component begins play with its actor (or at
// once when the actor already plays) and, when asked, ticks in its tick group right after its
// actor. When the actor ends play its components end play, are unregistered and are reported gone;
// they are freed with the actor. DestroyComponent does the same for one component.
//
//   AVlTaskSite::AVlTaskSite()
//   {
//       Root = CreateDefaultSubobject<USceneComponent>("Root");
//       SetRootComponent(Root);
//       Interactable = CreateDefaultSubobject<UVlInteractableComponent>("Interactable");
//   }
//
// Owners keep raw pointers to their own components (they die together); anyone else keeps a
// TWeakObjectPtr. Game thread only.

#include "Platform/Core/Name.h"
#include "Platform/Core/Object.h"
#include "Platform/Json/Json.h"
#include "Platform/World/TickFunction.h"

#include <string>
#include <vector>

class AActor;
class UWorld;
enum class EEndPlayReason : uint8_t;

class UActorComponent : public UObject
{
    VL_OBJECT_BODY(UActorComponent, UObject)
public:
    UActorComponent() = default;
    ~UActorComponent() override;

    FActorComponentTickFunction PrimaryComponentTick;
    // Registered with its actor at spawn; false leaves registration to the owner's code.
    bool bAutoRegister = true;
    // Activated when registered.
    bool bAutoActivate = true;
    std::vector<FName> ComponentTags;

    // The actor that owns this component (never null for a component made by an actor).
    AActor* GetOwner() const { return Owner; }
    template <typename T>
    T* GetOwner() const
    {
        return Cast<T>(Owner);
    }
    UWorld* GetWorld() const override;

    // The sub-object name given at creation ("Root", "SM_REVU_Cuerpo").
    FName GetFName() const { return Name; }
    const std::string& GetName() const { return Name.ToString(); }
    bool ComponentHasTag(FName Tag) const;

    // ----- Life

    // After registering with the world / before unregistering from it.
    virtual void OnRegister() {}
    virtual void OnUnregister() {}
    virtual void BeginPlay() {}
    virtual void EndPlay(EEndPlayReason Reason) {}
    // Only while registered, enabled and playing; DeltaTime is the frame's (or interval's) seconds.
    virtual void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) {}
    // Level-file keys that are not reflected properties (those are set by name before this runs).
    virtual void ReadLevelProperties(const VlJson::FValue& Properties) {}
    // After play ended and the component was unregistered, as it is reported gone: alone
    // (DestroyComponent) or with its whole actor (bDestroyingHierarchy).
    virtual void OnComponentDestroyed(bool bDestroyingHierarchy) {}

    // Makes the component known to its owner's world (its scenes hear of it). Nothing when it is
    // registered, being destroyed, or the owner has no live world.
    void RegisterComponent();
    void UnregisterComponent();
    bool IsRegistered() const { return bRegistered; }
    // Ends play, unregisters and reports the component gone; the owner frees it after the frame.
    void DestroyComponent();
    bool IsBeingDestroyed() const { return bBeingDestroyed; }
    bool HasBegunPlay() const { return bBegunPlay; }

    // ----- Activation (a camera is the view only while active; others may ignore it)

    virtual void Activate(bool bReset = false);
    virtual void Deactivate();
    void SetActive(bool bNewActive, bool bReset = false);
    bool IsActive() const { return bIsActive; }

    // ----- Tick

    void SetComponentTickEnabled(bool bEnabled) { PrimaryComponentTick.SetTickFunctionEnable(bEnabled); }
    bool IsComponentTickEnabled() const { return PrimaryComponentTick.IsTickFunctionEnabled(); }
    void SetComponentTickInterval(float Seconds) { PrimaryComponentTick.TickInterval = Seconds > 0.0f ? Seconds : 0.0f; }
    void SetTickGroup(ETickingGroup Group) { PrimaryComponentTick.TickGroup = Group; }

    // Keeps Object (a dynamic material instance, say) alive as long as this component.
    template <typename T>
    T* AddOwnedObject(TUniqueObjectPtr<T> Object)
    {
        return OwnedObjects.Add(std::move(Object));
    }

protected:
    // The world of a registered component; null otherwise.
    UWorld* GetRegisteredWorld() const { return bRegistered ? RegisteredWorld : nullptr; }

private:
    friend class AActor;
    friend class UWorld;

    void BeginComponentPlay();
    void EndComponentPlay(EEndPlayReason Reason);
    void TickFromWorld(float DeltaSeconds, ELevelTick TickType);
    // Reports this component and what it owns gone.
    void MarkGone();

    AActor* Owner = nullptr;
    UWorld* RegisteredWorld = nullptr;
    FName Name;
    FOwnedObjects OwnedObjects;
    bool bRegistered = false;
    bool bHasBeenRegistered = false;
    bool bBegunPlay = false;
    bool bEndPlayCalled = false;
    bool bBeingDestroyed = false;
    bool bIsActive = false;
};
