/*
 * Fills the actor class registry with the game's classes and looks classes up in it by name.
 * Register has to run first: until then a lookup misses, and FindOr covers the miss with the
 * caller's fallback.
 */
#include "Vantorell/Core/VlGameClasses.h"

#include "Platform/World/ActorClassRegistry.h"
#include "Vantorell/Capture/VlRodaje.h"
#include "Vantorell/Characters/VlCrewCharacter.h"
#include "Vantorell/Characters/VlRevuPawn.h"
#include "Vantorell/Core/VlGameMode.h"
#include "Vantorell/Core/VlGameModeCap12.h"
#include "Vantorell/Core/VlGameModeCap24.h"
#include "Vantorell/Core/VlGameModeMenu.h"
#include "Vantorell/Core/VlPlayerController.h"
#include "Vantorell/UI/VlHUD.h"
#include "Vantorell/UI/VlMenuHUD.h"
#include "Vantorell/World/Habitat/VlHabitatStation.h"
#include "Vantorell/World/VlBaseAntenna.h"
#include "Vantorell/World/VlMarsSky.h"
#include "Vantorell/World/VlTaskSite.h"

void VlGameClasses::Register()
{
    // A class that nothing registers is not reported here or in FindOr: whoever asks for it by
    // name simply gets the fallback.
    for (const UClass* Class : {AVlGameMode::StaticClass(), AVlGameModeCap12::StaticClass(),
                                AVlGameModeCap24::StaticClass(), AVlGameModeMenu::StaticClass(),
                                AVlMarsSky::StaticClass(), AVlRevuPawn::StaticClass(),
                                AVlTaskSite::StaticClass(), AVlBaseAntenna::StaticClass(),
                                AVlPlayerController::StaticClass(), AVlCrewCharacter::StaticClass(),
                                AVlHabitatStation::StaticClass(), AVlHUD::StaticClass()})
    {
        FActorClassRegistry::Register(Class);
    }
    // The capture tools' shot runner, spawned by the game mode for "VlRodaje=".
    FActorClassRegistry::Register(AVlRodaje::StaticClass());
    // The main menu's display.
    FActorClassRegistry::Register(AVlMenuHUD::StaticClass());
}

const UClass* VlGameClasses::FindOr(std::string_view Name, const UClass* Fallback)
{
    const UClass* Class = FActorClassRegistry::Find(Name);
    // The fallback is returned as given, null included, so a caller that passes nullptr must
    // accept a null class.
    return Class != nullptr ? Class : Fallback;
}
