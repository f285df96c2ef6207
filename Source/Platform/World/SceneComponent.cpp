#include "Platform/World/SceneComponent.h"

#include "Platform/World/Actor.h"
#include "Platform/World/WorldLog.h"

#include <algorithm>

USceneComponent::~USceneComponent()
{
    // Links are mutual, so whichever side goes first unlinks both: nothing dangles whatever order
    // an actor's components are freed in.
    UnlinkFromParent();
    for (USceneComponent* Child : AttachChildren)
    {
        Child->AttachParent = nullptr;
        Child->AttachSocketName = NAME_None;
        Child->MarkTransformDirty();
    }
}

// ----- Relative transform

void USceneComponent::SetRelativeLocation(const FVector& NewLocation)
{
    if (NewLocation == RelativeLocation)
    {
        return;
    }
    RelativeLocation = NewLocation;
    MarkTransformDirty();
}

void USceneComponent::SetRelativeRotationInternal(const FRotator& NewRotation)
{
    RelativeRotation = NewRotation;
    RelativeQuat = FQuat(NewRotation);
}

void USceneComponent::SetRelativeRotation(const FRotator& NewRotation)
{
    if (NewRotation == RelativeRotation)
    {
        return;
    }
    SetRelativeRotationInternal(NewRotation);
    MarkTransformDirty();
}

void USceneComponent::SetRelativeLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation)
{
    if (NewLocation == RelativeLocation && NewRotation == RelativeRotation)
    {
        return;
    }
    RelativeLocation = NewLocation;
    SetRelativeRotationInternal(NewRotation);
    MarkTransformDirty();
}

void USceneComponent::SetRelativeScale3D(const FVector& NewScale)
{
    if (NewScale == RelativeScale3D)
    {
        return;
    }
    RelativeScale3D = NewScale;
    MarkTransformDirty();
}

void USceneComponent::SetRelativeTransform(const FTransform& NewTransform)
{
    RelativeLocation = NewTransform.GetLocation();
    RelativeRotation = NewTransform.Rotator();
    RelativeQuat = NewTransform.GetRotation().GetNormalized();
    RelativeScale3D = NewTransform.GetScale3D();
    MarkTransformDirty();
}

void USceneComponent::AddLocalOffset(const FVector& Delta)
{
    SetRelativeLocation(RelativeLocation + RelativeQuat.RotateVector(Delta));
}

void USceneComponent::AddLocalRotation(const FRotator& Delta)
{
    SetRelativeRotation((RelativeQuat * FQuat(Delta)).Rotator());
}

void USceneComponent::SetUsingAbsoluteLocation(bool bInAbsolute)
{
    bAbsoluteLocation = bInAbsolute;
    MarkTransformDirty();
}

void USceneComponent::SetUsingAbsoluteRotation(bool bInAbsolute)
{
    bAbsoluteRotation = bInAbsolute;
    MarkTransformDirty();
}

void USceneComponent::SetUsingAbsoluteScale(bool bInAbsolute)
{
    bAbsoluteScale = bInAbsolute;
    MarkTransformDirty();
}

// ----- World transform

void USceneComponent::MarkTransformDirty()
{
    // Dirty implies a dirty subtree: the walk stops where it finds one.
    if (bTransformDirty)
    {
        return;
    }
    bTransformDirty = true;
    bBoundsDirty = true;
    OnTransformDirtied();
    for (USceneComponent* Child : AttachChildren)
    {
        Child->MarkTransformDirty();
    }
}

void USceneComponent::MarkSocketsMoved()
{
    for (USceneComponent* Child : AttachChildren)
    {
        Child->MarkTransformDirty();
    }
}

FTransform USceneComponent::GetParentSocketWorldTransform() const
{
    if (AttachParent == nullptr)
    {
        return FTransform::Identity;
    }
    return AttachSocketName.IsNone() ? AttachParent->GetComponentTransform()
                                     : AttachParent->GetSocketTransform(AttachSocketName);
}

