#pragma once

// AActor: an object placed in a world, with components, a transform, tags, a label and an optional
// tick.
//
// Life of an actor: the world constructs it (SpawnActor or a level file), sets its transform, label,
// tags and level properties, registers its components, calls OnConstruction, then BeginPlay (its
// components' first) — at once when the world is already playing, else when the world begins play.
// Destroy calls EndPlay, ends and unregisters the components and reports actor and components gone
// at once; the world frees them after the frame. Only the world creates and owns actors.
//
//   class AVlTaskSite : public AActor
//   {
//       VL_OBJECT_BODY(AVlTaskSite, AActor)
//   public:
//       AVlTaskSite() { PrimaryActorTick.bCanEverTick = true; PrimaryActorTick.TickInterval = 0.2f; }
//       void Tick(float DeltaSeconds) override;
//   };
//
// The actor's transform is its root component's world transform; an actor without a root keeps
// a transform of its own.

#include "Platform/Core/Name.h"
#include "Platform/Core/Object.h"
#include "Platform/Json/Json.h"
#include "Platform/Physics/ComponentSweep.h"
#include "Platform/World/ActorComponent.h"
#include "Platform/World/TickFunction.h"
#include "Platform/World/Transform.h"

#include <string>
#include <vector>

class UGameInstance;
class USceneComponent;
struct FHitResult;
struct FMinimalViewInfo;
class UWorld;
struct FAttachmentTransformRules;
struct FDetachmentTransformRules;

enum class EEndPlayReason : uint8_t
{
    Destroyed,
    // The world ends for a travel to another map.
    LevelTransition,
    // The world ends with the program.
    Quit,
};

class AActor : public UObject
{
    VL_OBJECT_BODY(AActor, UObject)
public:
    AActor() = default;
    ~AActor() override;

    FActorTickFunction PrimaryActorTick;
    // Ordered: some readers give the first tag a meaning (the shot name of a tour camera).
    std::vector<FName> Tags;

    UWorld* GetWorld() const override;
    UGameInstance* GetGameInstance() const;

    // ----- Life

    // Called once, after construction and the level's properties; the actor is in its world.
    virtual void OnConstruction(const FTransform& Transform) {}
    virtual void BeginPlay() {}
    // Called once, on Destroy or when the world ends.
    virtual void EndPlay(EEndPlayReason Reason) {}
    // The frame's (or interval's) game seconds; only once BeginPlay has run and while enabled.
    virtual void Tick(float DeltaSeconds) {}

    // Ends play and leaves the world; the object is freed after the frame. False when it was already
    // going.
    bool Destroy();
    bool IsActorBeingDestroyed() const { return bBeingDestroyed; }
    bool HasActorBegunPlay() const { return bBegunPlay; }

    // Reads the "Properties" object of the actor's entry in a level file. The base reads nothing;
    // a class reads its own keys and leaves the others.
    virtual void ReadLevelProperties(const VlJson::FValue& Properties) {}

    // ----- Components

    // Creates a component owned by this actor, for the constructor: it is registered when the actor
    // finishes spawning.
    template <typename T>
    T* CreateDefaultSubobject(FName SubobjectName)
    {
        return static_cast<T*>(AddComponentObject(NewObject<T>(this), SubobjectName));
    }
    // Creates a component owned by this actor at run time; the caller attaches it, sets it up and
    // calls RegisterComponent. Same as CreateDefaultSubobject before the actor has finished spawning.
    template <typename T>
    T* NewComponent(FName Name)
    {
        return CreateDefaultSubobject<T>(Name);
    }

    // The first live component of Class (or derived), in creation order; null when none.
    UActorComponent* FindComponentByClass(const UClass* Class) const;
    template <typename T>
    T* FindComponentByClass() const
    {
        return static_cast<T*>(FindComponentByClass(T::StaticClass()));
    }
    // The live components of class T (or derived), in creation order, appended to Out.
    template <typename T>
    void GetComponents(std::vector<T*>& OutComponents) const
    {
        for (const TUniqueObjectPtr<UActorComponent>& Component : OwnedComponents)
        {
            if (IsValid(Component.get()) && Component->template IsA<T>())
            {
                OutComponents.push_back(static_cast<T*>(Component.get()));
            }
        }
    }
    // Every live component in creation order.
    std::vector<UActorComponent*> GetComponents() const;
    // The first live component with that sub-object name; null when none.
    UActorComponent* FindComponentByName(FName Name) const;

    USceneComponent* GetRootComponent() const { return RootComponent; }
    // Makes one of this actor's scene components the root; refused (false) for a component of
    // another actor. A first root takes the actor's transform as its world transform.
    bool SetRootComponent(USceneComponent* NewRoot);

    // Keeps Object (a dynamic material instance, say) alive as long as this actor.
    template <typename T>
    T* AddOwnedObject(TUniqueObjectPtr<T> Object)
    {
        return OwnedObjects.Add(std::move(Object));
    }

    // Registers the components made so far that register themselves (spawning does this).
    void RegisterAllComponents();

