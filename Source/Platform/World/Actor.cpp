#include "Platform/World/Actor.h"

#include "Platform/World/World.h"

#include <algorithm>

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
    bBeingDestroyed = true;
    MarkAsGarbage();
    return true;
}

void AActor::SetActorTickEnabled(bool bEnabled)
{
    PrimaryActorTick.bEnabled = bEnabled && PrimaryActorTick.bCanEverTick;
}

bool AActor::ActorHasTag(FName Tag) const
{
    return !Tag.IsNone() && std::find(Tags.begin(), Tags.end(), Tag) != Tags.end();
}

void AActor::SetActorLocationAndRotation(const FVector& Location, const FRotator& Rotation)
{
    Transform.Location = Location;
    Transform.Rotation = Rotation;
}

void AActor::TickActor(float DeltaSeconds)
{
    FActorTickFunction& TickFunction = PrimaryActorTick;
    TickFunction.PendingSeconds += DeltaSeconds;
    // The first tick comes in the first frame; later ones wait for the interval.
    if (TickFunction.bHasTicked && TickFunction.PendingSeconds + 1e-6f < TickFunction.TickInterval)
    {
        return;
    }
    const float Seconds = TickFunction.PendingSeconds;
    TickFunction.PendingSeconds = 0.0f;
    TickFunction.bHasTicked = true;
    Tick(Seconds);
}
