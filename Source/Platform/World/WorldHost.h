#pragma once

// Loads maps into worlds, one at a time, for a game instance, and ticks the current world from the
// frame loop's world and timer stages. The game instance and its services outlive every world.
//
//   FWorldHost Host(GameInstance);
//   Host.Attach(FFrameLoop::Get());
//   Host.Browse("/Game/Maps/L_Menu");                  // now
//   Host.SetClientTravel("/Game/Maps/L_Habitat_Cap24?VlCapitulo=cap24");   // at the next frame
//
// Loading a map: the old world ends (EndPlay for its actors, timers dropped), its displays' widgets
// leave the viewport and the game's sounds are unpaused; a new world spawns the level file's
// actors, then its game mode; InitGame gets the map name and the options; player 0 logs in
// (controller, display, pawn) and its controller gets the local player; every actor begins play.
//
// The host owns the local player. Each frame, in the world stage before the world ticks, it hands
// the local player the device events the interface did not take (from the attached interface
// hooks, else straight from the open viewport client's queue).

#include "Platform/Core/Delegates.h"
#include "Platform/Core/Object.h"
#include "Platform/World/Actor.h"

#include <string>
#include <string_view>

class FFrameLoop;
class UGameInstance;
class ULocalPlayer;
class UWorld;

struct FWorldUrl
{
    // The package ("/Game/Maps/L_Menu"); a bare name ("L_Menu") is taken from "/Game/Maps/".
    std::string Map;
    // Everything after the first "?" ("VlCapitulo=cap24?VlCargar=VlRanura1").
    std::string Options;

    static FWorldUrl Parse(std::string_view Url);
};

class FWorldHost
{
public:
    explicit FWorldHost(UGameInstance* GameInstance);
    // Ends the current world (as a quit) and leaves the loop.
    ~FWorldHost();
    FWorldHost(const FWorldHost&) = delete;
    FWorldHost& operator=(const FWorldHost&) = delete;

    // Ticks the current world in Loop's world stage and its timers in the timer stage; a pending
    // travel is carried out first in the world stage.
    void Attach(FFrameLoop& Loop);
    void Detach();
    FFrameLoop* GetLoop() const { return Loop; }

    // Loads the map now. False (logged), with the current world kept, when the package does not
    // exist or its level file cannot be read.
    bool Browse(std::string_view Url);

    // Travels at the start of the next frame's world stage; a later request replaces an earlier one.
    void SetClientTravel(std::string_view Url);
    bool HasPendingTravel() const { return !PendingTravel.empty(); }

    UWorld* GetWorld() const { return World.get(); }
    UGameInstance* GetGameInstance() const { return GameInstance.Get(); }
    ULocalPlayer* GetLocalPlayer() const { return LocalPlayer.get(); }

    // Ends and frees the current world.
    void EndWorld(EEndPlayReason Reason);

    // Asks the attached loop (else the program's) to end after this frame.
    void RequestExit(int32_t ExitCode = 0);

private:
    // The frame's events for the game, to the local player.
    void FeedInput();

    TWeakObjectPtr<UGameInstance> GameInstance;
    TUniqueObjectPtr<ULocalPlayer> LocalPlayer;
    TUniqueObjectPtr<UWorld> World;
    std::string PendingTravel;
    FFrameLoop* Loop = nullptr;
    FDelegateHandle WorldHook;
    FDelegateHandle TimerHook;
};
