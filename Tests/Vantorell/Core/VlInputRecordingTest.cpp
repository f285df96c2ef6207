// The program's recording of the player's input: its file is written before play, while input
// comes and when the game is asked to end, holds the seed the run's random numbers use, and a file
// that cannot be written is an error, never a recording that seems to have worked.

#include "Vantorell/Core/VlInputRecording.h"

#include "Platform/Core/FrameLoop.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/MathUtil.h"
#include "Platform/Files/FileHelper.h"
#include "Platform/Render/ViewportClient.h"
#include "Support/VlTempTree.h"
#include "Vantorell/Core/VlInputTimeline.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
class VlInputRecordingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Loop.SetFixedDeltaSeconds(1.0f / 60.0f);
        Client.Open(Loop, {EVlViewportKind::Null});
    }
    void TearDown() override { Client.Close(); }

    // The recording's file as read back, or an invalid read when it is missing.
    FVlInputScriptRead ReadBack(const std::string& Relative) const
    {
        std::string Text;
        if (!FFileHelper::LoadFileToString(Text, Project.Path(Relative)))
        {
            return {{}, "no file"};
        }
        return VlInputScript::Read(Text);
    }

    FVlTempTree Project;
    FFrameLoop Loop;
    FVlViewportClient Client;
    FVlInputTimeline Timeline;
    FVlInputRecording Recording;
};
} // namespace

TEST_F(VlInputRecordingTest, WritesBeforePlayWhileInputComesAndWhenTheGameEnds)
{
    ASSERT_TRUE(Recording.Start("VlGrabar=informes/grabada.json", Client, Loop, Timeline));
    const FVlInputScriptRead Empty = ReadBack("informes/grabada.json");
    ASSERT_TRUE(Empty.IsValid()) << Empty.Error;
    EXPECT_TRUE(Empty.Script.Events.empty());
    // The run's random numbers come from the seed the file holds.
    const int32_t FirstDraw = FMath::Rand();
    FMath::SRand(Empty.Script.Seed);
    EXPECT_EQ(FMath::Rand(), FirstDraw);

    FVlScriptedInput& Player = Client.GetScript();
    Player.At(2, [](FVlScriptedInput& S) { S.PressKey(EKeys::W); });
    Loop.RunFrames(602);
    const FVlInputScriptRead Meanwhile = ReadBack("informes/grabada.json");
    ASSERT_TRUE(Meanwhile.IsValid()) << Meanwhile.Error;
    ASSERT_EQ(Meanwhile.Script.Events.size(), 2u) << "written after ten seconds of frames";

    Player.At(603, [](FVlScriptedInput& S) { S.ReleaseKey(EKeys::W); });
    Player.At(605, [this](FVlScriptedInput&) { Loop.RequestExit(0); });
    Loop.Run();
    const FVlInputScriptRead AtQuit = ReadBack("informes/grabada.json");
    ASSERT_TRUE(AtQuit.IsValid()) << AtQuit.Error;
    // The size of the picture the input met, then the input.
    ASSERT_EQ(AtQuit.Script.Events.size(), 3u) << "written in the frame the game was asked to end";
    EXPECT_EQ(AtQuit.Script.Events[0].Action, EVlInputScriptAction::WindowSize);
    EXPECT_EQ(AtQuit.Script.Events[0].Value, FVector2D(1600, 900));
    EXPECT_EQ(AtQuit.Script.Events[0].Frame, 0u);
    EXPECT_EQ(AtQuit.Script.Events[1].Action, EVlInputScriptAction::Press);
    EXPECT_EQ(AtQuit.Script.Events[1].Frame, 2u);
    EXPECT_EQ(AtQuit.Script.Events[2].Action, EVlInputScriptAction::Release);
    EXPECT_EQ(AtQuit.Script.Events[2].Frame, 603u);

    FLogCapture Log(false);
    EXPECT_TRUE(Recording.Stop());
    EXPECT_TRUE(Log.Contains("Grabacion: 3 eventos en " + Project.Path("informes/grabada.json")));
}

TEST_F(VlInputRecordingTest, RefusesToStartWhereItCouldNotKeepTheRecording)
{
    Project.WriteFile("entrada.json", R"({"eventos": [{"cuadro": 3, "tocar": "Enter"}]})");
    std::filesystem::create_directories(Project.Path("carpeta"));
    struct FCase
    {
        const char* CommandLine;
        const char* Reason;
    };
    const FCase Cases[] = {
        {"VlGrabar=../fuera.json", "no es un archivo dentro de la carpeta del proyecto"},
        {"VlGrabar=", "no es un archivo dentro de la carpeta del proyecto"},
        {"VlGrabar=carpeta", "no se pudo escribir"},
        {"VlEntrada=entrada.json VlGrabar=entrada.json", "es la entrada que se reproduce"},
    };
    for (const FCase& Case : Cases)
    {
        FLogCapture Log(false);
        ASSERT_TRUE(Timeline.Start(Case.CommandLine, Client, Loop));
        EXPECT_FALSE(Recording.Start(Case.CommandLine, Client, Loop, Timeline)) << Case.CommandLine;
        EXPECT_TRUE(Log.Contains(Case.Reason, ELogVerbosity::Error)) << Case.CommandLine;
        EXPECT_FALSE(Recording.IsRecording());
        Timeline.Stop();
    }
    std::string Played;
    ASSERT_TRUE(FFileHelper::LoadFileToString(Played, Project.Path("entrada.json")));
    EXPECT_NE(Played.find("Enter"), std::string::npos) << "the timeline played was left as it was";
}

TEST_F(VlInputRecordingTest, ALastWriteThatFailsIsAnError)
{
    ASSERT_TRUE(Recording.Start("VlGrabar=grabada.json", Client, Loop, Timeline));
    Client.GetScript().At(1, [](FVlScriptedInput& S) { S.PressKey(EKeys::E); });
    Loop.RunFrames(3);
    // Something took the file's place: the rename over it cannot succeed.
    std::filesystem::remove(Project.Path("grabada.json"));
    std::filesystem::create_directories(Project.Path("grabada.json"));
    FLogCapture Log(false);
    EXPECT_FALSE(Recording.Stop());
    EXPECT_TRUE(Log.Contains("Grabacion: no se pudo escribir", ELogVerbosity::Error));
    EXPECT_FALSE(Log.Contains("eventos en")) << "no word of success";
}
