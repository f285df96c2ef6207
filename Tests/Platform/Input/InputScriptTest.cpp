// An input timeline read from its JSON text and played into an input queue: every event arrives in
// the frame it names, in file order within a frame, and a text that would play differently from what
// it says is refused with its place and reason.

#include "Platform/Input/InputEventQueue.h"
#include "Platform/Input/InputScript.h"
#include "Platform/Input/ScriptedInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The events each frame's queue holds, frame by frame, for frames 0..Frames-1.
std::vector<std::vector<FVlInputEvent>> PlayFrames(const FVlInputScript& Script, uint64_t Frames,
                                                   std::vector<std::string>* Pictures = nullptr)
{
    FVlInputEventQueue Queue;
    FVlScriptedInput Driver(Queue);
    VlInputScript::Play(Script, Driver, 0, [Pictures](const std::string& Name) {
        if (Pictures != nullptr)
        {
            Pictures->push_back(Name);
        }
    });
    std::vector<std::vector<FVlInputEvent>> Seen;
    for (uint64_t Frame = 0; Frame < Frames; ++Frame)
    {
        Queue.BeginFrame();
        Driver.RunFrame(Frame);
        Seen.push_back(Queue.GetEvents());
    }
    return Seen;
}

FVlInputEvent KeyEvent(EVlInputEventType Type, const FKey& Key, int32_t Device = 0)
{
    FVlInputEvent Event;
    Event.Type = Type;
    Event.Key = Key;
    Event.DeviceId = Device;
    return Event;
}
} // namespace

TEST(InputScript, EventsArriveInTheFramesTheyName)
{
    // Written out of frame order on purpose: frames sort, a frame keeps its file order.
    const FVlInputScriptRead Read = VlInputScript::Read(R"({"descripcion": "informe 12", "semilla": 4000000000,
      "eventos": [
        {"cuadro": 3, "soltar": "W"},
        {"cuadro": 1, "tocar": "enter"},
        {"cuadro": 1, "pulsar": "W"},
        {"cuadro": 2, "eje": "Gamepad_Left2D", "valor": [0, -0.5]},
        {"cuadro": 2, "raton": [12, -4]},
        {"cuadro": 3, "captura": "informe_12"},
        {"cuadro": 3, "foco": false}]})");
    ASSERT_TRUE(Read.IsValid()) << Read.Error;
    EXPECT_EQ(Read.Script.LastFrame, 3u);
    EXPECT_EQ(Read.Script.Seed, 4000000000u);

    std::vector<std::string> Pictures;
    const std::vector<std::vector<FVlInputEvent>> Frames = PlayFrames(Read.Script, 5, &Pictures);
    EXPECT_TRUE(Frames[0].empty());
    ASSERT_EQ(Frames[1].size(), 2u);
    EXPECT_EQ(Frames[1][0], KeyEvent(EVlInputEventType::KeyDown, EKeys::Enter));
    EXPECT_EQ(Frames[1][1], KeyEvent(EVlInputEventType::KeyDown, EKeys::W));
    ASSERT_EQ(Frames[2].size(), 3u) << "the tap's release, the stick, the mouse";
    EXPECT_EQ(Frames[2][0], KeyEvent(EVlInputEventType::KeyUp, EKeys::Enter));
    EXPECT_EQ(Frames[2][1].Key, EKeys::Gamepad_Left2D);
    EXPECT_EQ(Frames[2][1].DeviceId, 1) << "the first controller";
    EXPECT_EQ(Frames[2][1].Value, FVector2D(0, -0.5));
    EXPECT_EQ(Frames[2][2].Key, EKeys::Mouse2D);
    EXPECT_EQ(Frames[2][2].Value, FVector2D(12, -4));
    ASSERT_FALSE(Frames[3].empty());
    EXPECT_EQ(Frames[3][0], KeyEvent(EVlInputEventType::KeyUp, EKeys::W));
    EXPECT_EQ(Frames[3].back().Type, EVlInputEventType::FocusLost);
    EXPECT_TRUE(Frames[4].empty());
    EXPECT_EQ(Pictures, std::vector<std::string>{"informe_12"});
}

TEST(InputScript, PlaysFromTheFrameItIsStartedAt)
{
    const FVlInputScriptRead Read = VlInputScript::Read(R"({"eventos": [{"cuadro": 0, "pulsar": "E"}]})");
    ASSERT_TRUE(Read.IsValid()) << Read.Error;
    FVlInputEventQueue Queue;
    FVlScriptedInput Driver(Queue);
    VlInputScript::Play(Read.Script, Driver, 40, nullptr);
    Driver.RunFrame(0);
    EXPECT_TRUE(Queue.GetEvents().empty());
    Driver.RunFrame(40);
    EXPECT_TRUE(Queue.IsKeyDown(EKeys::E));
}