void USceneComponent::UpdateComponentToWorld() const
{
    const FTransform Relative(RelativeQuat, RelativeLocation, RelativeScale3D);
    if (AttachParent == nullptr)
    {
        ComponentToWorld = Relative;
    }
    else
    {
        ComponentToWorld = Relative * GetParentSocketWorldTransform();
        if (bAbsoluteLocation)
        {
            ComponentToWorld.SetLocation(RelativeLocation);
        }
        if (bAbsoluteRotation)
        {
            ComponentToWorld.SetRotation(RelativeQuat);
        }
        if (bAbsoluteScale)
        {
            ComponentToWorld.SetScale3D(RelativeScale3D);
        }
    }
    bTransformDirty = false;
    bBoundsDirty = true;
}

const FTransform& USceneComponent::GetComponentTransform() const
{
    if (bTransformDirty)
    {
        UpdateComponentToWorld();
    }
    return ComponentToWorld;
}

FRotator USceneComponent::GetComponentRotation() const
{
    // At the top the world rotation is the relative one: give it back as it was set.
    if (AttachParent == nullptr || bAbsoluteRotation)
    {
        return RelativeRotation;
    }
    return GetComponentTransform().Rotator();
}

void USceneComponent::SetWorldLocation(const FVector& NewLocation)
{
    if (AttachParent == nullptr || bAbsoluteLocation)
    {
        SetRelativeLocation(NewLocation);
        return;
    }
    SetRelativeLocation(GetParentSocketWorldTransform().InverseTransformPosition(NewLocation));
}

void USceneComponent::SetWorldRotation(const FRotator& NewRotation)
{
    if (AttachParent == nullptr || bAbsoluteRotation)
    {
        SetRelativeRotation(NewRotation);
        return;
    }
    SetWorldRotation(FQuat(NewRotation));
}

void USceneComponent::SetWorldRotation(const FQuat& NewRotation)
{
    if (AttachParent == nullptr || bAbsoluteRotation)
    {
        SetRelativeRotation(NewRotation.Rotator());
        return;
    }
    const FQuat Relative = GetParentSocketWorldTransform().GetRotation().Inverse() * NewRotation;
    SetRelativeRotation(Relative.Rotator());
}

void USceneComponent::SetWorldLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation)
{
    SetWorldLocation(NewLocation);
    SetWorldRotation(NewRotation);
}

void USceneComponent::SetWorldScale3D(const FVector& NewScale)
{
    if (AttachParent == nullptr || bAbsoluteScale)
    {
        SetRelativeScale3D(NewScale);
        return;
    }
    const FVector ParentScale = GetParentSocketWorldTransform().GetScale3D();
    SetRelativeScale3D({ParentScale.X != 0.0 ? NewScale.X / ParentScale.X : 0.0,
                        ParentScale.Y != 0.0 ? NewScale.Y / ParentScale.Y : 0.0,
                        ParentScale.Z != 0.0 ? NewScale.Z / ParentScale.Z : 0.0});
}

void USceneComponent::SetWorldTransform(const FTransform& NewTransform)
{
    if (AttachParent == nullptr)
    {
        SetRelativeTransform(NewTransform);
        return;
    }
    FTransform Relative = NewTransform.GetRelativeTransform(GetParentSocketWorldTransform());
    if (bAbsoluteLocation)
    {
        Relative.SetLocation(NewTransform.GetLocation());
    }
    if (bAbsoluteRotation)
    {
        Relative.SetRotation(NewTransform.GetRotation());
    }
    if (bAbsoluteScale)
    {
        Relative.SetScale3D(NewTransform.GetScale3D());
    }
    SetRelativeTransform(Relative);
}

void USceneComponent::AddWorldRotation(const FRotator& Delta)
{
    SetWorldRotation(FQuat(Delta) * GetComponentQuat());
}

// ----- Attachment

bool USceneComponent::LinkToParent(USceneComponent* Parent, FName SocketName)
{
    if (Parent == this || (Parent != nullptr && Parent->IsAttachedTo(this)))
    {
        UE_LOG(LogWorld, Warning, "Mundo: %s no se puede colgar de %s (ciclo)", GetName().c_str(),
               Parent->GetName().c_str());
        return false;
    }
    if (Parent == AttachParent)
    {
        AttachSocketName = SocketName;
        return true;
    }
    UnlinkFromParent();
    AttachParent = Parent;
    AttachSocketName = Parent != nullptr ? SocketName : NAME_None;
    if (Parent != nullptr)
    {
        Parent->AttachChildren.push_back(this);
    }
    return true;
}

