#pragma once

// USceneComponent: a component with a place: a transform relative to its parent (or to the world
// at the top), children, sockets, visibility and bounds. The scene components of an actor form a
// tree under its root; the actor's transform is its root's.
//
//   Body = CreateDefaultSubobject<UStaticMeshComponent>("Body");
//   SetRootComponent(Body);
//   Mast = CreateDefaultSubobject<USceneComponent>("Mast");
//   Mast->SetupAttachment(Body, "SOCKET_Mastil");
//   Mast->SetRelativeLocation(FVector(0, 0, 90));
//   ...
//   Mast->AttachToComponent(Other, FAttachmentTransformRules::KeepWorldTransform);
//
// World transforms are cached. Changing a relative transform marks the component and its subtree
// dirty (a walk that stops at parts already dirty, so many changes in a row cost one walk) and
// tells the world's scenes of each registered primitive that went from clean to dirty; the world
// transform of a dirty component is recomputed when read, through its dirty ancestors only. A
// scene that hears of a move reads the transform when it needs it (once per frame for the
// picture, before a query for collision). Game thread only.

#include "Platform/Core/Name.h"
#include "Platform/World/ActorComponent.h"
#include "Platform/Core/EnumReflection.h"
#include "Platform/Physics/ComponentSweep.h"
#include "Platform/World/BoxSphereBounds.h"
#include "Platform/World/PropertyTable.h"
#include "Platform/World/Transform.h"

#include <cstdint>
#include <vector>

enum class EAttachmentRule : uint8_t
{
    // The relative transform stays; the world transform follows the new parent.
    KeepRelative,
    // The world transform stays; the relative transform is worked out from the new parent.
    KeepWorld,
    // The relative part becomes zero (identity): the component sits on the parent or socket.
    SnapToTarget,
};

struct FAttachmentTransformRules
{
    EAttachmentRule LocationRule = EAttachmentRule::KeepRelative;
    EAttachmentRule RotationRule = EAttachmentRule::KeepRelative;
    EAttachmentRule ScaleRule = EAttachmentRule::KeepRelative;
    bool bWeldSimulatedBodies = false;

    constexpr FAttachmentTransformRules(EAttachmentRule Rule, bool bInWeldSimulatedBodies)
        : LocationRule(Rule), RotationRule(Rule), ScaleRule(Rule), bWeldSimulatedBodies(bInWeldSimulatedBodies)
    {
    }
    constexpr FAttachmentTransformRules(EAttachmentRule InLocationRule, EAttachmentRule InRotationRule,
                                        EAttachmentRule InScaleRule, bool bInWeldSimulatedBodies)
        : LocationRule(InLocationRule), RotationRule(InRotationRule), ScaleRule(InScaleRule),
          bWeldSimulatedBodies(bInWeldSimulatedBodies)
    {
    }

    static const FAttachmentTransformRules KeepRelativeTransform;
    static const FAttachmentTransformRules KeepWorldTransform;
    static const FAttachmentTransformRules SnapToTargetNotIncludingScale;
    static const FAttachmentTransformRules SnapToTargetIncludingScale;
};

inline constexpr FAttachmentTransformRules FAttachmentTransformRules::KeepRelativeTransform{EAttachmentRule::KeepRelative, false};
inline constexpr FAttachmentTransformRules FAttachmentTransformRules::KeepWorldTransform{EAttachmentRule::KeepWorld, false};
inline constexpr FAttachmentTransformRules FAttachmentTransformRules::SnapToTargetNotIncludingScale{
    EAttachmentRule::SnapToTarget, EAttachmentRule::SnapToTarget, EAttachmentRule::KeepWorld, false};
inline constexpr FAttachmentTransformRules FAttachmentTransformRules::SnapToTargetIncludingScale{EAttachmentRule::SnapToTarget, false};

enum class EDetachmentRule : uint8_t
{
    KeepRelative,
    KeepWorld,
};

struct FDetachmentTransformRules
{
    EDetachmentRule LocationRule = EDetachmentRule::KeepRelative;
    EDetachmentRule RotationRule = EDetachmentRule::KeepRelative;
    EDetachmentRule ScaleRule = EDetachmentRule::KeepRelative;

    constexpr FDetachmentTransformRules(EDetachmentRule Rule) : LocationRule(Rule), RotationRule(Rule), ScaleRule(Rule) {}

    static const FDetachmentTransformRules KeepRelativeTransform;
    static const FDetachmentTransformRules KeepWorldTransform;
};

inline constexpr FDetachmentTransformRules FDetachmentTransformRules::KeepRelativeTransform{EDetachmentRule::KeepRelative};
inline constexpr FDetachmentTransformRules FDetachmentTransformRules::KeepWorldTransform{EDetachmentRule::KeepWorld};

// Whether a component is expected to move after play begins. Data for the renderer (static
// shadows may be cached); the platform moves every component alike.
VL_ENUM(EComponentMobility, Static, Stationary, Movable);

