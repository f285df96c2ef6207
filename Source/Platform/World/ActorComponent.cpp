#include "Platform/World/ActorComponent.h"

#include "Platform/World/Actor.h"
#include "Platform/World/World.h"

#include <algorithm>

UActorComponent::~UActorComponent() = default;

UWorld* UActorComponent::GetWorld() const
{
    return Owner != nullptr ? Owner->GetWorld() : nullptr;
}

bool UActorComponent::ComponentHasTag(FName Tag) const
{
    return !Tag.IsNone() && std::find(ComponentTags.begin(), ComponentTags.end(), Tag) != ComponentTags.end();
}

void UActorComponent::RegisterComponent()
{
    if (bRegistered || bBeingDestroyed || Owner == nullptr || Owner->IsActorBeingDestroyed())
    {
        return;
    }
    UWorld* World = Owner->GetWorld();
    if (World == nullptr || World->HasEnded())
    {
        return;
    }
    bRegistered = true;
    RegisteredWorld = World;
    if (!bHasBeenRegistered)
    {
        bHasBeenRegistered = true;
        PrimaryComponentTick.bEnabled = PrimaryComponentTick.bCanEverTick && PrimaryComponentTick.bStartWithTickEnabled;
    }
    OnRegister();
    World->RegisterComponentWithWorld(*this);
    if (bAutoActivate && !bIsActive)
    {
        Activate();
    }
    if (Owner->HasActorBegunPlay() && !bBegunPlay)
    {
        BeginComponentPlay();
    }
}

void UActorComponent::UnregisterComponent()
{
    if (!bRegistered)
    {
        return;
    }
    RegisteredWorld->UnregisterComponentWithWorld(*this);
    OnUnregister();
    bRegistered = false;
    RegisteredWorld = nullptr;
}

void UActorComponent::DestroyComponent()
{
    if (bBeingDestroyed)
    {
        return;
    }
    EndComponentPlay(EEndPlayReason::Destroyed);
    UnregisterComponent();
    bBeingDestroyed = true;
    OnComponentDestroyed(false);
    MarkGone();
    if (Owner != nullptr)
    {
        Owner->OnComponentDestroyed(*this);
    }
}

void UActorComponent::MarkGone()
{
    MarkAsGarbage();
    OwnedObjects.MarkAllAsGarbage();
}

void UActorComponent::Activate(bool bReset)
{
    bIsActive = true;
}

void UActorComponent::Deactivate()
{
    bIsActive = false;
}

void UActorComponent::SetActive(bool bNewActive, bool bReset)
{
    if (bNewActive)
    {
        if (!bIsActive || bReset)
        {
            Activate(bReset);
        }
    }
    else if (bIsActive)
    {
        Deactivate();
    }
}

void UActorComponent::BeginComponentPlay()
{
    if (bBegunPlay || !bRegistered)
    {
        return;
    }
    bBegunPlay = true;
    FObjectFrame::FDeferScope DeferDestruction;
    BeginPlay();
}

void UActorComponent::EndComponentPlay(EEndPlayReason Reason)
{
    if (bEndPlayCalled)
    {
        return;
    }
    bEndPlayCalled = true;
    if (bBegunPlay)
    {
        FObjectFrame::FDeferScope DeferDestruction;
        EndPlay(Reason);
    }
}

void UActorComponent::TickFromWorld(float DeltaSeconds, ELevelTick TickType)
{
    float Seconds = 0.0f;
    if (PrimaryComponentTick.GatherFrame(DeltaSeconds, Seconds))
    {
        TickComponent(Seconds, TickType, &PrimaryComponentTick);
    }
}