void USceneComponent::UnlinkFromParent()
{
    if (AttachParent != nullptr)
    {
        std::erase(AttachParent->AttachChildren, this);
        AttachParent = nullptr;
        AttachSocketName = NAME_None;
    }
}

void USceneComponent::SetupAttachment(USceneComponent* Parent, FName SocketName)
{
    if (LinkToParent(Parent, SocketName))
    {
        // Dirty for itself even when it was already dirty: the parent changed.
        bTransformDirty = false;
        MarkTransformDirty();
    }
}

bool USceneComponent::AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& Rules, FName SocketName)
{
    if (Parent == nullptr)
    {
        DetachFromComponent(FDetachmentTransformRules(Rules.LocationRule == EAttachmentRule::KeepWorld
                                                          ? EDetachmentRule::KeepWorld
                                                          : EDetachmentRule::KeepRelative));
        return true;
    }
    if (IsBeingDestroyed() || Parent->IsBeingDestroyed())
    {
        return false;
    }
    const FTransform WorldBefore = GetComponentTransform();
    if (!LinkToParent(Parent, SocketName))
    {
        return false;
    }
    const FTransform ParentWorld = GetParentSocketWorldTransform();
    FVector NewLocation = RelativeLocation;
    FRotator NewRotation = RelativeRotation;
    FVector NewScale = RelativeScale3D;
    switch (Rules.LocationRule)
    {
    case EAttachmentRule::KeepRelative:
        break;
    case EAttachmentRule::KeepWorld:
        NewLocation = bAbsoluteLocation ? WorldBefore.GetLocation() : ParentWorld.InverseTransformPosition(WorldBefore.GetLocation());
        break;
    case EAttachmentRule::SnapToTarget:
        NewLocation = FVector::ZeroVector;
        break;
    }
    switch (Rules.RotationRule)
    {
    case EAttachmentRule::KeepRelative:
        break;
    case EAttachmentRule::KeepWorld:
        NewRotation = bAbsoluteRotation ? WorldBefore.Rotator()
                                        : (ParentWorld.GetRotation().Inverse() * WorldBefore.GetRotation()).Rotator();
        break;
    case EAttachmentRule::SnapToTarget:
        NewRotation = FRotator::ZeroRotator;
        break;
    }
    switch (Rules.ScaleRule)
    {
    case EAttachmentRule::KeepRelative:
        break;
    case EAttachmentRule::KeepWorld:
        NewScale = bAbsoluteScale ? WorldBefore.GetScale3D()
                                  : WorldBefore.GetRelativeTransform(ParentWorld).GetScale3D();
        break;
    case EAttachmentRule::SnapToTarget:
        NewScale = FVector::OneVector;
        break;
    }
    RelativeLocation = NewLocation;
    SetRelativeRotationInternal(NewRotation);
    RelativeScale3D = NewScale;
    bTransformDirty = false;
    MarkTransformDirty();
    return true;
}

void USceneComponent::DetachFromComponent(const FDetachmentTransformRules& Rules)
{
    if (AttachParent == nullptr)
    {
        return;
    }
    const FTransform WorldBefore = GetComponentTransform();
    UnlinkFromParent();
    if (Rules.LocationRule == EDetachmentRule::KeepWorld)
    {
        RelativeLocation = WorldBefore.GetLocation();
    }
    if (Rules.RotationRule == EDetachmentRule::KeepWorld)
    {
        SetRelativeRotationInternal(WorldBefore.Rotator());
    }
    if (Rules.ScaleRule == EDetachmentRule::KeepWorld)
    {
        RelativeScale3D = WorldBefore.GetScale3D();
    }
    bTransformDirty = false;
    MarkTransformDirty();
}

USceneComponent* USceneComponent::GetChildComponent(int32_t Index) const
{
    return Index >= 0 && Index < GetNumChildrenComponents() ? AttachChildren[static_cast<size_t>(Index)] : nullptr;
}

void USceneComponent::GetChildrenComponents(bool bIncludeAllDescendants, std::vector<USceneComponent*>& OutChildren) const
{
    for (USceneComponent* Child : AttachChildren)
    {
        OutChildren.push_back(Child);
        if (bIncludeAllDescendants)
        {
            Child->GetChildrenComponents(true, OutChildren);
        }
    }
}

