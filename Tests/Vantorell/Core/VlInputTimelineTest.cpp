// Where the program looks for the input timeline its option names: a relative name stays inside the
// project folder, an absolute path is the user's own. Played without a window, the picture takes the
// sizes the timeline gives.

#include "Vantorell/Core/VlInputTimeline.h"

#include "Platform/Core/FrameLoop.h"
#include "Platform/Files/Paths.h"
#include "Platform/Render/ViewportClient.h"
#include "Support/VlTempTree.h"

#include <gtest/gtest.h>

TEST(VlInputTimeline, ARelativeNameStaysInsideTheProjectFolder)
{
    FPaths::SetProjectDir("/tmp/proyecto");
    struct FCase
    {
        const char* Value;
        const char* Path;
    };
    const FCase Cases[] = {
        {"entrada.json", "/tmp/proyecto/entrada.json"},
        {"informes/12/entrada.json", "/tmp/proyecto/informes/12/entrada.json"},
        {"informes/../entrada.json", "/tmp/proyecto/entrada.json"},
        {"../entrada.json", ""},                       // climbs out
        {"informes/../../proyecto2/entrada.json", ""}, // out and into a sibling of a like name
        {".", ""},                                     // the folder itself is no file
        {"/home/jugador/entrada.json", "/home/jugador/entrada.json"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(FVlInputTimeline::ResolvePath(Case.Value), Case.Path) << Case.Value;
    }
    FPaths::SetProjectDir("");
}

TEST(VlInputTimeline, ThePictureTakesTheWindowSizesOfTheTimeline)
{
    FVlTempTree Project;
    Project.WriteFile("entrada.json", R"({"eventos": [{"cuadro": 2, "ventana": [1280, 720]}]})");
    FFrameLoop Loop;
    Loop.SetFixedDeltaSeconds(1.0f / 60.0f);
    FVlViewportClient Client;
    Client.Open(Loop, {EVlViewportKind::Null});
    FVlInputTimeline Timeline;
    ASSERT_TRUE(Timeline.Start("VlEntrada=entrada.json", Client, Loop));
    Loop.RunFrames(2);
    EXPECT_EQ(Client.GetViewport().GetWidth(), 1600);
    Loop.RunFrames(1);
    EXPECT_EQ(Client.GetViewport().GetWidth(), 1280);
    EXPECT_EQ(Client.GetViewport().GetHeight(), 720);
    Timeline.Stop();
    Client.Close();
}
