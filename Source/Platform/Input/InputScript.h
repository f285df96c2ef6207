#pragma once

// An input timeline read from JSON: the keys, axes, mouse, text and focus changes of a run, each at
// the frame it happened, played through the scripted driver so the game sees them exactly as it saw
// the player's (a bug report's input, a play-through written by hand). Frames count from the run's
// first frame (0).
//
//   {"semilla": 12, "eventos": [
//     {"cuadro": 90,  "tocar": "Enter"},                        press, released the next frame
//     {"cuadro": 200, "pulsar": "W"}, {"cuadro": 320, "soltar": "W"},
//     {"cuadro": 210, "repetir": "Down"},                       an auto-repeat of a held key
//     {"cuadro": 240, "eje": "Gamepad_Left2D", "valor": [0, 1]}, stick or trigger position
//     {"cuadro": 250, "raton": [40, 0]},                        relative mouse motion, pixels, y up
//     {"cuadro": 260, "cursor": [640, 360]}, {"cuadro": 261, "rueda": -1},
//     {"cuadro": 270, "texto": "hola"}, {"cuadro": 280, "foco": false},
//     {"cuadro": 0, "ventana": [1280, 720]},                   the picture's size, pixels
//     {"cuadro": 300, "captura": "conduciendo"}]}               a picture of that frame
//
// The reader is strict, since a timeline that plays differently from what was written reproduces
// nothing: an unknown key name, a member it does not know, a value out of range or an event without
// exactly one thing to do refuses the whole text with the event's place and the reason. Events of
// one frame play in file order. "semilla" is the seed of the run's general random numbers (0 when
// absent), which fresh challenge values are drawn from: the same input then meets the same game.
// "descripcion" is free text for whoever reads the file. Pure: no file, no log; one parse of the text.

#include "Platform/Core/Vector2D.h"
#include "Platform/Input/Key.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class FVlScriptedInput;

enum class EVlInputScriptAction : uint8_t
{
    Tap,
    Press,
    Release,
    Repeat,
    Axis,
    MouseMove,
    Cursor,
    Wheel,
    Text,
    Focus,
    Screenshot,
    WindowSize,
};

struct FVlInputScriptEvent
{
    uint64_t Frame = 0;
    EVlInputScriptAction Action = EVlInputScriptAction::Tap;
    // Keys and axes.
    FKey Key;
    // Axis position (X alone for one-axis keys), mouse motion, cursor position, wheel notches in X,
    // the window's width and height.
    FVector2D Value;
    // Typed text, or the picture's name.
    std::string Text;
    bool bFocused = true;
};

struct FVlInputScript
{
    // In play order: by frame, then file order.
    std::vector<FVlInputScriptEvent> Events;
    // The last frame any event happens in (a tap's release included); 0 when there are none.
    uint64_t LastFrame = 0;
    uint32_t Seed = 0;
};

struct FVlInputScriptRead
{
    FVlInputScript Script;
    // Empty when the text was read; else what was wrong and where, for the log.
    std::string Error;
    bool IsValid() const { return Error.empty(); }
};

// A timeline's text built as its events come, each event turned into text once: a recording that
// grows for an hour is made into its file every few seconds without writing all of it anew. Text()
// is what VlInputScript::Write gives for the same events.
class FVlInputScriptText
{
public:
    FVlInputScriptText(std::string_view Description = {}, uint32_t Seed = 0);
    void Append(const FVlInputScriptEvent& Event);
    size_t GetEventCount() const { return EventCount; }
    std::string Text() const;

private:
    std::string Head;
    std::string Body;
    size_t EventCount = 0;
};

namespace VlInputScript
{
// Bounds of what a timeline may hold: about 46 hours at 60 frames a second; motion, positions and
// text far beyond what a device sends in one frame.
inline constexpr uint64_t MaxFrame = 10'000'000;
inline constexpr size_t MaxEvents = 1'000'000;
inline constexpr double MaxMotion = 100'000.0;
inline constexpr size_t MaxTextBytes = 1024;
inline constexpr size_t MaxPictureNameBytes = 64;
inline constexpr int32_t MaxWindowSide = 16384;

FVlInputScriptRead Read(std::string_view Text);

// The timeline as JSON text that Read reads back to the same script: the description (left out
// when empty), the seed, then one event a line in the script's order. Events must be ones Read
// accepts; FVlInputRecorder makes only such events.
std::string Write(const FVlInputScript& Script, std::string_view Description);

// The picture names a timeline may give: letters, digits, "_" and "-", so a name is safe as a file name.
bool IsPictureName(std::string_view Name);

// Schedules every event on Driver, frame F of the timeline at the driver's frame FirstFrame + F.
// OnScreenshot gets the names of the pictures asked for, in the frame they are due; OnWindowSize the
// size the picture takes from that frame on (a window's size as the player made it).
void Play(const FVlInputScript& Script, FVlScriptedInput& Driver, uint64_t FirstFrame,
          std::function<void(const std::string& Name)> OnScreenshot,
          std::function<void(int32_t Width, int32_t Height)> OnWindowSize = {});
} // namespace VlInputScript
