/*
 * Manages an actor's components, its end of play and its place in the world. Components are owned
 * in creation order, and both ending and freeing run backwards through that list. Transform calls
 * go to the root component when there is one and otherwise to the actor's own Transform and
 * Rotation; SetRootComponent carries the values across when the first root arrives or the root is
 * cleared. Destroying a single component only flags it, and PurgeDestroyedComponents frees it
 * later.
 */
#include "Platform/World/Actor.h"

#include "Platform/World/CameraComponent.h"
#include "Platform/World/Pawn.h"
#include "Platform/World/PrimitiveComponent.h"
#include "Platform/World/SceneComponent.h"
#include "Platform/World/World.h"
#include "Platform/World/WorldLog.h"

#include <algorithm>

AActor::~AActor()
{
    // Newest first, as they were made on top of one another.
    RootComponent = nullptr;
    // Popped one by one because the vector's own destructor promises no order.
    while (!OwnedComponents.empty())
    {
        OwnedComponents.pop_back();
    }
}

UWorld* AActor::GetWorld() const
{
    return World.Get();
}

UGameInstance* AActor::GetGameInstance() const
{
    const UWorld* MyWorld = GetWorld();
    return MyWorld != nullptr ? MyWorld->GetGameInstance() : nullptr;
}

bool AActor::Destroy()
{
    if (bBeingDestroyed)
    {
        return false;
    }
    if (UWorld* MyWorld = World.Get(true))
    {
        MyWorld->EndActorPlay(*this, EEndPlayReason::Destroyed);
    }
    else
    {
        // Without a world the actor's own EndPlay is not called from here; just its components are
        // ended.
        EndComponents(EEndPlayReason::Destroyed);
    }
    bBeingDestroyed = true;
    MarkAsGarbage();
    OwnedObjects.MarkAllAsGarbage();
    return true;
}

void AActor::SetActorTickEnabled(bool bEnabled)
{
    // The request is dropped when bCanEverTick is off, and setting that flag later does not bring
    // it back.
    PrimaryActorTick.bEnabled = bEnabled && PrimaryActorTick.bCanEverTick;
}

bool AActor::ActorHasTag(FName Tag) const
{
    // The none name never matches, even if Tags holds one.
    return !Tag.IsNone() && std::find(Tags.begin(), Tags.end(), Tag) != Tags.end();
}

void AActor::TickActor(float DeltaSeconds)
{
    float Seconds = 0.0f;
    // GatherFrame decides whether a tick is due and supplies its seconds, which with an interval
    // can differ from this frame's delta.
    if (PrimaryActorTick.GatherFrame(DeltaSeconds, Seconds))
    {
        Tick(Seconds);
    }
}

// ----- Components

UActorComponent* AActor::AddComponentObject(TUniqueObjectPtr<UActorComponent> Component, FName Name)
{
    // Taken before the move below empties Component. The pointer stays good when the vector grows,
    // since the vector holds owners and not the components themselves.
    UActorComponent* Raw = Component.get();
    Raw->Owner = this;
    Raw->Name = Name;
    OwnedComponents.push_back(std::move(Component));
    return Raw;
}

UActorComponent* AActor::FindComponentByClass(const UClass* Class) const
{
    for (const TUniqueObjectPtr<UActorComponent>& Component : OwnedComponents)
    {
        if (IsValid(Component.get()) && Component->IsA(Class))
        {
            return Component.get();
        }
    }
    return nullptr;
}

std::vector<UActorComponent*> AActor::GetComponents() const
{
    // The result is a separate list, so a caller may add components while walking it. The pointers
    // do not own: they dangle once a destroyed component is purged.
    std::vector<UActorComponent*> Live;
    GetComponents(Live);
    return Live;
}

UActorComponent* AActor::FindComponentByName(FName Name) const
{
    for (const TUniqueObjectPtr<UActorComponent>& Component : OwnedComponents)
    {
        if (IsValid(Component.get()) && Component->GetFName() == Name)
        {
            return Component.get();
        }
    }
    return nullptr;
}

