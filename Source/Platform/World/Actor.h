#pragma once

// AActor: an object placed in a world, with a transform, tags, a label and an optional tick.
//
// Life of an actor: the world constructs it (SpawnActor or a level file), sets its transform, label,
// tags and level properties, calls OnConstruction, then BeginPlay — at once when the world is
// already playing, else when the world begins play. Destroy calls EndPlay and reports the actor gone
// at once; the world frees it after the frame. Only the world creates and owns actors.
//
//   class AVlTaskSite : public AActor
//   {
//       VL_OBJECT_BODY(AVlTaskSite, AActor)
//   public:
//       AVlTaskSite() { PrimaryActorTick.bCanEverTick = true; PrimaryActorTick.TickInterval = 0.2f; }
//       void Tick(float DeltaSeconds) override;
//   };

#include "Platform/Core/Name.h"
#include "Platform/Core/Object.h"
#include "Platform/Json/Json.h"
#include "Platform/World/Transform.h"

#include <string>
#include <vector>

class UGameInstance;
class UWorld;

enum class EEndPlayReason : uint8_t
{
    Destroyed,
    // The world ends for a travel to another map.
    LevelTransition,
    // The world ends with the program.
    Quit,
};

// How an actor ticks. Change it in the constructor; the enabled state may change at any time.
struct FActorTickFunction
{
    bool bCanEverTick = false;
    bool bStartWithTickEnabled = true;
    // Also tick while the world is paused.
    bool bTickEvenWhenPaused = false;
    // 0 ticks every frame; otherwise at most once per this many seconds of game time, with the time
    // since the last tick.
    float TickInterval = 0.0f;

    bool IsTickFunctionEnabled() const { return bEnabled; }

private:
    friend class AActor;
    friend class UWorld;
    bool bEnabled = false;
    // Seconds gathered since the last tick.
    float PendingSeconds = 0.0f;
    bool bHasTicked = false;
};

class AActor : public UObject
{
    VL_OBJECT_BODY(AActor, UObject)
public:
    AActor() = default;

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

    const FTransform& GetActorTransform() const { return Transform; }
    void SetActorTransform(const FTransform& NewTransform) { Transform = NewTransform; }
    FVector GetActorLocation() const { return Transform.Location; }
    void SetActorLocation(const FVector& Location) { Transform.Location = Location; }
    FRotator GetActorRotation() const { return Transform.Rotation; }
    void SetActorRotation(const FRotator& Rotation) { Transform.Rotation = Rotation; }
    void SetActorLocationAndRotation(const FVector& Location, const FRotator& Rotation);
    FVector GetActorScale3D() const { return Transform.Scale3D; }
    void SetActorScale3D(const FVector& Scale) { Transform.Scale3D = Scale; }
    FVector GetActorForwardVector() const { return Transform.Rotation.Vector(); }

private:
    friend class UWorld;

    // Runs the engine side of a tick: interval bookkeeping, then Tick.
    void TickActor(float DeltaSeconds);

    TWeakObjectPtr<UWorld> World;
    TWeakObjectPtr<AActor> Owner;
    FTransform Transform;
    std::string Label;
    bool bBegunPlay = false;
    bool bBeingDestroyed = false;
    bool bEndPlayCalled = false;
};
