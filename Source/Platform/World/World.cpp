#include "Platform/World/World.h"

#include "Platform/Core/GameInstance.h"
#include "Platform/World/GameModeBase.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/PrimitiveComponent.h"
#include "Platform/World/WorldLog.h"

#include <algorithm>
#include <chrono>

namespace
{
// "AVlRevuPawn" -> "VlRevuPawn".
std::string ShortClassName(const UClass& Class)
{
    const std::string& Name = Class.GetName();
    if (Name.size() > 1 && (Name[0] == 'A' || Name[0] == 'U'))
    {
        return Name.substr(1);
    }
    return Name;
}
} // namespace

UWorld::~UWorld()
{
    if (!bEnded)
    {
        EndWorld(EEndPlayReason::Quit);
    }
}

TUniqueObjectPtr<UWorld> UWorld::CreateWorld(UGameInstance* GameInstance, const std::string& MapPackage)
{
    TUniqueObjectPtr<UWorld> World = NewObject<UWorld>(GameInstance);
    World->GameInstance = GameInstance;
    World->MapPackage = MapPackage;
    return World;
}

std::string UWorld::GetMapName() const
{
    const size_t Slash = MapPackage.find_last_of('/');
    return Slash == std::string::npos ? MapPackage : MapPackage.substr(Slash + 1);
}

AActor* UWorld::SpawnActor(const UClass* Class, const FTransform& Transform, const FActorSpawnParameters& Parameters)
{
    return SpawnActorPlaced(Class, Transform, nullptr, Parameters);
}

AActor* UWorld::SpawnActor(const UClass* Class, const FVector& Location, const FRotator& Rotation,
                           const FActorSpawnParameters& Parameters)
{
    return SpawnActorPlaced(Class, FTransform(Location, Rotation), &Rotation, Parameters);
}

AActor* UWorld::SpawnActorPlaced(const UClass* Class, const FTransform& Transform, const FRotator* ExactRotation,
                                 const FActorSpawnParameters& Parameters)
{
    if (bEnded || Class == nullptr || !Class->IsChildOf(AActor::StaticClass()))
    {
        UE_LOG(LogWorld, Warning, "Mundo: no se puede crear un actor de la clase %s",
               Class != nullptr ? Class->GetName().c_str() : "(ninguna)");
        return nullptr;
    }
    TUniqueObjectPtr<UObject> Object = UObject::CreateObject(Class, this);
    if (!Object)
    {
        UE_LOG(LogWorld, Warning, "Mundo: la clase %s no se puede crear", Class->GetName().c_str());
        return nullptr;
    }
    AActor* Actor = static_cast<AActor*>(Object.release());
    Actors.emplace_back(Actor);
    Actor->World = this;
    Actor->SetActorTransform(Transform);
    if (ExactRotation != nullptr)
    {
        Actor->SetActorRotation(*ExactRotation);
    }
    Actor->Owner = Parameters.Owner;
    Actor->Label = !Parameters.Label.empty() ? Parameters.Label
                                             : ShortClassName(*Class) + "_" + std::to_string(SpawnCount);
    ++SpawnCount;
    Actor->PrimaryActorTick.bEnabled =
        Actor->PrimaryActorTick.bCanEverTick && Actor->PrimaryActorTick.bStartWithTickEnabled;
    if (!Parameters.bDeferConstruction)
    {
        FinishSpawning(Actor);
    }
    return Actor;
}

void UWorld::FinishSpawning(AActor* Actor)
{
    if (!IsValid(Actor) || Actor->GetWorld() != this)
    {
        return;
    }
    Actor->RegisterAllComponents();
    Actor->OnConstruction(Actor->GetActorTransform());
    if (!IsValid(Actor))
    {
        return;
    }
    // Components made by OnConstruction register too.
    Actor->RegisterAllComponents();
    if (bBegunPlay && IsValid(Actor))
    {
        BeginActorPlay(*Actor);
    }
}

bool UWorld::DestroyActor(AActor* Actor)
{
    return Actor != nullptr && Actor->GetWorld() == this && Actor->Destroy();
}

std::vector<AActor*> UWorld::GetActors() const
{
    std::vector<AActor*> Live;
    for (const TUniqueObjectPtr<AActor>& Actor : Actors)
    {
        if (IsValid(Actor.get()))
        {
            Live.push_back(Actor.get());
        }
    }
    return Live;
}

AActor* UWorld::GetActorSlot(int32_t Index) const
{
    if (Index < 0 || Index >= NumActorSlots())
    {
        return nullptr;
    }
    AActor* Actor = Actors[static_cast<size_t>(Index)].get();
    return IsValid(Actor) ? Actor : nullptr;
}

void UWorld::BeginPlay()
{
    if (bBegunPlay || bEnded)
    {
        return;
    }
    bBegunPlay = true;
    ++WalkDepth;
    // By index: actors spawned by a BeginPlay begin play at their spawn, so they are skipped here.
    const size_t Count = Actors.size();
    for (size_t Index = 0; Index < Count; ++Index)
    {
        AActor* Actor = Actors[Index].get();
        if (IsValid(Actor) && !Actor->bBegunPlay)
        {
            BeginActorPlay(*Actor);
        }
    }
    --WalkDepth;
}