enum ERelativeTransformSpace : uint8_t
{
    RTS_World,
    // Relative to the owner's root component.
    RTS_Actor,
    // Relative to this component.
    RTS_Component,
};

struct FHitResult;

class USceneComponent : public UActorComponent
{
    VL_OBJECT_BODY(USceneComponent, UActorComponent)
public:
    USceneComponent() = default;
    ~USceneComponent() override;

    // ----- Relative transform (to the parent, or its socket; to the world without a parent)

    const FVector& GetRelativeLocation() const { return RelativeLocation; }
    const FRotator& GetRelativeRotation() const { return RelativeRotation; }
    const FVector& GetRelativeScale3D() const { return RelativeScale3D; }
    FTransform GetRelativeTransform() const { return FTransform(RelativeRotation, RelativeLocation, RelativeScale3D); }

    void SetRelativeLocation(const FVector& NewLocation);
    void SetRelativeRotation(const FRotator& NewRotation);
    void SetRelativeRotation(const FQuat& NewRotation) { SetRelativeRotation(NewRotation.Rotator()); }
    void SetRelativeLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation);
    void SetRelativeScale3D(const FVector& NewScale);
    void SetRelativeTransform(const FTransform& NewTransform);
    void AddRelativeLocation(const FVector& Delta) { SetRelativeLocation(RelativeLocation + Delta); }
    void AddRelativeRotation(const FRotator& Delta) { SetRelativeRotation(RelativeRotation + Delta); }
    // Moves or turns in the component's own frame.
    void AddLocalOffset(const FVector& Delta);
    void AddLocalRotation(const FRotator& Delta);

    // The rotation (or location, scale) is taken as a world value whatever the parent does.
    void SetUsingAbsoluteLocation(bool bInAbsolute);
    void SetUsingAbsoluteRotation(bool bInAbsolute);
    void SetUsingAbsoluteScale(bool bInAbsolute);
    bool IsUsingAbsoluteLocation() const { return bAbsoluteLocation; }
    bool IsUsingAbsoluteRotation() const { return bAbsoluteRotation; }
    bool IsUsingAbsoluteScale() const { return bAbsoluteScale; }

    // ----- World transform (recomputed when read after a change)

    const FTransform& GetComponentTransform() const;
    FVector GetComponentLocation() const { return GetComponentTransform().GetLocation(); }
    FRotator GetComponentRotation() const;
    FQuat GetComponentQuat() const { return GetComponentTransform().GetRotation(); }
    FVector GetComponentScale() const { return GetComponentTransform().GetScale3D(); }
    FVector GetForwardVector() const { return GetComponentTransform().GetForwardVector(); }
    FVector GetRightVector() const { return GetComponentTransform().GetRightVector(); }
    FVector GetUpVector() const { return GetComponentTransform().GetUpVector(); }

    // Sets the relative transform that gives this world value under the current parent.
    void SetWorldLocation(const FVector& NewLocation);
    void SetWorldRotation(const FRotator& NewRotation);
    void SetWorldRotation(const FQuat& NewRotation);
    void SetWorldLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation);
    void SetWorldScale3D(const FVector& NewScale);
    void SetWorldTransform(const FTransform& NewTransform);
    void AddWorldOffset(const FVector& Delta) { SetWorldLocation(GetComponentLocation() + Delta); }
    // With bSweep the component's collision shape is carried to the new place and stops short of
    // the first block (Physics/ComponentSweep.h); OutSweepHitResult gets the hit. Without, a teleport.
    void SetWorldLocation(const FVector& NewLocation, bool bSweep, FHitResult* OutSweepHitResult = nullptr,
                          ETeleportType Teleport = ETeleportType::None);
    void SetWorldLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep,
                                     FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
    void SetWorldLocationAndRotation(const FVector& NewLocation, const FQuat& NewRotation, bool bSweep = false,
                                     FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
    void AddWorldOffset(const FVector& Delta, bool bSweep, FHitResult* OutSweepHitResult = nullptr,
                        ETeleportType Teleport = ETeleportType::None);
    void AddWorldRotation(const FRotator& Delta);

    // ----- Attachment

    // Sets the parent before registration (constructors): the relative transform is kept as it is.
    void SetupAttachment(USceneComponent* Parent, FName SocketName = NAME_None);
    // Attaches under Parent (at SocketName when the parent has that socket, else at the parent's
    // origin) with the given rules. Refused (false, logged) for itself, for one of its own
    // descendants and for a component being destroyed; a null parent detaches.
    bool AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& Rules, FName SocketName = NAME_None);
    void DetachFromComponent(const FDetachmentTransformRules& Rules);

    USceneComponent* GetAttachParent() const { return AttachParent; }
    FName GetAttachSocketName() const { return AttachSocketName; }
    // Direct children in attachment order.
    const std::vector<USceneComponent*>& GetAttachChildren() const { return AttachChildren; }
    int32_t GetNumChildrenComponents() const { return static_cast<int32_t>(AttachChildren.size()); }
    USceneComponent* GetChildComponent(int32_t Index) const;
    // Direct children, or every descendant (depth first) with bIncludeAllDescendants, appended to Out.
    void GetChildrenComponents(bool bIncludeAllDescendants, std::vector<USceneComponent*>& OutChildren) const;
    // This component and its parents up to the top, in that order, appended to Out.
    void GetParentComponents(std::vector<USceneComponent*>& OutParents) const;
    bool IsAttachedTo(const USceneComponent* Other) const;

    // ----- Sockets (names a mesh defines; a plain scene component has none)

    virtual bool DoesSocketExist(FName SocketName) const { return false; }
    virtual std::vector<FName> GetAllSocketNames() const { return {}; }
    // The socket's transform in Space; the component's own transform for an unknown socket.
    FTransform GetSocketTransform(FName SocketName, ERelativeTransformSpace Space = RTS_World) const;
    FVector GetSocketLocation(FName SocketName) const { return GetSocketTransform(SocketName).GetLocation(); }
    FRotator GetSocketRotation(FName SocketName) const { return GetSocketTransform(SocketName).Rotator(); }

    // ----- Visibility

    // bVisible only; parents do not hide their children unless asked to propagate.
    bool IsVisible() const { return bVisible; }
    void SetVisibility(bool bNewVisibility, bool bPropagateToChildren = false);
    void ToggleVisibility(bool bPropagateToChildren = false) { SetVisibility(!bVisible, bPropagateToChildren); }
    bool IsHiddenInGame() const { return bHiddenInGame; }
    void SetHiddenInGame(bool bNewHidden, bool bPropagateToChildren = false);
    // Visible, not hidden in game, and its owner not hidden: what the picture shows.
    bool ShouldRender() const;

    EComponentMobility Mobility = EComponentMobility::Movable;
    void SetMobility(EComponentMobility NewMobility) { Mobility = NewMobility; }

    // ----- Bounds

    // World bounds, recomputed with the world transform.
    const FBoxSphereBounds& GetBounds() const;
    // Bounds for a given component-to-world transform. The base is a point at the origin.
    virtual FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const;
    FBoxSphereBounds GetLocalBounds() const { return CalcBounds(FTransform::Identity); }

    // Level files and code may set these by name; the transform and visibility follow at once.
    VL_PROPERTIES(USceneComponent, RelativeLocation, RelativeRotation, RelativeScale3D, bAbsoluteLocation, bAbsoluteRotation,
                  bAbsoluteScale, bVisible, bHiddenInGame, Mobility)
    void PostPropertyChanged(std::string_view PropertyName) override;