void USceneComponent::GetParentComponents(std::vector<USceneComponent*>& OutParents) const
{
    for (USceneComponent* Parent = AttachParent; Parent != nullptr; Parent = Parent->AttachParent)
    {
        OutParents.push_back(Parent);
    }
}

bool USceneComponent::IsAttachedTo(const USceneComponent* Other) const
{
    if (Other == nullptr)
    {
        return false;
    }
    for (const USceneComponent* Parent = AttachParent; Parent != nullptr; Parent = Parent->AttachParent)
    {
        if (Parent == Other)
        {
            return true;
        }
    }
    return false;
}

void USceneComponent::OnComponentDestroyed(bool bDestroyingHierarchy)
{
    AActor* MyOwner = GetOwner();
    // Children stay where they are in the world: alone, they go to this component's parent; with
    // the whole actor, only other actors' children are let go (the actor's own go with it).
    const std::vector<USceneComponent*> Children = AttachChildren;
    for (USceneComponent* Child : Children)
    {
        if (!bDestroyingHierarchy)
        {
            Child->AttachToComponent(AttachParent, FAttachmentTransformRules::KeepWorldTransform);
        }
        else if (Child->GetOwner() != MyOwner)
        {
            Child->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
        }
    }
    if (!bDestroyingHierarchy || (AttachParent != nullptr && AttachParent->GetOwner() != MyOwner))
    {
        DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
    }
}

// ----- Sockets

FTransform USceneComponent::GetSocketTransform(FName SocketName, ERelativeTransformSpace Space) const
{
    FTransform Local = FTransform::Identity;
    const bool bHasSocket = !SocketName.IsNone() && GetSocketLocalTransform(SocketName, Local);
    switch (Space)
    {
    case RTS_Component:
        return bHasSocket ? Local : FTransform::Identity;
    case RTS_Actor:
    {
        const FTransform World = bHasSocket ? Local * GetComponentTransform() : GetComponentTransform();
        const AActor* MyOwner = GetOwner();
        return MyOwner != nullptr ? World.GetRelativeTransform(MyOwner->GetActorTransform()) : World;
    }
    case RTS_World:
        break;
    }
    return bHasSocket ? Local * GetComponentTransform() : GetComponentTransform();
}

// ----- Visibility

void USceneComponent::SetVisibility(bool bNewVisibility, bool bPropagateToChildren)
{
    if (bVisible != bNewVisibility)
    {
        bVisible = bNewVisibility;
        OnVisibilityChanged();
    }
    if (bPropagateToChildren)
    {
        for (USceneComponent* Child : AttachChildren)
        {
            Child->SetVisibility(bNewVisibility, true);
        }
    }
}

void USceneComponent::SetHiddenInGame(bool bNewHidden, bool bPropagateToChildren)
{
    if (bHiddenInGame != bNewHidden)
    {
        bHiddenInGame = bNewHidden;
        OnVisibilityChanged();
    }
    if (bPropagateToChildren)
    {
        for (USceneComponent* Child : AttachChildren)
        {
            Child->SetHiddenInGame(bNewHidden, true);
        }
    }
}

bool USceneComponent::ShouldRender() const
{
    const AActor* MyOwner = GetOwner();
    return bVisible && !bHiddenInGame && (MyOwner == nullptr || !MyOwner->IsHidden());
}

// ----- Bounds

const FBoxSphereBounds& USceneComponent::GetBounds() const
{
    const FTransform& World = GetComponentTransform();
    if (bBoundsDirty)
    {
        Bounds = CalcBounds(World);
        bBoundsDirty = false;
    }
    return Bounds;
}

FBoxSphereBounds USceneComponent::CalcBounds(const FTransform& LocalToWorld) const
{
    return FBoxSphereBounds(LocalToWorld.GetLocation(), FVector::ZeroVector, 0.0);
}

void USceneComponent::PostPropertyChanged(std::string_view PropertyName)
{
    RelativeQuat = FQuat(RelativeRotation);
    bTransformDirty = false;
    MarkTransformDirty();
    OnVisibilityChanged();
}

void USceneComponent::OnRegister()
{
}

void USceneComponent::OnUnregister()
{
}