bool AActor::SetRootComponent(USceneComponent* NewRoot)
{
    if (NewRoot != nullptr && NewRoot->GetOwner() != this)
    {
        UE_LOG(LogWorld, Warning, "Mundo: %s no puede tomar como raiz un componente de otro actor", Label.c_str());
        return false;
    }
    // Applies to a first root with no parent, where relative and world transform are the same. A
    // root already attached elsewhere keeps its place, and so does one that replaces another root.
    if (RootComponent == nullptr && NewRoot != nullptr && NewRoot->GetAttachParent() == nullptr)
    {
        NewRoot->SetRelativeTransform(FTransform(Rotation, Transform.GetLocation(), Transform.GetScale3D()));
        // Set again as a rotator because the transform holds a quaternion, from which a yaw of 270
        // could read back as -90.
        NewRoot->SetRelativeRotation(Rotation);
    }
    else if (RootComponent != nullptr && NewRoot == nullptr)
    {
        // Saves where the root stood, so the actor stays put once it falls back on its own
        // transform.
        Transform = RootComponent->GetComponentTransform();
        Rotation = RootComponent->GetComponentRotation();
    }
    RootComponent = NewRoot;
    return true;
}

void AActor::RegisterAllComponents()
{
    // Walked by index with the size read each time: registering may run code that adds components,
    // which would invalidate iterators. Those additions are reached in the same pass, and
    // components registered before are skipped.
    for (size_t Index = 0; Index < OwnedComponents.size(); ++Index)
    {
        UActorComponent* Component = OwnedComponents[Index].get();
        if (IsValid(Component) && Component->bAutoRegister && !Component->bHasBeenRegistered)
        {
            Component->RegisterComponent();
        }
    }
}

void AActor::OnComponentDestroyed(UActorComponent& Component)
{
    if (&Component == RootComponent)
    {
        // Goes through the setter so that the transform is saved before the pointer is dropped.
        SetRootComponent(nullptr);
    }
    // Nothing is erased here, because a caller may be walking OwnedComponents at this moment.
    bHasDestroyedComponents = true;
}

void AActor::PurgeDestroyedComponents()
{
    bHasDestroyedComponents = false;
    // Keeps the remaining components in creation order, on which the "first component" lookups
    // depend.
    std::erase_if(OwnedComponents, [](const TUniqueObjectPtr<UActorComponent>& Component)
                  { return Component->IsBeingDestroyed(); });
}

void AActor::EndComponents(EEndPlayReason Reason)
{
    // Two passes, so that every component has ended play before the first is unregistered and can
    // still find its siblings in place. Index runs one above the element because an unsigned
    // counter cannot drop below zero: with three components the elements visited are 2, 1, 0.
    for (size_t Index = OwnedComponents.size(); Index > 0; --Index)
    {
        OwnedComponents[Index - 1]->EndComponentPlay(Reason);
    }
    for (size_t Index = OwnedComponents.size(); Index > 0; --Index)
    {
        UActorComponent& Component = *OwnedComponents[Index - 1];
        Component.UnregisterComponent();
        // A component destroyed earlier but not yet purged is still in the list; it must not be
        // reported destroyed twice.
        if (!Component.bBeingDestroyed)
        {
            // Set before the callback, so that code run from it already sees the component as
            // going.
            Component.bBeingDestroyed = true;
            Component.OnComponentDestroyed(true);
            Component.MarkGone();
        }
    }
}

void AActor::SetActorHiddenInGame(bool bNewHidden)
{
    if (bHidden == bNewHidden)
    {
        return;
    }
    bHidden = bNewHidden;
    std::vector<UPrimitiveComponent*> Primitives;
    GetComponents(Primitives);
    for (UPrimitiveComponent* Primitive : Primitives)
    {
        // The flag stays on the actor; primitives are just told that their render state is out of
        // date. The early return above spares them this when nothing changed.
        Primitive->MarkRenderStateDirty();
    }
}

void AActor::SetActorEnableCollision(bool bNewEnable)
{
    if (bActorEnableCollision == bNewEnable)
    {
        return;
    }
    bActorEnableCollision = bNewEnable;
    std::vector<UPrimitiveComponent*> Primitives;
    GetComponents(Primitives);
    for (UPrimitiveComponent* Primitive : Primitives)
    {
        // Same pattern as hiding: the components' own collision settings are left untouched, so
        // switching back on restores them.
        Primitive->MarkCollisionStateDirty();
    }
}

bool AActor::AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& Rules, FName SocketName)
{
    return RootComponent != nullptr && RootComponent->AttachToComponent(Parent, Rules, SocketName);
}

