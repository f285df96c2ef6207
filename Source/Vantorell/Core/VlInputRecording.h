#pragma once

// The program's "VlGrabar=<file>": every input event the player gives from the run's first frame
// (keys, mouse, wheel, typed text, controller buttons and sticks, focus) and the window's size
// whenever it changes (the interface's layout follows it), kept by frame as an input
// timeline that "VlEntrada=" plays back as the same game: the input of a bug report. The file takes
// VlEntrada's rules: a relative name is a file inside the project folder, an absolute path is the
// user's own choice.
//
// The file is written when recording starts (a file that cannot be written ends the run before
// play, not after it), every ten seconds of frames while new input comes (a crash keeps all but the
// last seconds), in the frame the game asks to end (window closed, quit from a menu) and at Stop;
// each time to a temporary name then renamed, so it is never half-written. A failed write is logged
// as an error.
//
// The general random numbers are seeded as a played timeline seeds them: with the seed of the
// timeline that plays alongside, else with a fresh one; the seed goes into the file. The program
// gives a recorded run the fixed frame time, window or not, and the platform clock then follows the
// frames, so the replay meets the same game frame by frame.
//
//   FVlInputRecording Recording;
//   if (!Recording.Start(FCommandLine::Get(), Client, Loop, Timeline)) return 1;   // logged
//   ... run ...; if (!Recording.Stop()) status = 1;                                 // logged

#include "Platform/Core/Delegates.h"
#include "Platform/Input/InputRecorder.h"
#include "Vantorell/Core/VlFrameClock.h"

#include <cstdint>
#include <string>
#include <string_view>

class FFrameLoop;
class FVlInputTimeline;
class FVlViewportClient;

class FVlInputRecording
{
public:
    FVlInputRecording() = default;
    ~FVlInputRecording();
    FVlInputRecording(const FVlInputRecording&) = delete;
    FVlInputRecording& operator=(const FVlInputRecording&) = delete;

    // True when the command line asks for no recording, or recording started from the loop's
    // current frame with its file written; false, with the reason in the log, otherwise. Pictures
    // the timeline asks for are kept in the recording too. Start it after the timeline.
    bool Start(std::string_view CommandLine, FVlViewportClient& Client, FFrameLoop& Loop, FVlInputTimeline& Timeline);
    // Writes the file a last time and stops. True when nothing was recorded or the file was written.
    bool Stop();

    bool IsRecording() const { return Loop != nullptr; }
    const FVlInputScript& GetScript() const { return Recorder.GetScript(); }

private:
    bool Write();
    uint64_t FrameNow() const;

    FVlInputRecorder Recorder;
    std::string Path;
    // The file's text so far: each write turns only the new events into text.
    FVlInputScriptText Text;
    FFrameLoop* Loop = nullptr;
    FVlInputTimeline* Timeline = nullptr;
    FVlViewportClient* Client = nullptr;
    uint64_t FirstFrame = 0;
    uint64_t LastWriteFrame = 0;
    size_t WrittenEvents = 0;
    bool bFullNoted = false;
    bool bWriteFailed = false;
    FDelegateHandle InputHook;
    FDelegateHandle EndHook;
    FVlFrameClock Clock;
};
