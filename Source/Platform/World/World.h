#pragma once

// UWorld: the actors of the loaded map, their ticks, the world's timers, pause, and the game mode
// and player of the map. A world is made and ended by FWorldHost (one map at a time); tests make
// one directly:
//
//   TUniqueObjectPtr<UWorld> World = UWorld::CreateWorld(GameInstance, "/Game/Maps/L_Prueba");
//   AMyActor* Actor = World->SpawnActor<AMyActor>(FTransform(FVector(0, 0, 100)));
//   World->BeginPlay();
//   World->Tick(1.0f / 60.0f); World->TickTimers(1.0f / 60.0f);
//   World->EndWorld(EEndPlayReason::Quit);
//
// Actors are kept in spawn order; iteration skips actors being destroyed. The world ticks them by
// tick group (TickFunction.h), each actor followed by its components.
//
// Scenes (the picture, collision) follow the world's components through IWorldSceneListener
// (SceneListener.h): registered primitives sit in a table of stable slots, and every registration,
// move, render-state or collision change is told to the listeners as it happens. Game thread only.

#include "Platform/Core/Name.h"
#include "Platform/Core/Object.h"
#include "Platform/Physics/CollisionQueryParams.h"
#include "Platform/Physics/CollisionShape.h"
#include "Platform/Physics/CollisionTypes.h"
#include "Platform/World/Actor.h"
#include "Platform/World/SceneListener.h"
#include "Platform/World/TimerManager.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class AGameModeBase;
class APlayerController;
class UPrimitiveComponent;
struct FHitResult;
struct FOverlapResult;
class FWorldHost;
class FCollisionScene;
class FWorldCollision;
class UGameInstance;

struct FActorSpawnParameters
{
    AActor* Owner = nullptr;
    // Empty: the class name without its prefix and a number ("CameraActor_3").
    std::string Label;
    // The caller sets more up and calls UWorld::FinishSpawning, which runs OnConstruction and,
    // in a playing world, BeginPlay.
    bool bDeferConstruction = false;
};

class UWorld : public UObject
{
    VL_OBJECT_BODY(UWorld, UObject)
public:
    UWorld() = default;
    ~UWorld() override;

    // A world for a map package ("/Game/Maps/L_Menu"), its actors empty, not playing.
    static TUniqueObjectPtr<UWorld> CreateWorld(UGameInstance* GameInstance, const std::string& MapPackage);

    UWorld* GetWorld() const override { return const_cast<UWorld*>(this); }
    UGameInstance* GetGameInstance() const { return GameInstance.Get(); }
    // The package name of the map ("/Game/Maps/L_Menu").
    const std::string& GetMapPackage() const { return MapPackage; }
    // The short map name ("L_Menu").
    std::string GetMapName() const;
    // The host that loaded this world, or null (a world made directly).
    FWorldHost* GetHost() const { return Host; }
    void SetHost(FWorldHost* InHost) { Host = InHost; }

    // ----- Actors

    // Constructs an actor of Class (an AActor class that can be created), places it and, unless
    // deferred, finishes it. Null when the class is not a creatable actor class or the world has ended.
    AActor* SpawnActor(const UClass* Class, const FTransform& Transform = FTransform::Identity,
                       const FActorSpawnParameters& Parameters = {});
    template <typename T>
    T* SpawnActor(const FTransform& Transform = FTransform::Identity, const FActorSpawnParameters& Parameters = {})
    {
        return Cast<T>(SpawnActor(T::StaticClass(), Transform, Parameters));
    }
    template <typename T>
    T* SpawnActor(const UClass* Class, const FTransform& Transform, const FActorSpawnParameters& Parameters = {})
    {
        return Cast<T>(SpawnActor(Class, Transform, Parameters));
    }
    // Same, placed at Location with Rotation kept exactly as given (GetActorRotation reads it back).
    AActor* SpawnActor(const UClass* Class, const FVector& Location, const FRotator& Rotation,
                       const FActorSpawnParameters& Parameters = {});
    template <typename T>
    T* SpawnActor(const FVector& Location, const FRotator& Rotation, const FActorSpawnParameters& Parameters = {})
    {
        return Cast<T>(SpawnActor(T::StaticClass(), Location, Rotation, Parameters));
    }
    template <typename T>
    T* SpawnActor(const UClass* Class, const FVector& Location, const FRotator& Rotation,
                  const FActorSpawnParameters& Parameters = {})
    {
        return Cast<T>(SpawnActor(Class, Location, Rotation, Parameters));
    }
    // Ends a deferred spawn: OnConstruction, then BeginPlay when the world is playing.
    void FinishSpawning(AActor* Actor);