protected:
    void OnRegister() override;
    void OnUnregister() override;

    // The local transform of a socket relative to this component; false for an unknown socket.
    virtual bool GetSocketLocalTransform(FName SocketName, FTransform& OutTransform) const { return false; }
    // Visibility or hidden-in-game changed (primitives tell their scenes).
    virtual void OnVisibilityChanged() {}
    // The world transform went from clean to dirty (primitives tell their scenes).
    virtual void OnTransformDirtied() {}
    void OnComponentDestroyed(bool bDestroyingHierarchy) override;
    // The sockets moved (a spring arm's end): the children follow when next read.
    void MarkSocketsMoved();
    // Bounds changed for a reason other than a move (a new mesh): recomputed when next read.
    void MarkBoundsDirty() const { bBoundsDirty = true; }

private:
    friend class UWorld;
    friend class AActor;

    // Marks this component and its subtree dirty.
    void MarkTransformDirty();
    // Recomputes this component's world transform from its parent's.
    void UpdateComponentToWorld() const;
    FTransform GetParentSocketWorldTransform() const;
    void SetRelativeRotationInternal(const FRotator& NewRotation);
    // Links under Parent without touching the relative transform; false for a cycle.
    bool LinkToParent(USceneComponent* Parent, FName SocketName);
    void UnlinkFromParent();

    FVector RelativeLocation = FVector::ZeroVector;
    FRotator RelativeRotation = FRotator::ZeroRotator;
    // RelativeRotation as a quaternion, kept with it so recomputing a world transform needs no
    // trigonometry.
    FQuat RelativeQuat = FQuat::Identity;
    FVector RelativeScale3D = FVector::OneVector;
    USceneComponent* AttachParent = nullptr;
    FName AttachSocketName;
    std::vector<USceneComponent*> AttachChildren;

    mutable FTransform ComponentToWorld;
    mutable FBoxSphereBounds Bounds;
    mutable bool bTransformDirty = true;
    mutable bool bBoundsDirty = true;
    bool bAbsoluteLocation = false;
    bool bAbsoluteRotation = false;
    bool bAbsoluteScale = false;
    bool bVisible = true;
    bool bHiddenInGame = false;
};
