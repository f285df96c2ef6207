/*
 * Probe actors count their lifecycle calls and append begin, tick and end entries to one
 * process-wide journal, so a test can check order across several actors. The fixture builds a game
 * instance and a world, then empties that journal; tests advance time through its frame call.
 */
#pragma once

// Small actors that record what the world does to them.

#include "Platform/Core/GameInstance.h"
#include "Platform/World/Actor.h"
#include "Platform/World/World.h"

#include <string>
#include <vector>

// Shared journal of what happened, in order ("begin:A", "tick:A", "end:A").
inline std::vector<std::string>& WorldJournal()
{
    static std::vector<std::string> Journal;
    return Journal;
}

class ATestProbeActor : public AActor
{
    VL_OBJECT_BODY(ATestProbeActor, AActor)
public:
    ATestProbeActor() { PrimaryActorTick.bCanEverTick = true; }

    int32_t Constructions = 0;
    int32_t BeginPlays = 0;
    int32_t EndPlays = 0;
    int32_t Ticks = 0;
    float TickedSeconds = 0.0f;
    std::vector<float> TickDeltas;
    // Starts as Quit, so this value alone does not prove that play ended; check EndPlays too.
    EEndPlayReason LastEndReason = EEndPlayReason::Quit;
    std::string Color;

    // Counted but not journaled, so construction order cannot be read from the journal.
    void OnConstruction(const FTransform&) override { ++Constructions; }
    void BeginPlay() override
    {
        ++BeginPlays;
        WorldJournal().push_back("begin:" + GetActorLabel());
    }
    void EndPlay(EEndPlayReason Reason) override
    {
        ++EndPlays;
        LastEndReason = Reason;
        WorldJournal().push_back("end:" + GetActorLabel());
    }
    void Tick(float DeltaSeconds) override
    {
        ++Ticks;
        TickedSeconds += DeltaSeconds;
        TickDeltas.push_back(DeltaSeconds);
        WorldJournal().push_back("tick:" + GetActorLabel());
    }
    void ReadLevelProperties(const VlJson::FValue& Properties) override
    {
        // Passes the current Color as the fallback.
        Color = VlJson::GetStringOr(Properties, "Color", Color);
    }
};

class ATestOtherActor : public AActor
{
    VL_OBJECT_BODY(ATestOtherActor, AActor)
public:
    ATestOtherActor() = default;
};

// A fresh world on a live game instance, not yet playing.
struct FWorldFixtureState
{
    // Declared before World, so it is destroyed after it.
    TUniqueObjectPtr<UGameInstance> Game = NewObject<UGameInstance>(nullptr);
    TUniqueObjectPtr<UWorld> World;

    FWorldFixtureState()
    {
        Game->Init({});
        World = UWorld::CreateWorld(Game.get(), "/Game/Maps/L_Prueba");
        // The journal is static and would otherwise carry entries over from an earlier fixture.
        WorldJournal().clear();
    }

    void Frame(float Seconds = 1.0f / 60.0f)
    {
        World->Tick(Seconds);
        // Timers advance by the same Seconds, after the world's tick.
        World->TickTimers(Seconds);
    }
};