void UWorld::BeginActorPlay(AActor& Actor)
{
    if (Actor.bBegunPlay)
    {
        return;
    }
    Actor.bBegunPlay = true;
    FObjectFrame::FDeferScope DeferDestruction;
    // The components first, so the actor's BeginPlay finds them playing. By index: a BeginPlay may
    // add components, which begin play when registered.
    for (size_t Index = 0; Index < Actor.OwnedComponents.size() && !Actor.bBeingDestroyed; ++Index)
    {
        UActorComponent* Component = Actor.OwnedComponents[Index].get();
        if (IsValid(Component) && Component->IsRegistered())
        {
            Component->BeginComponentPlay();
        }
    }
    if (!Actor.bBeingDestroyed)
    {
        Actor.BeginPlay();
    }
}

void UWorld::EndActorPlay(AActor& Actor, EEndPlayReason Reason)
{
    if (Actor.bEndPlayCalled)
    {
        return;
    }
    Actor.bEndPlayCalled = true;
    FObjectFrame::FDeferScope DeferDestruction;
    if (Actor.bBegunPlay)
    {
        Actor.EndPlay(Reason);
    }
    Actor.EndComponents(Reason);
    TimerManager->ClearAllTimersForObject(&Actor);
}

void UWorld::EndWorld(EEndPlayReason Reason)
{
    if (bEnded)
    {
        return;
    }
    bEnded = true;
    {
        FObjectFrame::FDeferScope DeferDestruction;
        // Reverse spawn order: the game mode and players, spawned after the level's actors, go first.
        for (size_t Index = Actors.size(); Index > 0; --Index)
        {
            AActor* Actor = Actors[Index - 1].get();
            if (Actor != nullptr && !Actor->bBeingDestroyed)
            {
                EndActorPlay(*Actor, Reason);
                Actor->bBeingDestroyed = true;
                Actor->MarkAsGarbage();
            }
        }
        TimerManager->ClearAllTimers();
        PlayerControllers.clear();
        GameMode.Reset();
        Actors.clear();
    }
}

void UWorld::PurgeDestroyedActors()
{
    if (WalkDepth > 0)
    {
        return;
    }
    std::erase_if(Actors, [](const TUniqueObjectPtr<AActor>& Actor) { return Actor == nullptr || Actor->bBeingDestroyed; });
    for (const TUniqueObjectPtr<AActor>& Actor : Actors)
    {
        if (Actor->bHasDestroyedComponents)
        {
            Actor->PurgeDestroyedComponents();
        }
    }
}

void UWorld::Tick(float DeltaSeconds)
{
    if (!bBegunPlay || bEnded)
    {
        return;
    }
    PurgeDestroyedActors();
    DeltaSecondsOfFrame = DeltaSeconds;
    RealTimeSeconds += DeltaSeconds;
    if (!bIsPaused)
    {
        TimeSeconds += DeltaSeconds;
    }
    {
        FObjectFrame::FDeferScope DeferDestruction;
        ++WalkDepth;
        for (int32_t Group = 0; Group < NumTickingGroups && !bEnded; ++Group)
        {
            const auto Start = bTimeTickGroups ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
            TickGroup(static_cast<ETickingGroup>(Group), DeltaSeconds);
            LastTickGroupSeconds[Group] =
                bTimeTickGroups ? std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count() : 0.0;
        }
        --WalkDepth;
    }
    PurgeDestroyedActors();
}

void UWorld::TickGroup(ETickingGroup Group, float DeltaSeconds)
{
    const ELevelTick TickType = bIsPaused ? LEVELTICK_PauseTick : LEVELTICK_All;
    // Actors spawned during the group tick from the next frame on.
    const size_t Count = Actors.size();
    for (size_t Index = 0; Index < Count && !bEnded; ++Index)
    {
        AActor* Actor = Actors[Index].get();
        if (!IsValid(Actor) || !Actor->bBegunPlay)
        {
            continue;
        }
        const FActorTickFunction& ActorTick = Actor->PrimaryActorTick;
        if (ActorTick.bEnabled && ActorTick.TickGroup == Group && (!bIsPaused || ActorTick.bTickEvenWhenPaused))
        {
            Actor->TickActor(DeltaSeconds);
        }
        // By index, re-checking the actor: a tick may destroy it or add components.
        for (size_t ComponentIndex = 0; ComponentIndex < Actor->OwnedComponents.size() && IsValid(Actor); ++ComponentIndex)
        {
            UActorComponent* Component = Actor->OwnedComponents[ComponentIndex].get();
            if (!IsValid(Component) || !Component->bRegistered || !Component->bBegunPlay)
            {
                continue;
            }
            const FActorComponentTickFunction& ComponentTick = Component->PrimaryComponentTick;
            if (ComponentTick.bEnabled && ComponentTick.TickGroup == Group && (!bIsPaused || ComponentTick.bTickEvenWhenPaused))
            {
                Component->TickFromWorld(DeltaSeconds, TickType);
            }
        }
    }
}

