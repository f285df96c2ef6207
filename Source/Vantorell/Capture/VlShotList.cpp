/*
 * Turns the JSON text of a shot list into plain records, without touching a file or the world.
 * VlShotList::Read parses the root object, takes the list-wide settings, checks the output folder,
 * then filters the shots by name and passes the accepted ones to ReadShot. ReadShot hands each
 * section of a shot to its own reader, and those build on ReadNumbers and PutProperty, which are
 * public because the staging reads palettes with them too. No state is kept between calls;
 * failures and skipped names travel back inside the returned FVlShotListRead.
 */
#include "Vantorell/Capture/VlShotList.h"

#include "Platform/Core/StringUtil.h"
#include "Platform/Json/Json.h"

#include <algorithm>
#include <array>

namespace
{
using VlJson::FValue;

constexpr int32_t MaxFrames = VlShotList::MaxFrameMagnitude;

// The default goes through the clamp as well, so a test-frame count of 2,000,000,000 from the
// options becomes 100,000,000. Negative numbers down to the same magnitude pass, so callers that
// need a lower bound add their own.
int32_t ReadFrameNumber(const FValue& Object, std::string_view Key, int32_t Default)
{
    return std::clamp(VlJson::GetIntOr(Object, Key, Default), -MaxFrames, MaxFrames);
}

// Unset keeps "absent" apart from a written 0. Camera keys depend on this: "alabeo": 0 levels the
// camera, while no "alabeo" keeps the roll of the key before.
std::optional<double> ReadOptionalNumber(const FValue& Object, std::string_view Key)
{
    double Value = 0.0;
    return VlJson::TryGetNumber(Object, Key, Value) ? std::optional<double>(Value) : std::nullopt;
}

using VlShotList::ReadNumbers;

// The using-declaration above makes the one-argument version an overload of this one, so the call
// below reaches VlShotList::ReadNumbers. A missing key and a value without numbers both give an
// empty list, which callers tell apart from data by size alone.
std::vector<double> ReadNumbers(const FValue& Object, std::string_view Key)
{
    const FValue* Value = VlJson::Find(Object, Key);
    return Value != nullptr ? ReadNumbers(*Value) : std::vector<double>();
}

// Numbers after the second are ignored: [10, 5, 3] gives (10, 5), and [10] gives nothing. Elements
// that do not convert are dropped before the count, so the numbers behind them move forward.
std::optional<std::pair<double, double>> ReadPair(const FValue& Object, std::string_view Key)
{
    const std::vector<double> Numbers = ReadNumbers(Object, Key);
    if (Numbers.size() < 2)
    {
        return std::nullopt;
    }
    return std::make_pair(Numbers[0], Numbers[1]);
}

// The non-empty texts of an array member.
std::vector<std::string> ReadTexts(const FValue& Object, std::string_view Key)
{
    std::vector<std::string> Texts;
    if (const FValue* Array = VlJson::FindArray(Object, Key))
    {
        for (const FValue& Element : *Array)
        {
            std::string Text;
            if (VlJson::TryAsString(Element, Text) && !Text.empty())
            {
                Texts.push_back(std::move(Text));
            }
        }
    }
    return Texts;
}

using VlShotList::PutProperty;

// Accepts null, so the result of FindObject can be passed straight in. Going through PutProperty
// keeps names unique ignoring case, which the name lookups in the staging's blending count on.
std::vector<FVlShotProperty> ReadProperties(const FValue* Object)
{
    std::vector<FVlShotProperty> Properties;
    if (Object != nullptr)
    {
        for (const auto& [Name, Value] : Object->items())
        {
            PutProperty(Properties, Name, ReadNumbers(Value));
        }
    }
    return Properties;
}

// A text that matches no entry falls through to Origen, so a misspelt anchor places the point
// relative to the world origin and raises no error.
EVlShotAnchor ReadAnchor(std::string_view Text)
{
    constexpr std::array<std::pair<std::string_view, EVlShotAnchor>, 3> Anchors = {
        {{"peon", EVlShotAnchor::Peon}, {"cabeza", EVlShotAnchor::Cabeza}, {"antena", EVlShotAnchor::Antena}}};
    for (const auto& [Name, Anchor] : Anchors)
    {
        if (VlString::EqualsIgnoreCase(Text, Name))
        {
            return Anchor;
        }
    }
    return EVlShotAnchor::Origen;
}

// "peon" is a view here and has nothing to do with the anchor of the same text. Any other text
// means the shot camera.
EVlShotView ReadView(std::string_view Text)
{
    if (VlString::EqualsIgnoreCase(Text, "ojos"))
    {
        return EVlShotView::Ojos;
    }
    if (VlString::EqualsIgnoreCase(Text, "peon"))
    {
        return EVlShotView::Peon;
    }
    return EVlShotView::Camara;
}

// The prefix lets one reader serve "pos_" and "mira_" keys and, for the pawn, keys without prefix.
// The height is read first because it is kept with either form. The result is unset only when
// neither form has enough numbers; a height alone is not a position.
std::optional<FVlShotPosition> ReadPosition(const FValue& Object, const std::string& Prefix)
{
    FVlShotPosition Position;
    Position.HeightM = ReadOptionalNumber(Object, Prefix + "alto_m");
    const std::vector<double> Cm = ReadNumbers(Object, Prefix + "cm");
    if (Cm.size() >= 3)
    {
        Position.WorldCm = FVector(Cm[0], Cm[1], Cm[2]);
        return Position;
    }
    // Also reached when "cm" is present but too short: "pos_cm": [100, 200] beside "pos_enu_m":
    // [5, 12] gives the point 5 m east and 12 m north of the anchor.
    const std::vector<double> EastNorth = ReadNumbers(Object, Prefix + "enu_m");
    if (EastNorth.size() < 2)
    {
        return std::nullopt;
    }
    Position.EastM = EastNorth[0];
    Position.NorthM = EastNorth[1];
    Position.Anchor = ReadAnchor(VlJson::GetStringOr(Object, Prefix + "ancla"));
    return Position;
}

// The default time of element Index of an array of Count keys.
double DefaultKeyTime(size_t Index, size_t Count)
{
    // Element 1 of 5 gets 0.25 and the last gets 1. A lone element gets 0, which also avoids
    // dividing by zero.
    return Count < 2 ? 0.0 : static_cast<double>(Index) / static_cast<double>(Count - 1);
}

// Keys stay in the order of the array and are not sorted by time;
// VlShotStaging::EvaluateCameraKeys walks them in that order.
std::vector<FVlShotCameraKeyEntry> ReadCameraKeys(const FValue& Array)
{
    std::vector<FVlShotCameraKeyEntry> Keys;
    for (size_t Index = 0; Index < Array.size(); ++Index)
    {
        const FValue& Element = Array[Index];
        if (!Element.is_object())
        {
            continue;
        }
        FVlShotCameraKeyEntry Key;
        // Index and size count the skipped elements too. In an array of an object, a number and an
        // object, the two keys get times 0 and 1, not times based on a count of two.
        Key.Time = VlJson::GetNumberOr(Element, "t", DefaultKeyTime(Index, Array.size()));
        Key.Position = ReadPosition(Element, "pos_");
        Key.LookAzimuthElevationDeg = ReadPair(Element, "mira_azel");
        // The look point is read only without usable angles, so at most one of the two is set and
        // the staging never has to choose between them.
        if (!Key.LookAzimuthElevationDeg)
        {
            Key.LookAt = ReadPosition(Element, "mira_");
        }
        Key.FocalLengthMm = ReadOptionalNumber(Element, "focal_mm");
        Key.FStop = ReadOptionalNumber(Element, "f");
        Key.FocusM = ReadOptionalNumber(Element, "foco_m");
        Key.RollDeg = ReadOptionalNumber(Element, "alabeo");
        Keys.push_back(std::move(Key));
    }
    return Keys;
}

// Default times follow the same rule as the camera keys, with skipped elements counted. The
// palette stays a name here; VlShotStaging::ResolveSkyKey looks it up and lays Props over it.
std::vector<FVlShotSkyKeyEntry> ReadSkyKeys(const FValue& Array)
{
    std::vector<FVlShotSkyKeyEntry> Keys;
    for (size_t Index = 0; Index < Array.size(); ++Index)
    {
        const FValue& Element = Array[Index];
        if (!Element.is_object())
        {
            continue;
        }
        FVlShotSkyKeyEntry Key;
        Key.Time = VlJson::GetNumberOr(Element, "t", DefaultKeyTime(Index, Array.size()));
        Key.SunElevationDeg = ReadOptionalNumber(Element, "sol_el");
        Key.Palette = VlJson::GetStringOr(Element, "paleta");
        Key.Props = ReadProperties(VlJson::FindObject(Element, "props"));
        Keys.push_back(std::move(Key));
    }
    return Keys;
}

// The result follows the array, and within one object the table below, not the frame numbers.
// {"cuadro": 10, "hud": "x", "mover": [1, 2]} gives Mover and then Hud, both with frames 10 to 10.
std::vector<FVlShotCommand> ReadCommands(const FValue& Array)
{
    // The order in which one action object's keys become commands.
    constexpr std::array<std::pair<std::string_view, EVlShotCommandKind>, 7> CommandKeys = {{
        {"mover", EVlShotCommandKind::Mover},
        {"mirar", EVlShotCommandKind::Mirar},
        {"animo", EVlShotCommandKind::Animo},
        {"acuse", EVlShotCommandKind::Acuse},
        {"hud", EVlShotCommandKind::Hud},
        {"apuntar", EVlShotCommandKind::Apuntar},
        {"comando", EVlShotCommandKind::Comando},
    }};
    std::vector<FVlShotCommand> Commands;
    for (const FValue& Element : Array)
    {
        if (!Element.is_object())
        {
            continue;
        }
        const int32_t First = ReadFrameNumber(Element, "cuadro", 0);
        // A "hasta" before "cuadro" is kept as read. VlShotStaging::LookIncrementWeight answers 0
        // for such an empty span.
        const int32_t Last = ReadFrameNumber(Element, "hasta", First);
        for (const auto& [Key, Kind] : CommandKeys)
        {
            // Finding the key is what makes the command, even if its value yields neither text nor
            // numbers.
            const FValue* Value = VlJson::Find(Element, Key);
            if (Value == nullptr)
            {
                continue;
            }
            FVlShotCommand Command;
            Command.FirstFrame = First;
            Command.LastFrame = Last;
            Command.Kind = Kind;
            if (Value->is_string())
            {
                Command.Text = Value->get<std::string>();
            }
            // Filled independently of Text, so a text that converts to a number sets both.
            Command.Numbers = ReadNumbers(*Value);
            Commands.push_back(std::move(Command));
        }
    }
    return Commands;
}

// The prefixed and bare keys are never mixed. With "pos_alto_m": 2 and a bare "cm", the first
// attempt yields no position and is dropped with its height, and the second takes its height from
// "alto_m" alone.
FVlShotPawnEntry ReadPawn(const FValue& Object)
{
    FVlShotPawnEntry Pawn;
    Pawn.Position = ReadPosition(Object, "pos_");
    if (!Pawn.Position)
    {
        Pawn.Position = ReadPosition(Object, "");
    }
    Pawn.YawDeg = ReadOptionalNumber(Object, "yaw");
    Pawn.PitchDeg = ReadOptionalNumber(Object, "cabeceo");
    Pawn.HeadingDeg = ReadOptionalNumber(Object, "rumbo");
    bool bExterior = false;
    // Read into an optional, not with a default, because unset has its own meaning: it leaves the
    // choice to the shot's visor setting.
    if (VlJson::TryGetBool(Object, "exterior", bExterior))
    {
        Pawn.bExterior = bExterior;
    }
    Pawn.MastYawPitchDeg = ReadPair(Object, "mastil");
    Pawn.Mood = VlJson::GetStringOr(Object, "animo");
    return Pawn;
}

// An entry without "factor" gets 1.0, which scales nothing. The factor is passed on as written,
// with no range applied.
std::vector<FVlShotLight> ReadLights(const FValue& Array)
{
    std::vector<FVlShotLight> Lights;
    for (const FValue& Element : Array)
    {
        if (!Element.is_object())
        {
            continue;
        }
        FVlShotLight Light;
        Light.Contains = VlJson::GetStringOr(Element, "contiene");
        Light.Factor = VlJson::GetNumberOr(Element, "factor", 1.0);
        // An empty text would match every actor; the entry does nothing instead.
        if (!Light.Contains.empty())
        {
            Lights.push_back(std::move(Light));
        }
    }
    return Lights;
}

// Most defaults are the initial values of the FVlShot just built, so changing them in the record
// changes them here. The test frames are different: their default comes from the options.
FVlShot ReadShot(const FValue& Object, std::string Name, const FVlShotListOptions& Options)
{
    FVlShot Shot;
    Shot.Name = std::move(Name);
    // At least one frame is filmed and one settled, so "cuadros": 0 or -20 gives 1. The preview
    // may be 0.
    Shot.FrameCount = std::max(1, ReadFrameNumber(Object, "cuadros", Shot.FrameCount));
    Shot.SettleFrames = std::max(1, ReadFrameNumber(Object, "asentar", Shot.SettleFrames));
    Shot.PreviewFrames = std::max(0, ReadFrameNumber(Object, "previo", Shot.PreviewFrames));
    // Held to 0..1 so that VlShotStaging::EaseShotTime stays between constant pace and full
    // easing.
    Shot.Smoothing = std::clamp(VlJson::GetNumberOr(Object, "suavizado", Shot.Smoothing), 0.0, 1.0);
    Shot.bVisor = VlJson::GetBoolOr(Object, "visor", Shot.bVisor);
    Shot.bSkipDialogue = VlJson::GetBoolOr(Object, "sin_dialogo", Shot.bSkipDialogue);
    Shot.View = ReadView(VlJson::GetStringOr(Object, "vista"));
    // Zero and negative values are let through on purpose of the test: IsFrameSaved then saves the
    // full shot, so "prueba": 0 in a shot overrides a count from the options.
    Shot.TestFrames = ReadFrameNumber(Object, "prueba", Options.TestFrames);
    Shot.ConsoleCommands = ReadTexts(Object, "comandos");
    Shot.bPlayableAntenna = VlJson::GetBoolOr(Object, "antena_jugable", false);
    if (const FValue* Pawn = VlJson::FindObject(Object, "peon"))
    {
        Shot.Pawn = ReadPawn(*Pawn);
    }
    if (const FValue* Lights = VlJson::FindArray(Object, "luces"))
    {
        Shot.Lights = ReadLights(*Lights);
    }
    Shot.Hide = ReadTexts(Object, "ocultar");
    Shot.bGameSky = VlJson::GetBoolOr(Object, "cielo_del_juego", false);
    if (const FValue* Sky = VlJson::FindArray(Object, "cielo"))
    {
        Shot.SkyKeys = ReadSkyKeys(*Sky);
    }
    if (const FValue* Camera = VlJson::FindArray(Object, "camara"))
    {
        Shot.CameraKeys = ReadCameraKeys(*Camera);
    }
    if (const FValue* Actions = VlJson::FindArray(Object, "accion"))
    {
        Shot.Commands = ReadCommands(*Actions);
    }
    Shot.PostProcess = ReadProperties(VlJson::FindObject(Object, "pp"));
    return Shot;
}

// One matching fragment is enough: "paso" keeps both "paso" and "Paso_largo". With no fragments
// nothing is filtered out.
bool PassesFilter(std::string_view Name, const std::vector<std::string>& Parts)
{
    if (Parts.empty())
    {
        return true;
    }
    return std::any_of(Parts.begin(), Parts.end(),
                       [Name](const std::string& Part) { return VlString::ContainsIgnoreCase(Name, Part); });
}
} // namespace

