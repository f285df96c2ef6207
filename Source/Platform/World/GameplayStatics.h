#pragma once

// Shortcuts from any object of a world (a "world context") to the world's game instance, players,
// game mode and actors, and to map travel. Every function takes a null or world-less context and
// then gives null, nothing or false.

#include "Platform/Core/Name.h"

#include <string>
#include <string_view>
#include <vector>

class AActor;
class AGameModeBase;
class APawn;
class APlayerController;
class UClass;
class UGameInstance;
class UObject;
class UWorld;

struct UGameplayStatics
{
    static UWorld* GetWorld(const UObject* WorldContext);
    static UGameInstance* GetGameInstance(const UObject* WorldContext);
    static AGameModeBase* GetGameMode(const UObject* WorldContext);
    static APlayerController* GetPlayerController(const UObject* WorldContext, int32_t PlayerIndex);
    static APawn* GetPlayerPawn(const UObject* WorldContext, int32_t PlayerIndex);

    // The first live actor of Class in spawn order, or null.
    static AActor* GetActorOfClass(const UObject* WorldContext, const UClass* Class);
    static std::vector<AActor*> GetAllActorsOfClass(const UObject* WorldContext, const UClass* Class);
    static std::vector<AActor*> GetAllActorsWithTag(const UObject* WorldContext, FName Tag);

    // Travels to the map at the next frame; Options without the leading "?" ("VlCapitulo=cap24").
    // A world that no host loaded cannot travel (logged).
    static void OpenLevel(const UObject* WorldContext, std::string_view LevelName, bool bAbsolute = true,
                          std::string_view Options = {});

    static bool SetGamePaused(const UObject* WorldContext, bool bPaused);
    static bool IsGamePaused(const UObject* WorldContext);
};
