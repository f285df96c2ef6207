// An input timeline: any text reads without fault; a timeline that reads holds events in frame
// order, within bounds, with keys the game knows and picture names safe as file names, written out
// reads back the same, and plays into an input queue without fault.

#include "Platform/Input/InputEventQueue.h"
#include "Platform/Input/InputScript.h"
#include "Platform/Input/ScriptedInput.h"
#include "Support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const FVlInputScriptRead Read = VlInputScript::Read(VlFuzz::AsText(Data, Size));
    if (!Read.IsValid())
    {
        VlFuzz::Check(Read.Script.Events.empty(), "a refused timeline plays nothing");
        return 0;
    }
    const FVlInputScript& Script = Read.Script;
    uint64_t Previous = 0;
    for (const FVlInputScriptEvent& Event : Script.Events)
    {
        VlFuzz::Check(Event.Frame >= Previous, "events in frame order");
        VlFuzz::Check(Event.Frame <= Script.LastFrame && Script.LastFrame <= VlInputScript::MaxFrame + 1, "frames in range");
        Previous = Event.Frame;
        switch (Event.Action)
        {
        case EVlInputScriptAction::Tap:
        case EVlInputScriptAction::Press:
        case EVlInputScriptAction::Release:
        case EVlInputScriptAction::Repeat:
        case EVlInputScriptAction::Axis:
            VlFuzz::Check(EKeys::FindByName(Event.Key.ToString()).IsValid(), "a key the game knows");
            break;
        case EVlInputScriptAction::Screenshot:
            VlFuzz::Check(VlInputScript::IsPictureName(Event.Text), "a picture name safe as a file name");
            break;
        default:
            break;
        }
    }
    // Written as a recording writes it, it reads back event for event.
    const FVlInputScriptRead Again = VlInputScript::Read(VlInputScript::Write(Script, "informe"));
    VlFuzz::Check(Again.IsValid(), "a written timeline reads");
    VlFuzz::Check(Again.Script.Seed == Script.Seed && Again.Script.LastFrame == Script.LastFrame &&
                      Again.Script.Events.size() == Script.Events.size(),
                  "a written timeline keeps its seed and events");
    for (size_t Index = 0; Again.IsValid() && Index < Script.Events.size(); ++Index)
    {
        const FVlInputScriptEvent& A = Script.Events[Index];
        const FVlInputScriptEvent& B = Again.Script.Events[Index];
        VlFuzz::Check(A.Frame == B.Frame && A.Action == B.Action && A.Key == B.Key && A.Value == B.Value &&
                          A.Text == B.Text && A.bFocused == B.bFocused,
                      "a written event reads back the same");
    }
    // The first frames played, as the program plays them.
    FVlInputEventQueue Queue;
    FVlScriptedInput Driver(Queue);
    VlInputScript::Play(Script, Driver, 0, [](const std::string& Name) {
        VlFuzz::Check(VlInputScript::IsPictureName(Name), "only named pictures are asked for");
    });
    for (uint64_t Frame = 0; Frame <= Script.LastFrame && Frame < 64; ++Frame)
    {
        Queue.BeginFrame();
        Driver.RunFrame(Frame);
    }
    return 0;
}
