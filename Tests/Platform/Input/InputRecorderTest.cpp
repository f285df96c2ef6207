// The player's input recorded from the queue, written as a timeline, read back and played: the
// queue then holds the same events, in the same frames and order, as when the devices sent them.

#include "Platform/Input/InputEventQueue.h"
#include "Platform/Input/InputRecorder.h"
#include "Platform/Input/InputScript.h"
#include "Platform/Input/ScriptedInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using FFrames = std::vector<std::vector<FVlInputEvent>>;
// What the devices do in one frame; device ids as the window's devices give them (keyboard and
// mouse 0, the first controller 1 with user 0).
using FDevices = std::function<void(FVlInputEventQueue& Queue, uint64_t Frame)>;
constexpr int32_t Pad = 1;

struct FRecorded
{
    FFrames Sent;
    FVlInputRecorder Recorder;
};

FRecorded Record(const FDevices& Devices, uint64_t Frames)
{
    FRecorded Result;
    FVlInputEventQueue Queue;
    for (uint64_t Frame = 0; Frame < Frames; ++Frame)
    {
        Queue.BeginFrame();
        Devices(Queue, Frame);
        Result.Sent.push_back(Queue.GetEvents());
        Result.Recorder.AddFrame(Frame, Queue.GetEvents());
    }
    return Result;
}

FFrames Replay(const FVlInputScript& Script, uint64_t Frames)
{
    FVlInputEventQueue Queue;
    FVlScriptedInput Driver(Queue);
    VlInputScript::Play(Script, Driver, 0, nullptr);
    FFrames Seen;
    for (uint64_t Frame = 0; Frame < Frames; ++Frame)
    {
        Queue.BeginFrame();
        Driver.RunFrame(Frame);
        Seen.push_back(Queue.GetEvents());
    }
    return Seen;
}
} // namespace

TEST(InputRecorder, ARecordingPlaysBackTheSameEvents)
{
    struct FCase
    {
        const char* Kind;
        FDevices Devices;
    };
    // Values a device gives that a short decimal would not keep: a float's stick travel, a third.
    const float Stick = 0.3f;
    const double Third = 1.0 / 3.0;
    const std::vector<FCase> Cases = {
        {"a key held, repeated and let go",
         [](FVlInputEventQueue& Q, uint64_t F) {
             if (F == 1) Q.KeyDown(EKeys::W, 0, 0);
             if (F == 2) Q.KeyDown(EKeys::W, 0, 0, true);
             if (F == 4) Q.KeyUp(EKeys::W, 0, 0);
         }},
        {"a key pressed and let go within one frame, beside another held",
         [](FVlInputEventQueue& Q, uint64_t F) {
             if (F == 1) { Q.KeyDown(EKeys::LeftShift, 0, 0); Q.KeyDown(EKeys::Enter, 0, 0); Q.KeyUp(EKeys::Enter, 0, 0); }
             if (F == 3) Q.KeyUp(EKeys::LeftShift, 0, 0);
         }},
        {"mouse buttons, motion summed over a frame and the free cursor",
         [Third](FVlInputEventQueue& Q, uint64_t F) {
             if (F == 1) { Q.CursorMove(FVector2D(640.5, 360)); Q.KeyDown(EKeys::LeftMouseButton, 0, 0); }
             if (F == 2) { Q.Axis(EKeys::Mouse2D, FVector2D(Third, -2), 0, 0); Q.Axis(EKeys::Mouse2D, FVector2D(-7, 0.25), 0, 0); }
             if (F == 3) { Q.KeyUp(EKeys::LeftMouseButton, 0, 0); Q.KeyDown(EKeys::RightMouseButton, 0, 0); }
         }},
        {"wheel notches both ways",
         [](FVlInputEventQueue& Q, uint64_t F) {
             if (F == 1) Q.Axis(EKeys::MouseWheelAxis, FVector2D(-1, 0), 0, 0);
             if (F == 2) { Q.Axis(EKeys::MouseWheelAxis, FVector2D(2, 0), 0, 0); Q.Axis(EKeys::MouseWheelAxis, FVector2D(0.5, 0), 0, 0); }
         }},
        {"typed text, accents and a character beyond the first plane",
         [](FVlInputEventQueue& Q, uint64_t F) {
             if (F == 1) Q.TypeText("a\"ñ\\", 0, 0);
             if (F == 2) Q.TypeText("\xF0\x9F\x8C\xB1", 0, 0);
         }},
        {"controller buttons and both sticks",
         [Stick](FVlInputEventQueue& Q, uint64_t F) {
             if (F == 1) { Q.KeyDown(EKeys::Gamepad_FaceButton_Bottom, Pad, 0); Q.Axis(EKeys::Gamepad_Left2D, FVector2D(Stick, -1), Pad, 0); }
             if (F == 2) { Q.Axis(EKeys::Gamepad_Right2D, FVector2D(-Stick, 1), Pad, 0); Q.KeyUp(EKeys::Gamepad_FaceButton_Bottom, Pad, 0); }
             if (F == 3) Q.Axis(EKeys::Gamepad_Left2D, FVector2D(0, 0), Pad, 0);
         }},
        {"a trigger pulled past its button's threshold and let back",
         [Stick](FVlInputEventQueue& Q, uint64_t F) {
             if (F == 1) Q.Trigger(true, 0.2f, Pad, 0);
             if (F == 2) Q.Trigger(true, 0.8f, Pad, 0);
             if (F == 3) Q.Trigger(true, 0.45f, Pad, 0); // between the thresholds: still held
             if (F == 4) Q.Trigger(true, Stick, Pad, 0);
             if (F == 5) Q.Trigger(false, 1.0f, Pad, 0);
         }},
        {"focus lost with keys, a trigger and a stick held, then back",
         [](FVlInputEventQueue& Q, uint64_t F) {
             if (F == 1) { Q.KeyDown(EKeys::W, 0, 0); Q.Trigger(false, 0.9f, Pad, 0); Q.Axis(EKeys::Gamepad_Left2D, FVector2D(0.5, 0.5), Pad, 0); }
             if (F == 2) Q.Focus(false);
             if (F == 4) Q.Focus(true);
         }},
        {"the controller unplugged while its keys are held",
         [](FVlInputEventQueue& Q, uint64_t F) {
             if (F == 1) { Q.KeyDown(EKeys::Gamepad_DPad_Up, Pad, 0); Q.Trigger(true, 1.0f, Pad, 0); Q.KeyDown(EKeys::A, 0, 0); }
             if (F == 2) Q.DeviceRemoved(Pad);
         }},
    };
    constexpr uint64_t Frames = 7;
    for (const FCase& Case : Cases)
    {
        FRecorded Recorded = Record(Case.Devices, Frames);
        Recorded.Recorder.SetSeed(4000000001u);
        const std::string Text = VlInputScript::Write(Recorded.Recorder.GetScript(), "informe \"12\"\n");
        const FVlInputScriptRead Read = VlInputScript::Read(Text);
        ASSERT_TRUE(Read.IsValid()) << Case.Kind << ": " << Read.Error << "\n" << Text;
        EXPECT_EQ(Read.Script.Seed, 4000000001u) << Case.Kind;
        EXPECT_EQ(Replay(Read.Script, Frames), Recorded.Sent) << Case.Kind << "\n" << Text;
        EXPECT_EQ(Recorded.Recorder.GetDroppedCount(), 0u) << Case.Kind;
    }
}

