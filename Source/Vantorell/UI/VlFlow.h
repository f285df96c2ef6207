#pragma once

// The flow between maps and the settings rows, shared by the main menu and the in-chapter display.
//
// Which map plays each chapter and the menu, travel between them with the chapter and the slot to
// resume as the URL options "VlCapitulo" and "VlCargar" (the next map's game mode reads them), a new
// game, the save slots' labels and loading, and the thirteen settings rows: their order, their texts
// and how each is stepped. Also the player-facing names and descriptions of the academic levels,
// rigors and guide modes. Texts are in the namespace "VlFlow".
//
// Stateless: every function looks the services up through the world context or the game instance
// it is given (either may be null); a missing service gives the neutral result without a log line.
// A travel ends the calling map at the next frame: only the game-instance services survive it.

#include "Platform/Core/Name.h"
#include "Platform/Core/Text.h"
#include "Vantorell/Core/VlTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class UGameInstance;
class UObject;
class UVlSaveSubsystem;

// The settings rows, by id; GetSettingsRowOrder gives the order they are shown in.
enum class EVlSettingsRow : uint8_t
{
    FieldOfView = 0,
    CameraEffects = 1,
    ReducedMotion = 2,
    Subtitles = 3,
    SubtitleScale = 4,
    ColorBlindMode = 5,
    GraphicsQuality = 6,
    GuideMode = 7,
    AcademicLevel = 8,
    Rigor = 9,
    MasterVolume = 10,
    MusicVolume = 11,
    EffectsVolume = 12,
};

namespace VlFlow
{
// ----- Maps and travel

// The map package of "cap12" or "cap24" (ids compared without case): the command line's override
// ("VlMapaCap12=", "VlMapaCap24=") taken whole, else the first candidate package that exists; any
// other id gives the menu map. Never empty.
std::string GetChapterMap(FName ChapterId);
// "VlMapaMenu=" when given, else "/Game/Maps/L_Menu".
std::string GetMenuMap();
// "cap24" after "cap12"; None after anything else.
FName GetNextChapter(FName ChapterId);

// Opens the chapter's map with the options "VlCapitulo=<id>" and, when Slot is not empty,
// "?VlCargar=<slot>"; logs "Flujo: viajar a <map> (<options>)". False, and nothing happens, without
// a context whose world can travel (one loaded by a world host).
bool TravelToChapter(const UObject* WorldContext, FName ChapterId, const std::string& Slot);
// Opens the menu map without options; false as above.
bool GoToMenu(const UObject* WorldContext);
// ResetForNewGame, then travel to chapter 12 with no slot.
bool StartNewGame(const UObject* WorldContext, EVlAcademicLevel Level, EVlRigor Rigor, EVlGuideMode Guide);
// Empties the story, the mission guide and the challenges (each loads its default state), resets
// communications, and stores and saves the chosen level, rigor and guide. The clock, the resources
// and space weather are left alone: starting chapter 12 sets them.
void ResetForNewGame(UGameInstance* GameInstance, EVlAcademicLevel Level, EVlRigor Rigor, EVlGuideMode Guide);

// ----- Save slots

UVlSaveSubsystem* GetSaveService(const UGameInstance* GameInstance);
// The slots that exist, in the save service's order; empty without it.
std::vector<std::string> GetExistingSlots(const UGameInstance* GameInstance);
// The chapter the slot was saved in; None when it cannot be read.
FName GetSlotChapter(const UGameInstance* GameInstance, const std::string& Slot);
// "<name> · <description> · <dd/mm hh:mm> UTC" ("Automático" for the autosave, "Ranura 2" for
// "VlRanura2"); "vacía" for a slot that cannot be read.
FText GetSlotLabel(const UGameInstance* GameInstance, const std::string& Slot);
// Travels to the slot's chapter carrying the slot, which the next map's game mode then loads;
// false when the slot cannot be read or names no chapter.
bool LoadSlotAndTravel(const UObject* WorldContext, const std::string& Slot);

// ----- Settings rows

// The thirteen row ids as shown: level, rigor, guide, field of view, camera effects, reduced
// motion, subtitles, subtitle size, palette, graphics quality, then the three volumes.
std::vector<uint8_t> GetSettingsRowOrder();
// The row's text with its current value (the defaults of FVlSettings without the settings service);
// empty for an id above 12.
FText GetSettingRowText(const UGameInstance* GameInstance, uint8_t RowId);
// One step of the row: back when Direction is negative, else forward. Every value wraps around at
// its ends. The settings are then saved and the palette applied. Nothing without the settings
// service or for an id above 12.
void AdjustSetting(UGameInstance* GameInstance, uint8_t RowId, int32_t Direction);

FText GetYesNoText(bool bValue);
FText GetGuideName(EVlGuideMode Mode);
FText GetGuideDescription(EVlGuideMode Mode);
FText GetRigorName(EVlRigor Rigor);
FText GetRigorDescription(EVlRigor Rigor);
FText GetLevelDescription(EVlAcademicLevel Level);
} // namespace VlFlow
