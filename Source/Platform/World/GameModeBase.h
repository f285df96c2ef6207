#pragma once

// AGameModeBase: the rules of a map. The host spawns it when the map loads, calls InitGame with the
// map's name and travel options, logs the local player in (controller, display, pawn at the chosen
// player start), and then the world begins play.

#include "Platform/World/Actor.h"

#include <string>

class AController;
class APawn;
class APlayerController;

class AGameModeBase : public AActor
{
    VL_OBJECT_BODY(AGameModeBase, AActor)
public:
    AGameModeBase();

    // The classes of the local player's controller, display and pawn; a null display or pawn
    // class gives none.
    const UClass* PlayerControllerClass = nullptr;
    const UClass* HUDClass = nullptr;
    const UClass* DefaultPawnClass = nullptr;

    // Before any actor begins play. The base keeps the options; an override calls it first.
    // A non-empty ErrorMessage is logged by the host; the map still loads.
    virtual void InitGame(const std::string& MapName, const std::string& Options, std::string& ErrorMessage);
    // The travel options the map was opened with.
    const std::string& GetOptions() const { return OptionsString; }

    // The player start for Player's pawn; the game's rule is ChoosePlayerStart_Implementation.
    AActor* ChoosePlayerStart(AController* Player) { return ChoosePlayerStart_Implementation(Player); }
    // The base: the first player start of the world, or null.
    virtual AActor* ChoosePlayerStart_Implementation(AController* Player);

    // Spawns player 0's controller and display and starts its pawn. Null when no controller could be
    // made.
    APlayerController* Login();
    // Spawns a pawn of DefaultPawnClass at the chosen player start (the world origin without one)
    // and has Controller possess it; the controller looks the way the start faces.
    APawn* RestartPlayer(AController* Controller);

private:
    std::string OptionsString;
};
