/*
 * Opens a real window, draws into it and reads the saved screenshots back, which tests the path
 * from viewport to PNG on an actual display. The first test draws interface elements over several
 * frames. The second renders one lit scene in a window and again offscreen, then compares sample
 * points. Both depend on a display and on the static screenshot request, which is reset before a
 * viewport opens.
 */
#include "Platform/Input/InputEventQueue.h"
#include "Platform/Render/PngFile.h"
#include "Platform/Render/ScreenshotRequest.h"
#include "Platform/Render/Viewport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>
#include <unistd.h>

// Runs under a virtual display in CI (see Tests/CMakeLists.txt), which sets VL_REQUIRE_DISPLAY so a
// missing display fails there instead of skipping.
TEST(WindowSmoke, WindowOpensDrawsAFrameAndSavesIt)
{
    // FAIL and GTEST_SKIP both return from the test, so nothing below runs without a display.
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
    // Asking for offscreen wins even though a display is present.
    EXPECT_EQ(FVlViewport::ChooseKind(true), EVlViewportKind::Offscreen);

    Viewport.SetMouseCaptured(true);
    EXPECT_TRUE(Viewport.IsMouseCaptured());
    Viewport.SetMouseCaptured(false);

    FVlInputEventQueue Queue;
    const std::filesystem::path Path =
        std::filesystem::temp_directory_path() / ("vl_window_" + std::to_string(::getpid()) + ".png");
    for (int Frame = 0; Frame < 3; ++Frame)
    {
        // The queue starts its frame before events are pumped into it, and elements are added
        // between the viewport's BeginFrame and EndFrame.
        Queue.BeginFrame();
        Viewport.PumpEvents(Queue);
        Viewport.BeginFrame();
        FSlateDrawElement::MakeBox(Viewport.GetInterfaceElements(), 0, FSlateRect(0, 0, 200, 100), FSlateBrush(),
                                   FLinearColor(1, 0, 0, 1));
        FSlateDrawElement::MakeText(Viewport.GetInterfaceElements(), 1, FVector2D(20, 20), "Ventana ✓",
                                    FSlateFontInfo(FName("Regular"), 14), FLinearColor::White);
        // The request is made in the third frame, so the saved picture comes from a window that
        // has already presented twice.
        if (Frame == 2)
        {
            FScreenshotRequest::RequestScreenshot(Path.string(), true);
        }
        Viewport.EndFrame();
    }
    EXPECT_FALSE(Queue.IsQuitRequested());
    // EndFrame has served the request, so it must no longer be pending.
    EXPECT_FALSE(FScreenshotRequest::IsScreenshotRequested());

    FVlImage Image;
    ASSERT_TRUE(VlPng::Read(Path.string(), Image));
    // Compared with the viewport's own size, not 1600 x 900, because a window system may grant
    // another size.
    EXPECT_EQ(Image.Width, Viewport.GetWidth());
    EXPECT_EQ(Image.Height, Viewport.GetHeight());
    // Inside the 200 x 100 red box, and well right of and below the text's start at (20, 20).
    EXPECT_EQ(Image.GetPixel(150, 80), (FColor{255, 0, 0, 255}));
    EXPECT_EQ(Image.GetPixel(Image.Width - 5, Image.Height - 5), (FColor{0, 0, 0, 255}));
    std::filesystem::remove(Path);
    Viewport.Close();
}

// The window draws the world as the offscreen path does: the same scene in both, a few pixels
// compared.
TEST(WindowSmoke, WorldPictureInTheWindowMatchesTheOffscreenOne)
{
    if (!FVlSdlWindow::IsDisplayAvailable())
    {
        if (std::getenv("VL_REQUIRE_DISPLAY"))
        {
            FAIL() << "no display, though this run asked for one";
        }
        GTEST_SKIP() << "no display";
    }
    FVlRenderScene Scene;
    Scene.Sun.bEnabled = true;
    Scene.Sun.Direction = FVector(-0.6, 0.3, -0.75).GetSafeNormal();
    Scene.Sky.bAtmosphere = true;
    FVlMeshItem Box;
    Box.Mesh = std::make_shared<FVlRenderMesh>(VlRenderShapes::Cube());
    Box.Surface.BaseColor = {0.7f, 0.5f, 0.3f};
    Scene.AddMesh(Box);
    FVlSceneView View;
    View.Location = FVector(-300, -120, 90);
    View.Rotation = FRotator(-14, 22, 0);
    // Bloom spreads bright light over neighbouring pixels, which would blur a comparison of single
    // points.
    View.PostProcess.BloomIntensity = 0.0f;

    // Takes one picture with a viewport of its own and closes it before returning, so the two
    // kinds are not open together. If the file can't be read, the failure is recorded and an empty
    // image comes back.
    auto Shoot = [&](EVlViewportKind Kind, int32_t Width, int32_t Height, const std::string& Name) {
        FScreenshotRequest::Reset();
        FVlViewport Viewport;
        EXPECT_EQ(Viewport.Open({Kind, Width, Height}), Kind);
        // The callback copies the view but hands out the address of Scene, which therefore has to
        // outlive the viewport.
        Viewport.SetSceneSource([&](FVlSceneView& Out) {
            Out = View;
            return &Scene;
        });
        const std::filesystem::path Path =
            std::filesystem::temp_directory_path() / ("vl_" + Name + "_" + std::to_string(::getpid()) + ".png");
        FVlInputEventQueue Queue;
        Viewport.PumpEvents(Queue);
        FScreenshotRequest::RequestScreenshot(Path.string(), false);
        Viewport.BeginFrame();
        Viewport.EndFrame();
        FVlImage Image;
        EXPECT_TRUE(VlPng::Read(Path.string(), Image));
        std::filesystem::remove(Path);
        Viewport.Close();
        return Image;
    };
    // The window goes first because its real size may differ from the one asked for. The offscreen
    // picture then takes that size, so equal fractions land on equal pixels.
    const FVlImage Windowed = Shoot(EVlViewportKind::Window, 320, 240, "ventana");
    ASSERT_FALSE(Windowed.IsEmpty());
    const FVlImage Offscreen = Shoot(EVlViewportKind::Offscreen, Windowed.Width, Windowed.Height, "fuera");
    ASSERT_EQ(Offscreen.Width, Windowed.Width);
    // Positions are fractions of the picture: at 320 x 240, (0.5, 0.1) is pixel (160, 24).
    for (const auto& [X, Y] : {std::pair{0.5, 0.5}, std::pair{0.5, 0.1}, std::pair{0.2, 0.8}, std::pair{0.8, 0.6}})
    {
        const FColor A = Windowed.GetPixel(int32_t(X * Windowed.Width), int32_t(Y * Windowed.Height));
        const FColor B = Offscreen.GetPixel(int32_t(X * Offscreen.Width), int32_t(Y * Offscreen.Height));
        // Up to 4 steps of 255 are allowed for differences in rounding between the two paths.
        EXPECT_NEAR(A.R, B.R, 4) << X << "," << Y;
        EXPECT_NEAR(A.G, B.G, 4) << X << "," << Y;
        EXPECT_NEAR(A.B, B.B, 4) << X << "," << Y;
    }
}