    // Same as Actor->Destroy().
    bool DestroyActor(AActor* Actor);

    // Live actors (not being destroyed), in spawn order.
    std::vector<AActor*> GetActors() const;
    // The number of slots iteration walks, and one slot; null for a freed or destroyed actor.
    int32_t NumActorSlots() const { return static_cast<int32_t>(Actors.size()); }
    AActor* GetActorSlot(int32_t Index) const;

    // ----- Play

    // BeginPlay of every actor, in spawn order; actors spawned from then on begin play at spawn.
    void BeginPlay();
    bool HasBegunPlay() const { return bBegunPlay; }
    // EndPlay of every actor (reverse spawn order), timers cleared, actors freed; nothing can be
    // spawned afterwards. Run once; the host calls it before a travel and at shutdown.
    void EndWorld(EEndPlayReason Reason);
    bool HasEnded() const { return bEnded; }

    // The world stage: ticks the actors in spawn order (those spawned during it tick next frame).
    // While paused only actors that tick when paused tick, and game time stands still.
    void Tick(float DeltaSeconds);
    // Measures how long each tick group of Tick takes (off by default: two clock reads a group).
    // Benchmarks read it to tell movement against the collision scene from the rest of the world.
    void SetTickGroupTiming(bool bEnabled) { bTimeTickGroups = bEnabled; }
    // Seconds the last Tick spent in Group; 0 while timing is off.
    double GetLastTickGroupSeconds(ETickingGroup Group) const { return LastTickGroupSeconds[Group]; }
    // The timer stage: the timers on game time; nothing while paused.
    void TickTimers(float DeltaSeconds);

    void SetPaused(bool bPaused) { bIsPaused = bPaused; }
    bool IsPaused() const { return bIsPaused; }

    // Game seconds since play began (stops while paused), real seconds, the last frame's seconds.
    double GetTimeSeconds() const { return TimeSeconds; }
    double GetRealTimeSeconds() const { return RealTimeSeconds; }
    float GetDeltaSeconds() const { return DeltaSecondsOfFrame; }

    FTimerManager& GetTimerManager() { return *TimerManager; }

    // ----- Scenes

    // Adds a scene listener; it hears at once of every component already registered (primitives
    // in slot order, then the others in actor order). Adding it twice does nothing.
    void AddSceneListener(IWorldSceneListener* Listener);
    // Safe from inside a listener call.
    void RemoveSceneListener(IWorldSceneListener* Listener);
    // The primitive table: slot i holds the registered primitive with GetSceneSlot() == i, or null
    // for a free slot. Slots are reused after an unregister.
    const std::vector<UPrimitiveComponent*>& GetPrimitiveSlots() const { return PrimitiveSlots; }
    int32_t NumRegisteredPrimitives() const { return static_cast<int32_t>(PrimitiveSlots.size() - FreePrimitiveSlots.size()); }

    // Called by primitives when they change (their setters); tell the listeners.
    void NotifyPrimitiveTransformChanged(UPrimitiveComponent& Primitive);
    void NotifyPrimitiveRenderStateChanged(UPrimitiveComponent& Primitive);
    void NotifyPrimitiveCollisionChanged(UPrimitiveComponent& Primitive);

    // ----- Game mode and players

    AGameModeBase* GetAuthGameMode() const;
    void SetGameMode(AGameModeBase* GameMode);
    // Player controllers in the order they joined; FirstPlayerController is player 0.
    APlayerController* GetFirstPlayerController() const;
    const std::vector<TWeakObjectPtr<APlayerController>>& GetPlayerControllers() const { return PlayerControllers; }
    void AddPlayerController(APlayerController* Controller);

    // The URL options the map was opened with ("VlCapitulo=cap24?VlCargar=VlRanura1").
    const std::string& GetUrlOptions() const { return UrlOptions; }
    void SetUrlOptions(const std::string& Options) { UrlOptions = Options; }

    // ----- Collision and gravity (queries in Platform/Physics/WorldCollision.cpp)

    // The world's collision bodies, up to date with its primitives (Physics/WorldCollision.h).
    const FCollisionScene& GetCollisionScene() const;
    FWorldCollision& GetWorldCollision() const;
    // Gravity along Z, cm/s² (the engine's -980 unless a level or a test sets another).
    double GetGravityZ() const { return GravityZ; }
    void SetGravityZ(double InGravityZ) { GravityZ = InGravityZ; }