TEST(InputRecorder, KeepsThePicturesAndTheWindowSizeInTheirFrames)
{
    FVlInputRecorder Recorder;
    Recorder.AddWindowSize(0, 1600, 900);
    Recorder.AddWindowSize(1, 1600, 900); // unchanged: nothing to keep
    Recorder.AddPicture(4, "informe_12");
    Recorder.AddPicture(4, "../fuera"); // not a file name: left out
    Recorder.AddWindowSize(5, 1280, 720);
    const FVlInputScriptRead Read = VlInputScript::Read(VlInputScript::Write(Recorder.GetScript(), ""));
    ASSERT_TRUE(Read.IsValid()) << Read.Error;
    EXPECT_EQ(Recorder.GetDroppedCount(), 1u);

    FVlInputEventQueue Queue;
    FVlScriptedInput Driver(Queue);
    std::vector<std::string> Seen;
    uint64_t Frame = 0;
    VlInputScript::Play(
        Read.Script, Driver, 0, [&](const std::string& Name) { Seen.push_back(std::to_string(Frame) + " " + Name); },
        [&](int32_t Width, int32_t Height) {
            Seen.push_back(std::to_string(Frame) + " " + std::to_string(Width) + "x" + std::to_string(Height));
        });
    for (; Frame < 7; ++Frame)
    {
        Driver.RunFrame(Frame);
    }
    EXPECT_EQ(Seen, (std::vector<std::string>{"0 1600x900", "4 informe_12", "5 1280x720"}));
}

TEST(InputRecorder, LeavesOutWhatATimelineCannotHold)
{
    FVlInputEventQueue Queue;
    Queue.WindowResized(800, 600);
    Queue.KeyDown(FKey("TeclaSinNombre"), 0, 0);
    Queue.RequestQuit();
    FVlInputRecorder Recorder;
    Recorder.AddFrame(0, Queue.GetEvents());
    EXPECT_TRUE(Recorder.GetScript().Events.empty());
    EXPECT_EQ(Recorder.GetDroppedCount(), 1u) << "the key the game has no name for";
}

TEST(InputRecorder, LongTextIsCutOnWholeCharacters)
{
    // One paste of 1500 two-byte letters: more than one timeline event may hold.
    std::string Pasted;
    for (int Index = 0; Index < 1500; ++Index)
    {
        Pasted += "\xC3\xB1";
    }
    FVlInputEventQueue Queue;
    Queue.TypeText(Pasted);
    FVlInputRecorder Recorder;
    Recorder.AddFrame(3, Queue.GetEvents());
    const FVlInputScriptRead Read = VlInputScript::Read(VlInputScript::Write(Recorder.GetScript(), ""));
    ASSERT_TRUE(Read.IsValid()) << Read.Error;
    ASSERT_EQ(Read.Script.Events.size(), 3u);
    std::string Joined;
    for (const FVlInputScriptEvent& Event : Read.Script.Events)
    {
        EXPECT_LE(Event.Text.size(), VlInputScript::MaxTextBytes);
        EXPECT_EQ(Event.Text.size() % 2, 0u) << "a letter split in two";
        Joined += Event.Text;
    }
    EXPECT_EQ(Joined, Pasted);
}