// A bare 5 and [5] give the same list, so a file may write a single value either way. Elements
// that do not convert leave no gap, so positions in the result can differ from positions in the
// array.
std::vector<double> VlShotList::ReadNumbers(const VlJson::FValue& Value)
{
    std::vector<double> Numbers;
    if (Value.is_array())
    {
        for (const FValue& Element : Value)
        {
            double Number = 0.0;
            if (VlJson::TryAsNumber(Element, Number))
            {
                Numbers.push_back(Number);
            }
        }
        return Numbers;
    }
    double Number = 0.0;
    if (VlJson::TryAsNumber(Value, Number))
    {
        Numbers.push_back(Number);
    }
    return Numbers;
}

// On a match only the numbers change; the place and the first spelling of the name stay. Putting
// "BLOOM" over "Bloom" leaves an entry named "Bloom" with the new numbers.
void VlShotList::PutProperty(std::vector<FVlShotProperty>& Properties, std::string Name, std::vector<double> Numbers)
{
    for (FVlShotProperty& Property : Properties)
    {
        if (VlString::EqualsIgnoreCase(Property.Name, Name))
        {
            Property.Numbers = std::move(Numbers);
            return;
        }
    }
    Properties.push_back({std::move(Name), std::move(Numbers)});
}

// The floor of 1 keeps a zero or negative rate from giving an infinite or negative step: Fps 0
// steps 1 s, Fps 25 steps 0.04 s.
double FVlShotList::GetFixedStepSeconds() const
{
    return 1.0 / std::max(Fps, 1.0);
}

