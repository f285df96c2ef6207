#pragma once

// A shot list as the shot runner films it: the shots of a JSON text file with every key read into
// plain records, each missing key at its default, names ready to touch the disk.
//
// The file is read leniently: a missing key takes its default, a key of the wrong kind counts as
// missing (numbers, texts and flags convert as VlJson's lenient conversions do), keys not known
// are ignored, key names and the texts that name something ("vista", anchors) ignore case.
// Positions that depend on the world (anchors, the ground under a point) and the palettes of sky
// keys are kept as written; the staging resolves them when a shot begins.
//
//   FVlShotListRead Read = VlShotList::Read(Text, {.OnlyShots = "paso,amanecer", .TestFrames = 3});
//   if (Read.Error != EVlShotListError::None) { ...log VlShotList::ErrorMessage(Read, Path)... }
//
// Pure: no file, no world, no log; costs one parse of the text.

#include "Platform/Core/Vector.h"
#include "Platform/Json/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What an east-north offset is measured from.
enum class EVlShotAnchor : uint8_t
{
    // The world origin: no anchor, or a name not known.
    Origen,
    // The pawn's position when the shot began.
    Peon,
    // The centre of the pawn's head component, with the height above it instead of the ground.
    Cabeza,
    // The playable antenna, else the scenery antenna, else the origin.
    Antena,
};

// A position as the file gives it: "<prefix>cm", else "<prefix>enu_m" from "<prefix>ancla" at
// "<prefix>alto_m" over the ground.
struct FVlShotPosition
{
    // Absolute world position in cm; wins over the east-north form.
    std::optional<FVector> WorldCm;
    // Offset from the anchor in metres (world +X east, -Y north).
    double EastM = 0.0;
    double NorthM = 0.0;
    EVlShotAnchor Anchor = EVlShotAnchor::Origen;
    // Metres above the ground under the point (above the head's centre with the "cabeza" anchor);
    // unset: the caller's default.
    std::optional<double> HeightM;
};

// One element of "camara" as written; a field left unset keeps the previous key's value.
struct FVlShotCameraKeyEntry
{
    // Fraction of the shot; the element's index / (count - 1) when "t" is absent.
    double Time = 0.0;
    std::optional<FVlShotPosition> Position;
    // "mira_azel" with at least two numbers: look along that sky direction (wins over LookAt).
    std::optional<std::pair<double, double>> LookAzimuthElevationDeg;
    std::optional<FVlShotPosition> LookAt;
    std::optional<double> FocalLengthMm;
    std::optional<double> FStop;
    std::optional<double> FocusM;
    std::optional<double> RollDeg;
};

// One named property with its numbers, as "props", "pp" and palettes give them.
struct FVlShotProperty
{
    std::string Name;
    std::vector<double> Numbers;
};

// One element of "cielo" as written; it does not inherit from the key before it.
struct FVlShotSkyKeyEntry
{
    double Time = 0.0;
    std::optional<double> SunElevationDeg;
    // A palette of the sky's palette file, applied before Props; empty for none.
    std::string Palette;
    // "props" in file order, one entry per name (a later duplicate, ignoring case, replaces it).
    std::vector<FVlShotProperty> Props;
};

enum class EVlShotCommandKind : uint8_t
{
    Mover,
    Mirar,
    Animo,
    Acuse,
    Hud,
    Apuntar,
    Comando,
};

// One timed command of "accion". An action object makes one command per command key it holds, in
// the kinds' order.
struct FVlShotCommand
{
    int32_t FirstFrame = 0;
    // Last frame of "mirar" and "apuntar"; FirstFrame when "hasta" is absent.
    int32_t LastFrame = 0;
    EVlShotCommandKind Kind = EVlShotCommandKind::Mover;
    // The key's value when it is a text, else empty.
    std::string Text;
    std::vector<double> Numbers;
};

// "peon": where the pawn goes and how it is posed when the shot begins.
struct FVlShotPawnEntry
{
    // "pos_..." keys, else the same keys without prefix; default height 0.
    std::optional<FVlShotPosition> Position;
    // Crew member: facing yaw and look pitch in degrees.
    std::optional<double> YawDeg;
    std::optional<double> PitchDeg;
    // Rover: heading, 0 north, 90 east.
    std::optional<double> HeadingDeg;
    // Rover: exterior chase camera; unset: on unless the shot films through the visor.
    std::optional<bool> bExterior;
    // Rover: mast camera [yaw, pitch] in degrees.
    std::optional<std::pair<double, double>> MastYawPitchDeg;
    // Rover: mood by enumerator name; empty for none.
    std::string Mood;
};

