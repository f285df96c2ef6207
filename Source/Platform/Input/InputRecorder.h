#pragma once

// Keeps what the devices gave the input queue, frame by frame, as an input timeline (InputScript.h)
// that plays it back the same: the game sees the same events in the same frames and order. Every
// event the queue held is kept as it came, those the queue makes itself included (a pulled
// trigger's button, the keys let go when the window loses focus): played back, the queue makes
// them again and drops the second copy, as it drops a press of a key already down.
//
// Left out is what a timeline cannot hold: a window's close and keys without a name the game knows;
// the window's size is kept through AddWindowSize, from the viewport itself. Every controller's input is kept as the first controller's, since a timeline plays
// one player. Values are kept within what a timeline may hold (sticks -1..1, triggers 0..1, text in
// pieces of at most MaxTextBytes); past MaxEvents or MaxFrame the recording is full and takes no more.
//
//   FVlInputRecorder Recorder;
//   each frame, after the devices: Recorder.AddFrame(Frame - FirstFrame, Queue.GetEvents());
//   VlInputScript::Write(Recorder.GetScript(), "...");

#include "Platform/Input/InputEvent.h"
#include "Platform/Input/InputScript.h"

#include <cstdint>
#include <string>
#include <vector>

class FVlInputRecorder
{
public:
    // The events of Frame (counted from the recording's first frame), in the queue's order. Frames
    // come in increasing order.
    void AddFrame(uint64_t Frame, const std::vector<FVlInputEvent>& Events);
    // A picture asked for in Frame, kept with the input so a replay takes it too.
    void AddPicture(uint64_t Frame, const std::string& Name);
    // The picture's size from Frame on, as the player's window gave it; kept only when it changed.
    void AddWindowSize(uint64_t Frame, int32_t Width, int32_t Height);

    const FVlInputScript& GetScript() const { return Script; }
    void SetSeed(uint32_t Seed) { Script.Seed = Seed; }
    bool IsFull() const { return bFull; }
    // Events left out because the timeline could not hold them (full, or a key without a name).
    uint64_t GetDroppedCount() const { return Dropped; }

private:
    void Add(FVlInputScriptEvent Event);

    FVlInputScript Script;
    int32_t LastWidth = 0;
    int32_t LastHeight = 0;
    bool bFull = false;
    uint64_t Dropped = 0;
};