bool VlShotList::IsPlainFolderName(std::string_view Name)
{
    if (Name.empty() || Name == "." || Name == "..")
    {
        return false;
    }
    return std::none_of(Name.begin(), Name.end(), [](char C) {
        // Plain char may be signed, and then the bytes of accented UTF-8 letters would be negative
        // and count as below 0x20. The cast keeps such names valid.
        const unsigned char Byte = static_cast<unsigned char>(C);
        return C == '/' || C == '\\' || C == ':' || Byte < 0x20 || Byte == 0x7f;
    });
}

// Tests the pieces between slashes one by one. "a/b" passes; "/a", "a/" and "a//b" fail because
// they contain an empty piece, and "a/../b" fails on "..".
bool VlShotList::IsPlainRelativePath(std::string_view Path)
{
    while (true)
    {
        const size_t Slash = Path.find('/');
        // In the last piece Slash is npos, and substr then takes all that remains.
        if (!IsPlainFolderName(Path.substr(0, Slash)))
        {
            return false;
        }
        if (Slash == std::string_view::npos)
        {
            return true;
        }
        Path.remove_prefix(Slash + 1);
    }
}

// An early return leaves in List what was read so far. ErrorMessage needs this for a bad output
// folder, since it prints the folder from there.
FVlShotListRead VlShotList::Read(std::string_view Text, const FVlShotListOptions& Options)
{
    FVlShotListRead Result;
    const std::optional<FValue> Root = VlJson::ParseObject(Text);
    if (!Root)
    {
        Result.Error = EVlShotListError::NotReadable;
        return Result;
    }
    FVlShotList& List = Result.List;
    List.OutputFolder = VlJson::GetStringOr(*Root, "salida", List.OutputFolder);
    List.EphemerisFile = VlJson::GetStringOr(*Root, "efemerides", List.EphemerisFile);
    List.Fps = VlJson::GetNumberOr(*Root, "fps", List.Fps);
    List.ConsoleCommands = ReadTexts(*Root, "comandos");
    // Checked before any shot: a list that would write outside the Saved folder films nothing.
    if (!IsPlainRelativePath(List.OutputFolder))
    {
        Result.Error = EVlShotListError::BadOutputFolder;
        return Result;
    }

    const std::vector<std::string> Parts = VlString::Split(Options.OnlyShots, ",");
    if (const FValue* Shots = VlJson::FindArray(*Root, "tomas"))
    {
        for (const FValue& Element : *Shots)
        {
            std::string Name;
            // These are passed over without a warning. The order matters: the name must be read
            // before the filter can test it, and a name the filter drops is not reported as
            // invalid further down.
            if (!Element.is_object() || !VlJson::TryGetString(Element, "nombre", Name) || Name.empty() ||
                !PassesFilter(Name, Parts))
            {
                continue;
            }
            // The name becomes a folder that is deleted and made anew: only a plain one is used.
            if (!IsPlainFolderName(Name))
            {
                Result.Warnings.push_back(VlString::Printf("VL_RODAJE toma con nombre no valido, no se rueda: %s", Name.c_str()));
                continue;
            }
            List.Shots.push_back(ReadShot(Element, std::move(Name), Options));
        }
    }
    // Also covers a file without "tomas" and one whose names were all rejected; in the second case
    // Warnings says why.
    if (List.Shots.empty())
    {
        Result.Error = EVlShotListError::NothingToFilm;
    }
    return Result;
}

// The path is copied because a string_view need not end in a NUL, which "%s" requires.
std::string VlShotList::ErrorMessage(const FVlShotListRead& Read, std::string_view Path)
{
    const std::string PathText(Path);
    switch (Read.Error)
    {
    case EVlShotListError::None:
        return {};
    case EVlShotListError::NotReadable:
        return VlString::Printf("VL_RODAJE no se pudo leer %s", PathText.c_str());
    case EVlShotListError::NothingToFilm:
        return VlString::Printf("VL_RODAJE sin tomas que rodar en %s", PathText.c_str());
    case EVlShotListError::BadOutputFolder:
        return VlString::Printf("VL_RODAJE salida no valida en %s: %s (debe ser una carpeta dentro de Saved)",
                                PathText.c_str(), Read.List.OutputFolder.c_str());
    }
    return {};
}