    // The first blocking hit on a segment. True on a blocking hit; OutHit says where and what.
    bool LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
                                  const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
                                  const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool LineTraceSingleByObjectType(FHitResult& OutHit, const FVector& Start, const FVector& End,
                                     const FCollisionObjectQueryParams& ObjectQueryParams,
                                     const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
    // The first blocking hit of a shape moved from Start to End at Rot (see FCollisionScene::Sweep).
    bool SweepSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rot,
                              ECollisionChannel TraceChannel, const FCollisionShape& Shape,
                              const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
                              const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool SweepSingleByObjectType(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rot,
                                 const FCollisionObjectQueryParams& ObjectQueryParams, const FCollisionShape& Shape,
                                 const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
    // Every body the shape overlaps at a pose; true when one of them blocks the channel.
    bool OverlapMultiByChannel(std::vector<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot,
                               ECollisionChannel TraceChannel, const FCollisionShape& Shape,
                               const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
                               const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool OverlapBlockingTestByChannel(const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel,
                                      const FCollisionShape& Shape,
                                      const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
                                      const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;

private:
    void BeginActorPlay(AActor& Actor);
    void EndActorPlay(AActor& Actor, EEndPlayReason Reason);
    // Frees the actors that were destroyed; not while actors are being walked.
    void PurgeDestroyedActors();
    void TickGroup(ETickingGroup Group, float DeltaSeconds);
    AActor* SpawnActorPlaced(const UClass* Class, const FTransform& Transform, const FRotator* ExactRotation,
                             const FActorSpawnParameters& Parameters);
    // Calls Notify on every listener; listeners removed meanwhile are skipped.
    template <typename FNotify>
    void ForEachListener(FNotify&& Notify);
    void RegisterComponentWithWorld(UActorComponent& Component);
    void UnregisterComponentWithWorld(UActorComponent& Component);
    friend class AActor;
    friend class UActorComponent;

    TWeakObjectPtr<UGameInstance> GameInstance;
    double GravityZ = -980.0;
    std::string MapPackage;
    std::string UrlOptions;
    FWorldHost* Host = nullptr;
    std::vector<TUniqueObjectPtr<AActor>> Actors;
    std::unique_ptr<FTimerManager> TimerManager = std::make_unique<FTimerManager>();
    TWeakObjectPtr<AGameModeBase> GameMode;
    std::vector<TWeakObjectPtr<APlayerController>> PlayerControllers;
    std::vector<IWorldSceneListener*> SceneListeners;
    std::vector<UPrimitiveComponent*> PrimitiveSlots;
    std::vector<int32_t> FreePrimitiveSlots;
    int32_t ListenerCallDepth = 0;
    bool bListenerRemoved = false;
    uint64_t SpawnCount = 0;
    double TimeSeconds = 0.0;
    double RealTimeSeconds = 0.0;
    float DeltaSecondsOfFrame = 0.0f;
    int32_t WalkDepth = 0;
    bool bBegunPlay = false;
    bool bEnded = false;
    bool bIsPaused = false;
    bool bTimeTickGroups = false;
    std::array<double, NumTickingGroups> LastTickGroupSeconds{};
    // Last, so it goes first and can still leave the listeners.
    struct FWorldCollisionDeleter
    {
        void operator()(FWorldCollision* Collision) const;
    };
    mutable std::unique_ptr<FWorldCollision, FWorldCollisionDeleter> Collision;
};

// Walks the live actors of class T (or derived) in spawn order, actors spawned during the walk
// included; destroying actors during the walk is safe.
//
//   for (TActorIterator<APlayerStart> It(World); It; ++It) { APlayerStart* Start = *It; ... }
template <typename T>
class TActorIterator
{
public:
    explicit TActorIterator(const UWorld* InWorld, const UClass* InClass = T::StaticClass())
        : World(InWorld), Class(InClass)
    {
        Advance();
    }

    explicit operator bool() const { return Current != nullptr; }
    T* operator*() const { return Current; }
    T* operator->() const { return Current; }
    TActorIterator& operator++()
    {
        ++Index;
        Advance();
        return *this;
    }

private:
    void Advance()
    {
        Current = nullptr;
        if (World == nullptr)
        {
            return;
        }
        for (; Index < World->NumActorSlots(); ++Index)
        {
            AActor* Actor = World->GetActorSlot(Index);
            if (Actor != nullptr && Actor->IsA(Class))
            {
                Current = static_cast<T*>(Actor);
                return;
            }
        }
    }

    const UWorld* World = nullptr;
    const UClass* Class = nullptr;
    int32_t Index = 0;
    T* Current = nullptr;
};
