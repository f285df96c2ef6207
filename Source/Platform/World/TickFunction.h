#pragma once

// How an actor or a component ticks. The world ticks in groups, each group in spawn order (an
// actor, then its components in creation order):
//
//   TG_PrePhysics      controllers, pawns turning input into intent (the default)
//   TG_DuringPhysics   movement against the collision scene
//   TG_PostPhysics     cameras and spring arms, anything that follows what moved
//   TG_PostUpdateWork  displays: they read the frame's final state (AHUD ticks here)
//
// Set the fields in the constructor; the enabled state may change at any time.

#include <cstdint>

enum ETickingGroup : uint8_t
{
    TG_PrePhysics,
    TG_DuringPhysics,
    TG_PostPhysics,
    TG_PostUpdateWork,
};

inline constexpr int32_t NumTickingGroups = 4;

// What kind of frame a tick belongs to: LEVELTICK_All normally, LEVELTICK_PauseTick while the
// world is paused (only ticks that run when paused see it).
enum ELevelTick : uint8_t
{
    LEVELTICK_TimeOnly,
    LEVELTICK_ViewportsOnly,
    LEVELTICK_All,
    LEVELTICK_PauseTick,
};

struct FTickFunction
{
    bool bCanEverTick = false;
    bool bStartWithTickEnabled = true;
    // Also tick while the world is paused.
    bool bTickEvenWhenPaused = false;
    // 0 ticks every frame; otherwise at most once per this many seconds of game time, with the time
    // since the last tick.
    float TickInterval = 0.0f;
    ETickingGroup TickGroup = TG_PrePhysics;

    bool IsTickFunctionEnabled() const { return bEnabled; }
    // Ignored (stays off) when the function can never tick.
    void SetTickFunctionEnable(bool bEnable) { bEnabled = bEnable && bCanEverTick; }

protected:
    friend class AActor;
    friend class UActorComponent;
    friend class UWorld;

    // Gathers a frame's seconds; true when the tick is due, with the seconds to pass to it. The first
    // tick comes in the first frame; later ones wait for the interval.
    bool GatherFrame(float DeltaSeconds, float& OutSeconds)
    {
        PendingSeconds += DeltaSeconds;
        if (bHasTicked && PendingSeconds + 1e-6f < TickInterval)
        {
            return false;
        }
        OutSeconds = PendingSeconds;
        PendingSeconds = 0.0f;
        bHasTicked = true;
        return true;
    }

    bool bEnabled = false;
    // Seconds gathered since the last tick.
    float PendingSeconds = 0.0f;
    bool bHasTicked = false;
};

struct FActorTickFunction : FTickFunction
{
};

struct FActorComponentTickFunction : FTickFunction
{
};
