#include "Platform/Core/Log.h"
#include "Platform/Render/PngFile.h"
#include "Platform/Render/ScreenshotRequest.h"
#include "Platform/Render/Viewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <set>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

const FLinearColor Backdrop(0.05f, 0.05f, 0.2f, 1);
const FLinearColor Red(1, 0, 0, 1);
const FLinearColor Green(0, 1, 0, 1);
const FLinearColor Yellow(1, 1, 0, 1);

bool Near(const FColor& A, const FColor& B, int Tolerance = 2)
{
    return std::abs(A.R - B.R) <= Tolerance && std::abs(A.G - B.G) <= Tolerance && std::abs(A.B - B.B) <= Tolerance;
}

class OffscreenFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FScreenshotRequest::Reset();
        Folder = fs::temp_directory_path() / ("vl_frames_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        ASSERT_EQ(Viewport.Open({EVlViewportKind::Offscreen, 640, 360}), EVlViewportKind::Offscreen)
            << "offscreen OpenGL (EGL with Mesa) is needed on every machine that runs the tests";
        Viewport.SetClearColor(Backdrop);
        Viewport.BeginFrame();
    }

    void TearDown() override
    {
        FScreenshotRequest::Reset();
        Viewport.Close();
        fs::remove_all(Folder);
    }

    // Draws the frame and reads back its screenshot.
    FVlImage Shoot(const std::string& Name, bool bShowUI)
    {
        const std::string Path = (Folder / Name).string();
        FScreenshotRequest::RequestScreenshot(Path, bShowUI);
        EXPECT_TRUE(FScreenshotRequest::IsScreenshotRequested());
        Viewport.EndFrame();
        EXPECT_FALSE(FScreenshotRequest::IsScreenshotRequested());
        FVlImage Image;
        EXPECT_TRUE(VlPng::Read(Path, Image)) << Path;
        return Image;
    }

    static FSlateBrush Rounded(const FLinearColor& Fill, float Radius, const FLinearColor& Outline, float Width)
    {
        FSlateBrush Brush;
        Brush.DrawAs = ESlateBrushDrawType::RoundedBox;
        Brush.TintColor = Fill;
        Brush.OutlineSettings = {Radius, Outline, Width};
        return Brush;
    }

    fs::path Folder;
    FVlViewport Viewport;
};
} // namespace

