#pragma once

// The program's "VlEntrada=<file>": an input timeline (Platform/Input/InputScript.h) played from
// the run's first frame through the viewport's scripted driver, as a bug report's input or a
// play-through by keys. A relative name is a file inside the project folder; an absolute path is the
// user's own choice. Pictures the timeline asks for go to "Saved/Screenshots/Entrada/<name>.png".
// Without a window the picture takes the sizes the timeline gives ("ventana", a recorded window's).
//
// The general random numbers are seeded with the timeline's seed. With fixed frames (headless runs)
// the platform clock also follows the frames from here on, so the real-time checks of the game (the
// menu's input guard) see the same seconds on every replay.
//
//   FVlInputTimeline Timeline;
//   if (!Timeline.Start(FCommandLine::Get(), Client, Loop)) return 1;   // logged
//   ... run ...; Timeline.Stop();

#include "Platform/Input/InputScript.h"
#include "Vantorell/Core/VlFrameClock.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class FFrameLoop;
class FVlViewportClient;

class FVlInputTimeline
{
public:
    FVlInputTimeline() = default;
    ~FVlInputTimeline();
    FVlInputTimeline(const FVlInputTimeline&) = delete;
    FVlInputTimeline& operator=(const FVlInputTimeline&) = delete;

    // True when the command line names no timeline or the one it names was read and scheduled from
    // the loop's current frame; false, with the reason in the log, when it cannot be played.
    bool Start(std::string_view CommandLine, FVlViewportClient& Client, FFrameLoop& Loop);
    // Lets the platform clock run free again; safe when not started.
    void Stop();

    bool IsPlaying() const { return Script.has_value(); }
    // The file being played and its seed; empty and 0 when none plays.
    const std::string& GetPath() const { return PlayingPath; }
    uint32_t GetSeed() const { return Script ? Script->Seed : 0; }
    // Told the name of each picture the timeline asks for, in the frame it is taken.
    void SetPictureListener(std::function<void(const std::string& Name)> Listener) { PictureListener = std::move(Listener); }
    // Frames the run needs to play every event (the last event's frame, plus one).
    uint64_t GetFrameCount() const { return Script ? Script->LastFrame + 1 : 0; }

    // The file a timeline option names: inside the project folder for a relative name (empty when
    // it would climb out of it), unchanged when absolute.
    static std::string ResolvePath(std::string_view Value);

private:
    std::optional<FVlInputScript> Script;
    std::string PlayingPath;
    std::function<void(const std::string& Name)> PictureListener;
    FVlFrameClock Clock;
};
