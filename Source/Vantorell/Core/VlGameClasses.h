#pragma once

// The game's actor classes for level files and for the game mode's class choice. Register runs once
// at start-up, before the first level loads; each area of the game adds its placed or spawned
// actor classes there.

#include <string_view>

class UClass;

namespace VlGameClasses
{
// Names of the classes the game mode chooses for a chapter; found in the registry once their areas
// register them.
inline constexpr std::string_view PlayerController = "AVlPlayerController";
inline constexpr std::string_view Hud = "AVlHUD";
inline constexpr std::string_view MenuHud = "AVlMenuHUD";
inline constexpr std::string_view RoverPawn = "AVlRevuPawn";
inline constexpr std::string_view CrewCharacter = "AVlCrewCharacter";
inline constexpr std::string_view ShotRunner = "AVlRodaje";

// Registers the game's actor classes; safe to call again.
void Register();

// The registered class of that name, or Fallback.
const UClass* FindOr(std::string_view Name, const UClass* Fallback);
} // namespace VlGameClasses
