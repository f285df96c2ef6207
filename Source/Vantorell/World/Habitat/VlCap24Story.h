#pragma once

// Inside the chapter-24 play logic: the story values it reads and writes, its texts, and the
// services it looks up on every call.

#include <cstdint>
#include <string_view>

#include "Platform/Core/Name.h"
#include "Platform/Core/Text.h"

class UGameInstance;
class UVlCommsSubsystem;
class UVlEducationSubsystem;
class UVlMissionClock;
class UVlMissionSubsystem;
class UVlNarrativeSubsystem;
class UVlResourceSubsystem;
class UVlSaveSubsystem;
class UVlSpaceWeatherSubsystem;

namespace VlCap24Story
{
// Flags.
extern const FName BoardSeen;
extern const FName AutopsyDone;
extern const FName EvaChosen;
extern const FName BoxOpened;
extern const FName PhotosTaken;
extern const FName LogReviewed;
extern const FName WashesChosen;
extern const FName SowingDone;
extern const FName PowerFixed;
extern const FName MessageSent;
extern const FName Sprout;
extern const FName SkipContemplation;
// Numbers.
extern const FName Photos;
extern const FName LogMisses;
extern const FName Washes;
extern const FName EvaHours;
extern const FName EvaDoseEstimate;
extern const FName EvaOxygen;
extern const FName EvaDoseTaken;
extern const FName Restarts;
extern const FName WatchStart;
// Decisions.
extern const FName WhoGoesOut;
extern const FName When;
extern const FName HeaterFinalBus;
// Prefixes of per-tray and per-load values.
inline constexpr std::string_view SownPrefix = "c24_sembrado_";
inline constexpr std::string_view BusPrefix = "c24_bus_";
inline constexpr std::string_view SwitchedOffPrefix = "c24_apagado_";

// Tag of the message to Earth among the messages in flight.
extern const FName GoodNewsTag;

// Action ids of the chapter's steps.
namespace Action
{
extern const FName Tablero;
extern const FName Microscopio;
extern const FName TableroTareas;
extern const FName Abrir;
extern const FName Foto;
extern const FName Registro;
extern const FName Lavar;
extern const FName Sembrar;
extern const FName Potencia;
extern const FName Enviar;
} // namespace Action

// Prefix + id as a name ("c24_sembrado_charola_papa").
FName Suffixed(std::string_view Prefix, FName Id);

// A text of the namespace "VlCap24Play".
FText Text(const char* Key, const char* Source);

// A story number truncated towards zero; 0 when it is unset.
int32_t GetCount(const UVlNarrativeSubsystem& Story, FName Name);

// The services of a game instance; null without one.
UVlNarrativeSubsystem* Narrative(const UGameInstance* Game);
UVlMissionSubsystem* Mission(const UGameInstance* Game);
UVlMissionClock* Clock(const UGameInstance* Game);
UVlResourceSubsystem* Resources(const UGameInstance* Game);
UVlEducationSubsystem* Education(const UGameInstance* Game);
UVlCommsSubsystem* Comms(const UGameInstance* Game);
UVlSaveSubsystem* Save(const UGameInstance* Game);
UVlSpaceWeatherSubsystem* SpaceWeather(const UGameInstance* Game);

// Tells the mission guide the player made progress, when it exists.
void Notify(const UGameInstance* Game);
} // namespace VlCap24Story
