#pragma once

// The game's command-line and travel options: their keys, the precedence between the command line
// and a travel's URL options, and the maps the game opens. Keys are matched as FParse (command line)
// and FUrlOptions (travel options) match them.
//
// Readers: the game mode (chapter, slot, player start, level, jump, review switches, tour, capture),
// the flow between maps (map overrides), the main menu (page), the shot runner (its companions), the
// program (the input timeline).

#include "Platform/Core/Name.h"

#include <string>
#include <string_view>

namespace VlGameOptions
{
// Command line, "Key=Value".
inline constexpr std::string_view Chapter = "VlCapitulo=";
inline constexpr std::string_view Slot = "VlCargar=";
inline constexpr std::string_view PlayerStart = "VlInicio=";
inline constexpr std::string_view AcademicLevel = "VlNivel=";
inline constexpr std::string_view JumpTo = "VlSaltarA=";
inline constexpr std::string_view Tour = "VlTour=";
inline constexpr std::string_view TourWarmup = "VlTourWarmup=";
inline constexpr std::string_view TourHold = "VlTourHold=";
inline constexpr std::string_view Capture = "VlRodaje=";
inline constexpr std::string_view CaptureOnly = "VlRodajeSolo=";
inline constexpr std::string_view CaptureTest = "VlRodajePrueba=";
inline constexpr std::string_view MenuPage = "VlMenu=";
inline constexpr std::string_view MenuMapOverride = "VlMapaMenu=";
inline constexpr std::string_view Cap12MapOverride = "VlMapaCap12=";
inline constexpr std::string_view Cap24MapOverride = "VlMapaCap24=";
// An input timeline to play (a file inside the project folder, or a path of the user's own).
inline constexpr std::string_view InputScript = "VlEntrada=";
// The file to record the player's input to, as an input timeline (the same rules for the path).
inline constexpr std::string_view RecordInput = "VlGrabar=";

// Command-line switches, given as "-VlMarcaIA" or bare ("VlMarcaIA"); see HasSwitch.
inline constexpr std::string_view AutoCards = "VlAutoTarjetas";
inline constexpr std::string_view AimAntenna = "VlApuntar";
inline constexpr std::string_view GeneratedNotice = "VlMarcaIA";
inline constexpr std::string_view TourStay = "VlTourStay";
inline constexpr std::string_view TourHud = "VlTourHUD";

// Travel options ("VlCapitulo=cap24?VlCargar=VlRanura1").
inline constexpr std::string_view UrlChapter = "VlCapitulo";
inline constexpr std::string_view UrlSlot = "VlCargar";

// The jump target that means the end of the chapter.
inline constexpr std::string_view JumpToEnd = "fin";

// The chapter a level runs: the command line's value when the key is given (an empty value gives
// none), else the travel option when not empty, else the level's own default.
FName ChooseChapter(std::string_view CommandLine, std::string_view UrlOptions, FName LevelDefault);

// The slot to resume: the travel option, replaced by the command line's value when the key is given.
// Empty for none.
std::string ChooseSlot(std::string_view CommandLine, std::string_view UrlOptions);

// The value of a command-line key, or empty when it is absent.
std::string GetValue(std::string_view CommandLine, std::string_view Key);
bool HasValue(std::string_view CommandLine, std::string_view Key);
// A switch of the game given on the command line, with its dash or bare, without regard to case.
// The review and capture commands are often typed without the dash.
bool HasSwitch(std::string_view CommandLine, std::string_view Switch);
// A run without a window goes on until the game asks to exit instead of stopping after a few
// frames: a capture, or the automatic cards after a jump.
bool RunsUntilExit(std::string_view CommandLine);

// The map packages of the menu and of each chapter: the command line's override when given, else the
// first existing candidate (the test maps under "/Game/Maps/Pruebas/" are preferred where the game
// has them), else the game's map.
std::string MenuMap(std::string_view CommandLine);
std::string Cap12Map(std::string_view CommandLine);
std::string Cap24Map(std::string_view CommandLine);
} // namespace VlGameOptions