// "luces": lights of actors whose label contains Contains, scaled by Factor.
struct FVlShotLight
{
    std::string Contains;
    double Factor = 1.0;
};

enum class EVlShotView : uint8_t
{
    // The shot camera along the camera keys.
    Camara,
    // The shot camera on the pawn's own camera every frame.
    Ojos,
    // The pawn's own view; the shot camera is not used.
    Peon,
};

struct FVlShot
{
    // The shot's folder and the prefix of its images: a plain folder name.
    std::string Name;
    int32_t FrameCount = 90;
    int32_t SettleFrames = 150;
    int32_t PreviewFrames = 45;
    // 0 constant pace through the camera keys, 1 eased in and out.
    double Smoothing = 1.0;
    bool bVisor = false;
    bool bSkipDialogue = true;
    EVlShotView View = EVlShotView::Camara;
    // Test mode: more than 0 and fewer than FrameCount saves that many evenly spaced frames.
    int32_t TestFrames = 0;
    std::vector<std::string> ConsoleCommands;
    bool bPlayableAntenna = false;
    std::optional<FVlShotPawnEntry> Pawn;
    std::vector<FVlShotLight> Lights;
    // Class-name fragments of the scene components hidden for the shot.
    std::vector<std::string> Hide;
    // Keep the game's own sky updates running.
    bool bGameSky = false;
    std::vector<FVlShotSkyKeyEntry> SkyKeys;
    std::vector<FVlShotCameraKeyEntry> CameraKeys;
    std::vector<FVlShotCommand> Commands;
    // "pp": post-process settings of the shot camera, each switching its override on.
    std::vector<FVlShotProperty> PostProcess;
};

struct FVlShotList
{
    std::vector<FVlShot> Shots;
    // Output folder relative to the Saved folder.
    std::string OutputFolder = "Rodaje";
    // Ephemeris table file name in "Datos/NASA/horizons".
    std::string EphemerisFile = "cielo_milankovic_orbita+10_2044-08-16.csv";
    // Frames per second of game time, as written; the step is 1 / max(Fps, 1).
    double Fps = 30.0;
    std::vector<std::string> ConsoleCommands;

    double GetFixedStepSeconds() const;
};

// What the command line adds to the whole list.
struct FVlShotListOptions
{
    // "VlRodajeSolo=": comma-separated name fragments; empty keeps every shot.
    std::string OnlyShots;
    // "VlRodajePrueba=": the default of every shot's test frames.
    int32_t TestFrames = 0;
};

enum class EVlShotListError : uint8_t
{
    None,
    // Not JSON, or not a JSON object.
    NotReadable,
    // No usable shot is left (after the name filter).
    NothingToFilm,
    // "salida" would leave the Saved folder.
    BadOutputFolder,
};

struct FVlShotListRead
{
    EVlShotListError Error = EVlShotListError::None;
    FVlShotList List;
    // Shots skipped for a name that is not a plain folder name, as log lines.
    std::vector<std::string> Warnings;
};

namespace VlShotList
{
// Frame numbers read from a file are held to this magnitude, so frame arithmetic never overflows.
inline constexpr int32_t MaxFrameMagnitude = 100'000'000;

// Reads the text of a shot-list file; Error tells whether the list can be filmed.
FVlShotListRead Read(std::string_view Text, const FVlShotListOptions& Options = {});

// The runner's error line for a failed read of the file at Path; empty when the read succeeded.
std::string ErrorMessage(const FVlShotListRead& Read, std::string_view Path);

// One number, or the elements of an array that convert to numbers, in order; nothing otherwise.
std::vector<double> ReadNumbers(const VlJson::FValue& Value);

// Adds a property, or replaces the numbers of the one of the same name (ignoring case) in its place.
void PutProperty(std::vector<FVlShotProperty>& Properties, std::string Name, std::vector<double> Numbers);

// A name that may become one folder inside another: not empty, not "." or "..", no "/", "\\",
// ":" or control character (NUL included).
bool IsPlainFolderName(std::string_view Name);
// A relative path of plain folder names separated by "/".
bool IsPlainRelativePath(std::string_view Path);
} // namespace VlShotList