TEST_F(OffscreenFrame, SampleFrameSavesWithBoxesLinesAndSpanishText)
{
    FSlateWindowElementList& World = Viewport.GetWorldElements();
    FSlateDrawElement::MakeBox(World, 0, FSlateRect(0, 300, 640, 360), FSlateBrush(), FLinearColor(0.4f, 0.15f, 0.05f));

    FSlateWindowElementList& UI = Viewport.GetInterfaceElements();
    FSlateDrawElement::MakeBox(UI, 1, FSlateRect(20, 20, 120, 80), FSlateBrush(), Red);
    FSlateDrawElement::MakeBox(UI, 1, FSlateRect(150, 20, 310, 120), Rounded(Green, 16, FLinearColor::White, 3));
    FSlateDrawElement::MakeLines(UI, 2, {{340, 40}, {620, 40}, {620, 120}}, Yellow, true, 4.0f);
    const char* Line = "Señal · ENERGÍA −2 °C CO₂ ▲ ▼ ■ ● ○ ✓ ▶ « » ‹ › → ↑ ↓ ← ¿Acción?";
    float Y = 140;
    for (const int32_t Size : {8, 11, 15, 22})
    {
        FSlateDrawElement::MakeText(UI, 3, FVector2D(20, Y), Line, FSlateFontInfo(FName("Regular"), Size),
                                    FLinearColor::White);
        Y += static_cast<float>(Size) * 2.0f;
    }
    FSlateDrawElement::MakeText(UI, 3, FVector2D(360, 70), "VANTORELL", FSlateFontInfo(FName("Light"), 13, 380),
                                FLinearColor(0.48f, 0.84f, 1, 1));
    FSlateDrawElement::MakeText(UI, 3, FVector2D(360, 90), "Dosis acumulada", FSlateFontInfo(FName("Bold"), 9, 160),
                                FLinearColor::White);

    const FVlImage Image = Shoot("muestra.png", true);
    ASSERT_EQ(Image.Width, 640);
    ASSERT_EQ(Image.Height, 360);

    std::set<uint32_t> Colours;
    for (const FColor& P : Image.Pixels)
    {
        Colours.insert(P.R << 16 | P.G << 8 | P.B);
    }
    EXPECT_GT(Colours.size(), 20u) << "the frame is blank";

    const FColor Sky = Backdrop.ToFColorSRGB();
    EXPECT_TRUE(Near(Image.GetPixel(5, 5), Sky));
    EXPECT_TRUE(Near(Image.GetPixel(70, 50), FColor{255, 0, 0, 255}));
    EXPECT_TRUE(Near(Image.GetPixel(230, 70), FColor{0, 255, 0, 255}));
    EXPECT_TRUE(Near(Image.GetPixel(230, 21), FColor{255, 255, 255, 255}, 40)) << "outline on the top edge";
    EXPECT_TRUE(Near(Image.GetPixel(151, 21), Sky, 10)) << "rounded corner leaves the backdrop";
    EXPECT_TRUE(Near(Image.GetPixel(480, 40), FColor{255, 255, 0, 255}));
    EXPECT_TRUE(Near(Image.GetPixel(620, 80), FColor{255, 255, 0, 255}));
    EXPECT_TRUE(Near(Image.GetPixel(320, 340), FLinearColor(0.4f, 0.15f, 0.05f).ToFColorSRGB()));
    EXPECT_EQ(Image.GetPixel(320, 340).A, 255);

    // The text rows hold bright glyph pixels; the rows between them do not.
    const auto BrightInRow = [&](int32_t Row) {
        int32_t Count = 0;
        for (int32_t X = 0; X < 640; ++X)
        {
            Count += Image.GetPixel(X, Row).R > 200 && Image.GetPixel(X, Row).B > 200 ? 1 : 0;
        }
        return Count;
    };
    EXPECT_GT(BrightInRow(146), 20);  // 8-point row, glyphs from y 140
    EXPECT_GT(BrightInRow(190), 40);  // 15-point row, glyphs from y 178
    EXPECT_EQ(BrightInRow(135), 0);   // above the first row
}

TEST_F(OffscreenFrame, ScreenshotWithoutInterfaceShowsTheWorldOnly)
{
    FSlateDrawElement::MakeBox(Viewport.GetWorldElements(), 0, FSlateRect(0, 0, 640, 360), FSlateBrush(), Green);
    FSlateDrawElement::MakeBox(Viewport.GetInterfaceElements(), 0, FSlateRect(0, 0, 320, 360), FSlateBrush(), Red);

    const FVlImage World = Shoot("mundo.png", false);
    EXPECT_TRUE(Near(World.GetPixel(100, 100), FColor{0, 255, 0, 255}));

    FSlateDrawElement::MakeBox(Viewport.GetWorldElements(), 0, FSlateRect(0, 0, 640, 360), FSlateBrush(), Green);
    FSlateDrawElement::MakeBox(Viewport.GetInterfaceElements(), 0, FSlateRect(0, 0, 320, 360), FSlateBrush(), Red);
    const FVlImage Both = Shoot("con_interfaz.png", true);
    EXPECT_TRUE(Near(Both.GetPixel(100, 100), FColor{255, 0, 0, 255}));
    EXPECT_TRUE(Near(Both.GetPixel(500, 100), FColor{0, 255, 0, 255}));
}

TEST_F(OffscreenFrame, HigherLayersCoverLowerOnesAndClipsHold)
{
    FSlateWindowElementList& UI = Viewport.GetInterfaceElements();
    FSlateDrawElement::MakeBox(UI, 7, FSlateRect(0, 0, 200, 200), FSlateBrush(), Red);
    FSlateDrawElement::MakeBox(UI, 2, FSlateRect(0, 0, 400, 200), FSlateBrush(), Green); // added later, drawn under
    UI.PushClip(FSlateRect(0, 250, 100, 300));
    FSlateDrawElement::MakeBox(UI, 9, FSlateRect(0, 200, 640, 360), FSlateBrush(), Yellow);
    UI.PopClip();
    // Half-transparent black over red gives dark red.
    FSlateDrawElement::MakeBox(UI, 8, FSlateRect(0, 0, 50, 50), FSlateBrush(), FLinearColor(0, 0, 0, 0.5f));

    const FVlImage Image = Shoot("capas.png", true);
    EXPECT_TRUE(Near(Image.GetPixel(100, 100), FColor{255, 0, 0, 255}));
    EXPECT_TRUE(Near(Image.GetPixel(300, 100), FColor{0, 255, 0, 255}));
    EXPECT_TRUE(Near(Image.GetPixel(50, 275), FColor{255, 255, 0, 255}));
    EXPECT_TRUE(Near(Image.GetPixel(300, 275), Backdrop.ToFColorSRGB()));
    EXPECT_TRUE(Near(Image.GetPixel(25, 25), FColor{128, 0, 0, 255}, 3));
}

