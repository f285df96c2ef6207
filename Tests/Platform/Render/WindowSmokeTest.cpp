#include "Platform/Input/InputEventQueue.h"
#include "Platform/Render/PngFile.h"
#include "Platform/Render/ScreenshotRequest.h"
#include "Platform/Render/Viewport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

// Runs under a virtual display in CI (see Tests/CMakeLists.txt), which sets VL_REQUIRE_DISPLAY so a
// missing display fails there instead of skipping.
TEST(WindowSmoke, WindowOpensDrawsAFrameAndSavesIt)
{
    if (!FVlSdlWindow::IsDisplayAvailable())
    {
        if (std::getenv("VL_REQUIRE_DISPLAY"))
        {
            FAIL() << "no display, though this run asked for one";
        }
        GTEST_SKIP() << "no display";
    }
    FScreenshotRequest::Reset();
    FVlViewport Viewport;
    ASSERT_EQ(Viewport.Open({EVlViewportKind::Window, 1600, 900}), EVlViewportKind::Window);
    EXPECT_EQ(FVlViewport::ChooseKind(false), EVlViewportKind::Window);
    EXPECT_EQ(FVlViewport::ChooseKind(true), EVlViewportKind::Offscreen);

    Viewport.SetMouseCaptured(true);
    EXPECT_TRUE(Viewport.IsMouseCaptured());
    Viewport.SetMouseCaptured(false);

    FVlInputEventQueue Queue;
    const std::filesystem::path Path =
        std::filesystem::temp_directory_path() / ("vl_window_" + std::to_string(::getpid()) + ".png");
    for (int Frame = 0; Frame < 3; ++Frame)
    {
        Queue.BeginFrame();
        Viewport.PumpEvents(Queue);
        Viewport.BeginFrame();
        FSlateDrawElement::MakeBox(Viewport.GetInterfaceElements(), 0, FSlateRect(0, 0, 200, 100), FSlateBrush(),
                                   FLinearColor(1, 0, 0, 1));
        FSlateDrawElement::MakeText(Viewport.GetInterfaceElements(), 1, FVector2D(20, 20), "Ventana ✓",
                                    FSlateFontInfo(FName("Regular"), 14), FLinearColor::White);
        if (Frame == 2)
        {
            FScreenshotRequest::RequestScreenshot(Path.string(), true);
        }
        Viewport.EndFrame();
    }
    EXPECT_FALSE(Queue.IsQuitRequested());
    EXPECT_FALSE(FScreenshotRequest::IsScreenshotRequested());

    FVlImage Image;
    ASSERT_TRUE(VlPng::Read(Path.string(), Image));
    EXPECT_EQ(Image.Width, Viewport.GetWidth());
    EXPECT_EQ(Image.Height, Viewport.GetHeight());
    EXPECT_EQ(Image.GetPixel(150, 80), (FColor{255, 0, 0, 255}));
    EXPECT_EQ(Image.GetPixel(Image.Width - 5, Image.Height - 5), (FColor{0, 0, 0, 255}));
    std::filesystem::remove(Path);
    Viewport.Close();
}
