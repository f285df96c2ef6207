/*
 * Runs a viewport client inside a fixed-step frame loop with an offscreen target, so input,
 * painting and capture are exercised without a display. Scripted input enters before the world
 * tick looks for it, the UI stage paints and asks for a screenshot, and the loop's hooks then draw
 * and save the frame. The saved pixels and the frame counts are checked after the run, and closing
 * the client must take its hooks off the loop.
 */
#include "Platform/Core/FrameLoop.h"
#include "Platform/Render/PngFile.h"
#include "Platform/Render/ScreenshotRequest.h"
#include "Platform/Render/ViewportClient.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

TEST(ViewportClient, FrameLoopCarriesScriptedInputPaintingAndScreenshots)
{
    // The pending request is static state, so one left by another test would leak into this run.
    FScreenshotRequest::Reset();
    FFrameLoop Loop;
    Loop.SetFixedDeltaSeconds(1.0f / 30.0f);
    FVlViewportClient Client;
    ASSERT_EQ(Client.Open(Loop, {EVlViewportKind::Offscreen, 320, 180}), EVlViewportKind::Offscreen);
    EXPECT_EQ(FVlViewportClient::Get(), &Client);

    const std::filesystem::path Path =
        std::filesystem::temp_directory_path() / ("vl_client_" + std::to_string(::getpid()) + ".png");
    Client.GetScript().At(1, [](FVlScriptedInput& S) { S.PressKey(EKeys::E); });

    std::vector<uint64_t> FramesWithE;
    Loop.AddStageCallback(EVlFrameStage::WorldTick, [&](float) {
        for (const FVlInputEvent& Event : Client.GetInput().GetEvents())
        {
            if (Event.Key == EKeys::E && Event.Type == EVlInputEventType::KeyDown)
            {
                FramesWithE.push_back(Loop.GetFrameCount());
            }
        }
    });
    Loop.AddStageCallback(EVlFrameStage::UI, [&](float) {
        // The box fills the left half of the 320 pixel width: x = 10 is blue and x = 300 stays
        // black.
        FSlateDrawElement::MakeBox(Client.GetViewport().GetInterfaceElements(), 0, FSlateRect(0, 0, 160, 180),
                                   FSlateBrush(), FLinearColor(0, 0, 1, 1));
        if (Loop.GetFrameCount() == 2)
        {
            FScreenshotRequest::RequestScreenshot(Path.string(), true);
        }
    });
    EXPECT_EQ(Loop.RunFrames(4), 4);

    EXPECT_EQ(FramesWithE, std::vector<uint64_t>{1}) << "the press reaches one frame only";
    // No release is scripted, so the key is still held although its press event is gone.
    EXPECT_TRUE(Client.GetInput().IsKeyDown(EKeys::E));
    EXPECT_EQ(Client.GetViewport().GetFramesDrawn(), 4u);
    FVlImage Image;
    ASSERT_TRUE(VlPng::Read(Path.string(), Image));
    EXPECT_EQ(Image.GetPixel(10, 10), (FColor{0, 0, 255, 255}));
    EXPECT_EQ(Image.GetPixel(300, 10), (FColor{0, 0, 0, 255}));
    std::filesystem::remove(Path);

    Client.Close();
    EXPECT_EQ(FVlViewportClient::Get(), nullptr);
    Loop.RunFrames(1);
    EXPECT_EQ(Client.GetViewport().GetFramesDrawn(), 4u) << "no hook runs after Close";
}