TEST_F(OffscreenFrame, ResizedViewportSavesFramesOfTheNewSize)
{
    Viewport.Resize(320, 200);
    Viewport.BeginFrame();
    EXPECT_FLOAT_EQ(Viewport.GetInterfaceElements().GetViewportWidth(), 320.0f);
    FSlateDrawElement::MakeBox(Viewport.GetInterfaceElements(), 0, FSlateRect(300, 180, 320, 200), FSlateBrush(), Red);
    const FVlImage Image = Shoot("pequena.png", true);
    EXPECT_EQ(Image.Width, 320);
    EXPECT_EQ(Image.Height, 200);
    EXPECT_TRUE(Near(Image.GetPixel(319, 199), FColor{255, 0, 0, 255}));
}

TEST_F(OffscreenFrame, ScreenshotThatCannotBeWrittenIsLoggedAndNotLeftPending)
{
    FLogCapture Capture(false);
    const std::string Path = (Folder / "no_existe" / "toma.png").string();
    FScreenshotRequest::RequestScreenshot(Path, true);
    Viewport.EndFrame();
    EXPECT_FALSE(FScreenshotRequest::IsScreenshotRequested());
    EXPECT_TRUE(Capture.Contains("cannot write the screenshot", ELogVerbosity::Error));
    EXPECT_FALSE(fs::exists(Path));
}

TEST_F(OffscreenFrame, ScreenshotReplacesAnOlderFileWholeAndLeavesNoTemporary)
{
    const std::string Path = (Folder / "toma.png").string();
    FSlateDrawElement::MakeBox(Viewport.GetInterfaceElements(), 0, FSlateRect(0, 0, 640, 360), FSlateBrush(), Red);
    Shoot("toma.png", true);
    Viewport.BeginFrame();
    FSlateDrawElement::MakeBox(Viewport.GetInterfaceElements(), 0, FSlateRect(0, 0, 640, 360), FSlateBrush(), Green);
    const FVlImage Second = Shoot("toma.png", true);
    EXPECT_TRUE(Near(Second.GetPixel(10, 10), FColor{0, 255, 0, 255}));
    int32_t Files = 0;
    for ([[maybe_unused]] const auto& Entry : fs::directory_iterator(Folder))
    {
        ++Files;
    }
    EXPECT_EQ(Files, 1);
}

TEST(NullViewport, EndsAScreenshotRequestAtOnceWithAWarningAndNoFile)
{
    FScreenshotRequest::Reset();
    FVlViewport Viewport;
    ASSERT_EQ(Viewport.Open({EVlViewportKind::Null, 320, 200}), EVlViewportKind::Null);
    FSlateDrawElement::MakeBox(Viewport.GetInterfaceElements(), 0, FSlateRect(0, 0, 10, 10), FSlateBrush());
    EXPECT_EQ(Viewport.GetInterfaceElements().GetElements().size(), 1u) << "elements are still recorded";
    Viewport.SetMouseCaptured(true);
    EXPECT_TRUE(Viewport.IsMouseCaptured()) << "the game's choice is kept without a window";

    FLogCapture Capture(false);
    const fs::path Path = fs::temp_directory_path() / ("vl_null_" + std::to_string(::getpid()) + ".png");
    FScreenshotRequest::RequestScreenshot(Path.string(), true);
    EXPECT_FALSE(FScreenshotRequest::IsScreenshotRequested()) << "nothing would ever draw it: no caller waits";
    EXPECT_TRUE(Capture.Contains("no pixels to save", ELogVerbosity::Warning));
    Viewport.EndFrame();
    EXPECT_FALSE(fs::exists(Path));
    EXPECT_EQ(Viewport.GetFramesDrawn(), 1u);
}