    // Hides every primitive of the actor in game (render state only; the components keep their flags).
    void SetActorHiddenInGame(bool bNewHidden);
    bool IsHidden() const { return bHidden; }
    // Off: every primitive of the actor is left out of collision whatever its own settings.
    void SetActorEnableCollision(bool bNewEnable);
    bool GetActorEnableCollision() const { return bActorEnableCollision; }

    // Attaches the root to a component of another actor (or detaches it); false without a root.
    bool AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& Rules, FName SocketName = NAME_None);
    bool AttachToActor(AActor* ParentActor, const FAttachmentTransformRules& Rules, FName SocketName = NAME_None);
    void DetachFromActor(const FDetachmentTransformRules& Rules);
    AActor* GetAttachParentActor() const;

    // ----- Tick

    void SetActorTickEnabled(bool bEnabled);
    bool IsActorTickEnabled() const { return PrimaryActorTick.bEnabled; }
    void SetActorTickInterval(float Seconds) { PrimaryActorTick.TickInterval = Seconds > 0.0f ? Seconds : 0.0f; }
    float GetActorTickInterval() const { return PrimaryActorTick.TickInterval; }

    // ----- Tags and label

    bool ActorHasTag(FName Tag) const;
    // The first tag, or none.
    FName GetFirstTag() const { return Tags.empty() ? FName() : Tags.front(); }
    const std::string& GetActorLabel() const { return Label; }
    void SetActorLabel(const std::string& InLabel) { Label = InLabel; }

    // ----- Owner

    AActor* GetOwner() const { return Owner.Get(); }
    void SetOwner(AActor* NewOwner) { Owner = NewOwner; }

    // ----- Transform (world positions in cm)

    const FTransform& GetActorTransform() const;
    void SetActorTransform(const FTransform& NewTransform);
    FVector GetActorLocation() const;
    void SetActorLocation(const FVector& Location);
    FRotator GetActorRotation() const;
    FQuat GetActorQuat() const { return GetActorTransform().GetRotation(); }
    void SetActorRotation(const FRotator& Rotation);
    void SetActorLocationAndRotation(const FVector& Location, const FRotator& Rotation);
    // With bSweep the root's collision shape is carried there and stops at the first block
    // (Physics/ComponentSweep.h); true when the actor moved or turned. Without a root, a plain set.
    bool SetActorLocation(const FVector& NewLocation, bool bSweep, FHitResult* OutSweepHitResult = nullptr,
                          ETeleportType Teleport = ETeleportType::None);
    bool SetActorLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep,
                                     FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
    bool SetActorLocationAndRotation(const FVector& NewLocation, const FQuat& NewRotation, bool bSweep = false,
                                     FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
    FVector GetActorScale3D() const { return GetActorTransform().GetScale3D(); }
    void SetActorScale3D(const FVector& Scale);
    FVector GetActorForwardVector() const { return GetActorTransform().GetForwardVector(); }
    FVector GetActorRightVector() const { return GetActorTransform().GetRightVector(); }
    FVector GetActorUpVector() const { return GetActorTransform().GetUpVector(); }
    void AddActorWorldOffset(const FVector& Delta) { SetActorLocation(GetActorLocation() + Delta); }
    void AddActorWorldRotation(const FRotator& Delta);
    void AddActorLocalOffset(const FVector& Delta);
    void AddActorLocalRotation(const FRotator& Delta);

    // ----- View

    // Where this actor's eyes are and where they look; the base: its location and rotation.
    virtual void GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const;
    // The view through this actor when it is a player's view target: its first active camera
    // component (turned by the pawn's control rotation when the camera asks for it), else its eyes
    // with OutResult's field of view left as given.
    virtual void CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult);

private:
    friend class UWorld;
    friend class UActorComponent;

    // Runs the engine side of a tick: interval bookkeeping, then Tick.
    void TickActor(float DeltaSeconds);
    UActorComponent* AddComponentObject(TUniqueObjectPtr<UActorComponent> Component, FName Name);
    void OnComponentDestroyed(UActorComponent& Component);
    // Frees the components destroyed one by one; not while the world walks them.
    void PurgeDestroyedComponents();
    // Ends play of the components, unregisters them and reports them gone (the actor's end).
    void EndComponents(EEndPlayReason Reason);

    TWeakObjectPtr<UWorld> World;
    TWeakObjectPtr<AActor> Owner;
    std::vector<TUniqueObjectPtr<UActorComponent>> OwnedComponents;
    FOwnedObjects OwnedObjects;
    USceneComponent* RootComponent = nullptr;
    // The transform of an actor without a root; the rotator as given, so it reads back exactly.
    FTransform Transform;
    FRotator Rotation;
    std::string Label;
    bool bBegunPlay = false;
    bool bBeingDestroyed = false;
    bool bEndPlayCalled = false;
    bool bHidden = false;
    bool bActorEnableCollision = true;
    bool bHasDestroyedComponents = false;
};