TEST(InputScript, RefusesWhatWouldNotPlayAsWritten)
{
    struct FCase
    {
        const char* Why;
        const char* Text;
        const char* Reason;
    };
    const std::vector<FCase> Cases = {
        {"not JSON", "{\"eventos\": [", "no es un objeto JSON"},
        {"no list of events", "{}", "falta la lista"},
        {"a negative seed", R"({"semilla": -1, "eventos": []})", "\"semilla\""},
        {"a seed past 32 bits", R"({"semilla": 4294967296, "eventos": []})", "\"semilla\""},
        {"a misspelt root member", R"({"eventos": [], "evento": []})", "\"evento\" no es parte"},
        {"no frame", R"({"eventos": [{"tocar": "E"}]})", "evento 1: \"cuadro\""},
        {"a negative frame", R"({"eventos": [{"cuadro": -1, "tocar": "E"}]})", "\"cuadro\""},
        {"a fractional frame", R"({"eventos": [{"cuadro": 1.5, "tocar": "E"}]})", "\"cuadro\""},
        {"a frame given as text", R"({"eventos": [{"cuadro": "3", "tocar": "E"}]})", "\"cuadro\""},
        {"a frame past the bound", R"({"eventos": [{"cuadro": 1e12, "tocar": "E"}]})", "\"cuadro\""},
        {"nothing to do", R"({"eventos": [{"cuadro": 1}]})", "no dice que hacer"},
        {"two things to do", R"({"eventos": [{"cuadro": 1, "pulsar": "E", "soltar": "E"}]})", "dos acciones"},
        {"a misspelt action", R"({"eventos": [{"cuadro": 1, "pulsr": "E"}]})", "\"pulsr\" no es parte"},
        {"an unknown key", R"({"eventos": [{"cuadro": 1, "tocar": "Entr"}]})", "tecla desconocida \"Entr\""},
        {"an axis tapped as a key", R"({"eventos": [{"cuadro": 1, "tocar": "Gamepad_Left2D"}]})", "es un eje"},
        {"a key moved as an axis", R"({"eventos": [{"cuadro": 1, "eje": "W", "valor": 1}]})", "no es un mando"},
        {"the mouse as a stick", R"({"eventos": [{"cuadro": 1, "eje": "Mouse2D", "valor": [1, 0]}]})",
         "no es un mando"},
        {"a stick without position", R"({"eventos": [{"cuadro": 1, "eje": "Gamepad_Right2D"}]})", "falta \"valor\""},
        {"a stick past full travel", R"({"eventos": [{"cuadro": 1, "eje": "Gamepad_Right2D", "valor": [2, 0]}]})",
         "entre -1 y 1"},
        {"a trigger pulled backwards",
         R"({"eventos": [{"cuadro": 1, "eje": "Gamepad_LeftTriggerAxis", "valor": -0.5}]})", "entre 0 y 1"},
        {"a position for a key", R"({"eventos": [{"cuadro": 1, "tocar": "E", "valor": 1}]})", "solo acompana"},
        {"mouse motion of one number", R"({"eventos": [{"cuadro": 1, "raton": [3]}]})", "\"raton\" son dos"},
        {"mouse motion beyond any device", R"({"eventos": [{"cuadro": 1, "raton": [1e9, 0]}]})", "\"raton\" son dos"},
        {"empty text", R"({"eventos": [{"cuadro": 1, "texto": ""}]})", "\"texto\""},
        {"focus as a number", R"({"eventos": [{"cuadro": 1, "foco": 0}]})", "\"foco\""},
        {"a picture name that is a path", R"({"eventos": [{"cuadro": 1, "captura": "../fuera"}]})", "\"captura\""},
        {"a window without width", R"({"eventos": [{"cuadro": 0, "ventana": [0, 720]}]})", "\"ventana\""},
        {"a window size in fractions", R"({"eventos": [{"cuadro": 0, "ventana": [1280.5, 720]}]})", "\"ventana\""},
        {"an event that is not an object", R"({"eventos": [{"cuadro": 1, "tocar": "E"}, 7]})", "evento 2: no es un objeto"},
    };
    for (const FCase& Case : Cases)
    {
        const FVlInputScriptRead Read = VlInputScript::Read(Case.Text);
        EXPECT_FALSE(Read.IsValid()) << Case.Why;
        EXPECT_NE(Read.Error.find(Case.Reason), std::string::npos) << Case.Why << ": " << Read.Error;
        EXPECT_TRUE(Read.Script.Events.empty()) << Case.Why;
    }
}