TEST(ScreenshotRequest, LaterRequestReplacesAPendingOneAndEmptyPathCancels)
{
    FScreenshotRequest::Reset();
    FScreenshotRequest::SetDrawingViewportOpen(true);
    FScreenshotRequest::RequestScreenshot("/tmp/a.png", false);
    FScreenshotRequest::RequestScreenshot("/tmp/b.png", true);
    EXPECT_EQ(FScreenshotRequest::GetFilename(), "/tmp/b.png");
    EXPECT_TRUE(FScreenshotRequest::ShouldShowUI());
    FScreenshotRequest::RequestScreenshot("", true);
    EXPECT_FALSE(FScreenshotRequest::IsScreenshotRequested());
    FScreenshotRequest::SetDrawingViewportOpen(false);
}

TEST_F(OffscreenFrame, TranslucentPolylineIsEvenAlongItsSegmentsAndJoints)
{
    Viewport.SetClearColor(FLinearColor::Black);
    const double CX = 320, CY = 180, Radius = 100;
    std::vector<FVector2D> Circle;
    for (int I = 0; I <= 48; ++I)
    {
        const double Angle = 2.0 * 3.14159265358979 * I / 48;
        Circle.emplace_back(CX + Radius * std::cos(Angle), CY + Radius * std::sin(Angle));
    }
    FSlateDrawElement::MakeLines(Viewport.GetInterfaceElements(), 0, Circle, FLinearColor(1, 1, 1, 0.5f), true, 4.0f);
    FSlateDrawElement::MakeLines(Viewport.GetInterfaceElements(), 0, {{20, 20.5}, {200, 20.5}}, FLinearColor::White,
                                 true, 3.0f);
    const FVlImage Image = Shoot("circulo.png", true);

    // At a joint (angle 0) and mid-segment (half a step further) the line shows the same grey.
    const FColor Joint = Image.GetPixel(static_cast<int32_t>(CX + Radius), static_cast<int32_t>(CY));
    const double Mid = 3.14159265358979 / 48;
    const FColor Segment = Image.GetPixel(static_cast<int32_t>(std::lround(CX + Radius * std::cos(Mid) - 0.5)),
                                          static_cast<int32_t>(std::lround(CY + Radius * std::sin(Mid) - 0.5)));
    EXPECT_NEAR(Joint.R, 128, 8) << "half the white, not more where segments meet";
    EXPECT_NEAR(Joint.R, Segment.R, 12);
    EXPECT_EQ(Image.GetPixel(static_cast<int32_t>(CX), static_cast<int32_t>(CY)).R, 0) << "the circle is hollow";

    // A 3-pixel line centred on y 20.5 fills rows 19..21 and leaves rows 17 and 24 dark.
    for (const int32_t Row : {19, 20, 21})
    {
        EXPECT_GT(Image.GetPixel(100, Row).R, 240) << Row;
    }
    EXPECT_EQ(Image.GetPixel(100, 17).R, 0);
    EXPECT_EQ(Image.GetPixel(100, 24).R, 0);
}

// Mesa's software rasteriser draws with worker threads. They must end with the last offscreen
// viewport, not while the process exits, where a leak checker stopping the world finds them half
// gone; and one viewport closing must not end another's drawing.
TEST(OffscreenContext, TheLastViewportToCloseEndsTheRasteriserThreadsAndNotBefore)
{
    const auto Threads = [] { return std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()); };
    const auto ThreadsBefore = Threads();
    FScreenshotRequest::Reset();
    FVlViewport First;
    FVlViewport Second;
    ASSERT_EQ(First.Open({EVlViewportKind::Offscreen, 64, 64}), EVlViewportKind::Offscreen);
    ASSERT_EQ(Second.Open({EVlViewportKind::Offscreen, 64, 64}), EVlViewportKind::Offscreen);
    First.EndFrame();
    First.Close();

    // The screenshot switch is one for the process; the second viewport is still open to serve it.
    FScreenshotRequest::SetDrawingViewportOpen(true);
    const fs::path Path = fs::temp_directory_path() / ("vl_second_" + std::to_string(::getpid()) + ".png");
    Second.SetClearColor(Green);
    Second.BeginFrame();
    FScreenshotRequest::RequestScreenshot(Path.string(), false);
    Second.EndFrame();
    FVlImage Image;
    ASSERT_TRUE(VlPng::Read(Path.string(), Image)) << "the second viewport draws after the first closed";
    EXPECT_TRUE(Near(Image.GetPixel(32, 32), FColor{0, 255, 0, 255}));
    fs::remove(Path);

    Second.Close();
    EXPECT_EQ(Threads(), ThreadsBefore);
    FScreenshotRequest::Reset();
}