bool AActor::AttachToActor(AActor* ParentActor, const FAttachmentTransformRules& Rules, FName SocketName)
{
    // Both actors need a root: the parent's is checked here, this actor's in AttachToComponent.
    return ParentActor != nullptr && ParentActor->RootComponent != nullptr &&
           AttachToComponent(ParentActor->RootComponent, Rules, SocketName);
}

void AActor::DetachFromActor(const FDetachmentTransformRules& Rules)
{
    if (RootComponent != nullptr)
    {
        RootComponent->DetachFromComponent(Rules);
    }
}

AActor* AActor::GetAttachParentActor() const
{
    const USceneComponent* Parent = RootComponent != nullptr ? RootComponent->GetAttachParent() : nullptr;
    return Parent != nullptr ? Parent->GetOwner() : nullptr;
}

// ----- Transform

const FTransform& AActor::GetActorTransform() const
{
    return RootComponent != nullptr ? RootComponent->GetComponentTransform() : Transform;
}

void AActor::SetActorTransform(const FTransform& NewTransform)
{
    if (RootComponent != nullptr)
    {
        RootComponent->SetWorldTransform(NewTransform);
        return;
    }
    Transform = NewTransform;
    // Rotation must follow Transform, since GetActorRotation reads it directly on an actor without
    // a root.
    Rotation = NewTransform.Rotator();
}

FVector AActor::GetActorLocation() const
{
    return GetActorTransform().GetLocation();
}

void AActor::SetActorLocation(const FVector& Location)
{
    if (RootComponent != nullptr)
    {
        RootComponent->SetWorldLocation(Location);
        return;
    }
    Transform.SetLocation(Location);
}

FRotator AActor::GetActorRotation() const
{
    return RootComponent != nullptr ? RootComponent->GetComponentRotation() : Rotation;
}

void AActor::SetActorRotation(const FRotator& NewRotation)
{
    if (RootComponent != nullptr)
    {
        RootComponent->SetWorldRotation(NewRotation);
        return;
    }
    // The rotator is stored as given and the quaternion derived from it, so reading the rotation
    // back does not pass through a conversion.
    Rotation = NewRotation;
    Transform.SetRotation(FQuat(NewRotation));
}

void AActor::SetActorLocationAndRotation(const FVector& Location, const FRotator& NewRotation)
{
    SetActorLocation(Location);
    SetActorRotation(NewRotation);
}

void AActor::SetActorScale3D(const FVector& Scale)
{
    if (RootComponent != nullptr)
    {
        RootComponent->SetWorldScale3D(Scale);
        return;
    }
    Transform.SetScale3D(Scale);
}

void AActor::AddActorWorldRotation(const FRotator& Delta)
{
    // The delta stands on the left, so it turns about the world's axes; AddActorLocalRotation puts
    // it on the right to turn about the actor's own.
    SetActorRotation((FQuat(Delta) * GetActorQuat()).Rotator());
}

void AActor::AddActorLocalOffset(const FVector& Delta)
{
    // Just the rotation is applied, not the scale: at yaw 90 an offset of (100, 0, 0) moves the
    // actor by (0, 100, 0), even at scale 2.
    SetActorLocation(GetActorLocation() + GetActorQuat().RotateVector(Delta));
}

void AActor::AddActorLocalRotation(const FRotator& Delta)
{
    SetActorRotation((GetActorQuat() * FQuat(Delta)).Rotator());
}

void AActor::GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
    OutLocation = GetActorLocation();
    OutRotation = GetActorRotation();
}

void AActor::CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult)
{
    std::vector<UCameraComponent*> Cameras;
    GetComponents(Cameras);
    for (const UCameraComponent* Camera : Cameras)
    {
        // Inactive cameras are passed over, and the first active one in creation order decides the
        // view.
        if (!Camera->IsActive())
        {
            continue;
        }
        Camera->GetCameraView(DeltaTime, OutResult);
        const APawn* Pawn = Cast<APawn>(this);
        // Must follow GetCameraView, which fills OutResult; only the rotation is replaced. A
        // camera on an actor that is not a pawn, or on a pawn without a controller, keeps its own
        // rotation.
        if (Camera->bUsePawnControlRotation && Pawn != nullptr && Pawn->GetController() != nullptr)
        {
            OutResult.Rotation = Pawn->GetControlRotation();
        }
        return;
    }
    // Reached when no camera is active; fields other than location and rotation keep what the
    // caller put in them.
    GetActorEyesViewPoint(OutResult.Location, OutResult.Rotation);
}