template <typename FNotify>
void UWorld::ForEachListener(FNotify&& Notify)
{
    ++ListenerCallDepth;
    for (size_t Index = 0; Index < SceneListeners.size(); ++Index)
    {
        if (IWorldSceneListener* Listener = SceneListeners[Index])
        {
            Notify(*Listener);
        }
    }
    if (--ListenerCallDepth == 0 && bListenerRemoved)
    {
        bListenerRemoved = false;
        std::erase(SceneListeners, nullptr);
    }
}

void UWorld::AddSceneListener(IWorldSceneListener* Listener)
{
    if (Listener == nullptr || std::find(SceneListeners.begin(), SceneListeners.end(), Listener) != SceneListeners.end())
    {
        return;
    }
    SceneListeners.push_back(Listener);
    for (UPrimitiveComponent* Primitive : PrimitiveSlots)
    {
        if (Primitive != nullptr)
        {
            Listener->OnPrimitiveRegistered(*Primitive);
        }
    }
    for (const TUniqueObjectPtr<AActor>& Actor : Actors)
    {
        for (const TUniqueObjectPtr<UActorComponent>& Component : Actor->OwnedComponents)
        {
            if (Component->IsRegistered() && !Component->IsA<UPrimitiveComponent>())
            {
                Listener->OnComponentRegistered(*Component);
            }
        }
    }
}

void UWorld::RemoveSceneListener(IWorldSceneListener* Listener)
{
    const auto Found = std::find(SceneListeners.begin(), SceneListeners.end(), Listener);
    if (Found == SceneListeners.end() || Listener == nullptr)
    {
        return;
    }
    if (ListenerCallDepth > 0)
    {
        *Found = nullptr;
        bListenerRemoved = true;
        return;
    }
    SceneListeners.erase(Found);
}

void UWorld::RegisterComponentWithWorld(UActorComponent& Component)
{
    UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(&Component);
    if (Primitive == nullptr)
    {
        ForEachListener([&](IWorldSceneListener& Listener) { Listener.OnComponentRegistered(Component); });
        return;
    }
    if (!FreePrimitiveSlots.empty())
    {
        Primitive->SceneSlot = FreePrimitiveSlots.back();
        FreePrimitiveSlots.pop_back();
        PrimitiveSlots[static_cast<size_t>(Primitive->SceneSlot)] = Primitive;
    }
    else
    {
        Primitive->SceneSlot = static_cast<int32_t>(PrimitiveSlots.size());
        PrimitiveSlots.push_back(Primitive);
    }
    ForEachListener([&](IWorldSceneListener& Listener) { Listener.OnPrimitiveRegistered(*Primitive); });
}

void UWorld::UnregisterComponentWithWorld(UActorComponent& Component)
{
    UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(&Component);
    if (Primitive == nullptr)
    {
        ForEachListener([&](IWorldSceneListener& Listener) { Listener.OnComponentUnregistered(Component); });
        return;
    }
    if (Primitive->SceneSlot < 0)
    {
        return;
    }
    ForEachListener([&](IWorldSceneListener& Listener) { Listener.OnPrimitiveUnregistered(*Primitive); });
    PrimitiveSlots[static_cast<size_t>(Primitive->SceneSlot)] = nullptr;
    FreePrimitiveSlots.push_back(Primitive->SceneSlot);
    Primitive->SceneSlot = -1;
}

void UWorld::NotifyPrimitiveTransformChanged(UPrimitiveComponent& Primitive)
{
    if (Primitive.SceneSlot >= 0)
    {
        ForEachListener([&](IWorldSceneListener& Listener) { Listener.OnPrimitiveTransformChanged(Primitive); });
    }
}

void UWorld::NotifyPrimitiveRenderStateChanged(UPrimitiveComponent& Primitive)
{
    if (Primitive.SceneSlot >= 0)
    {
        ForEachListener([&](IWorldSceneListener& Listener) { Listener.OnPrimitiveRenderStateChanged(Primitive); });
    }
}

void UWorld::NotifyPrimitiveCollisionChanged(UPrimitiveComponent& Primitive)
{
    if (Primitive.SceneSlot >= 0)
    {
        ForEachListener([&](IWorldSceneListener& Listener) { Listener.OnPrimitiveCollisionChanged(Primitive); });
    }
}

void UWorld::TickTimers(float DeltaSeconds)
{
    if (!bBegunPlay || bEnded || bIsPaused)
    {
        return;
    }
    FObjectFrame::FDeferScope DeferDestruction;
    TimerManager->Tick(DeltaSeconds);
}

AGameModeBase* UWorld::GetAuthGameMode() const
{
    return GameMode.Get();
}

void UWorld::SetGameMode(AGameModeBase* InGameMode)
{
    GameMode = InGameMode;
}

APlayerController* UWorld::GetFirstPlayerController() const
{
    for (const TWeakObjectPtr<APlayerController>& Controller : PlayerControllers)
    {
        if (Controller.IsValid())
        {
            return Controller.Get();
        }
    }
    return nullptr;
}

void UWorld::AddPlayerController(APlayerController* Controller)
{
    if (Controller != nullptr)
    {
        PlayerControllers.emplace_back(Controller);
    }
}