TEST_F(OffscreenFrame, BackgroundShotIsReportedWrittenOnceWithTheFramesPixels)
{
    const std::string Path = (Folder / "fondo.png").string();
    FSlateDrawElement::MakeBox(Viewport.GetInterfaceElements(), 0, FSlateRect(0, 0, 640, 360), FSlateBrush(), Red);
    FScreenshotRequest::RequestScreenshot(Path, true, EVlScreenshotWrite::Background);
    EXPECT_EQ(FScreenshotRequest::GetWritesInFlight(), 1) << "a pending request is already in flight";
    Viewport.EndFrame();
    ASSERT_TRUE(FScreenshotRequest::WaitForWritesInFlight(0, 60.0));
    const std::vector<FVlScreenshotOutcome> Outcomes = FScreenshotRequest::TakeOutcomes();
    ASSERT_EQ(Outcomes.size(), 1u);
    EXPECT_EQ(Outcomes[0].Path, Path);
    EXPECT_TRUE(Outcomes[0].bWritten);
    EXPECT_TRUE(FScreenshotRequest::TakeOutcomes().empty()) << "an outcome is taken once";
    FVlImage Image;
    ASSERT_TRUE(VlPng::Read(Path, Image));
    EXPECT_TRUE(Near(Image.GetPixel(10, 10), FColor{255, 0, 0, 255}));
    const FVlViewport::FShotStageSeconds Stages = Viewport.GetShotStageSeconds();
    EXPECT_EQ(Stages.Frames, 1u);
    EXPECT_GT(Stages.Encode, 0.0);
}

TEST(ScreenshotRequest, BackgroundRequestThatCannotBeWrittenEndsInOneFailedOutcome)
{
    struct FCase
    {
        const char* Why;
        void (*Act)(const std::string& Path);
    };
    const FCase Cases[] = {
        {"replaced before a viewport took it",
         [](const std::string& Path) {
             FScreenshotRequest::RequestScreenshot(Path, false, EVlScreenshotWrite::Background);
             FScreenshotRequest::RequestScreenshot("/tmp/otra.png", false);
         }},
        {"cancelled", [](const std::string& Path) {
             FScreenshotRequest::RequestScreenshot(Path, false, EVlScreenshotWrite::Background);
             FScreenshotRequest::RequestScreenshot("", false);
         }},
        {"nothing draws", [](const std::string& Path) {
             FScreenshotRequest::SetDrawingViewportOpen(false);
             FScreenshotRequest::RequestScreenshot(Path, false, EVlScreenshotWrite::Background);
         }},
        {"taken by a viewport without pixels", [](const std::string& Path) {
             FVlViewport Viewport;
             Viewport.Open({EVlViewportKind::Null, 32, 32});
             FScreenshotRequest::SetDrawingViewportOpen(true);
             FScreenshotRequest::RequestScreenshot(Path, false, EVlScreenshotWrite::Background);
             Viewport.EndFrame();
         }},
    };
    FLogCapture Quiet(false);
    for (const FCase& Case : Cases)
    {
        FScreenshotRequest::Reset();
        FScreenshotRequest::SetDrawingViewportOpen(true);
        Case.Act("/tmp/vl_nunca.png");
        const std::vector<FVlScreenshotOutcome> Outcomes = FScreenshotRequest::TakeOutcomes();
        ASSERT_EQ(Outcomes.size(), 1u) << Case.Why;
        EXPECT_EQ(Outcomes[0].Path, "/tmp/vl_nunca.png") << Case.Why;
        EXPECT_FALSE(Outcomes[0].bWritten) << Case.Why;
        EXPECT_EQ(FScreenshotRequest::GetWritesInFlight(), 0) << Case.Why;
    }
    FScreenshotRequest::Reset();
    FScreenshotRequest::SetDrawingViewportOpen(false);
}
