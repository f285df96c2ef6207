// Both microscope samples drawn offscreen at the window's size and read back as pictures.

#include "Vantorell/UI/SVlMicrograph.h"

#include "Platform/UI/UiTestFixture.h"
#include "VlShotChecks.h"
#include "Platform/Render/PngFile.h"
#include "Platform/Render/ScreenshotRequest.h"
#include "Platform/Render/Viewport.h"
#include "Platform/UI/SBox.h"
#include "Platform/UI/SOverlay.h"

namespace
{
// The station panel's dark backdrop.
constexpr FLinearColor Backdrop(0.02f, 0.025f, 0.03f, 1);
constexpr FLinearColor Background(0.85f, 0.86f, 0.8f, 0.92f);
constexpr FLinearColor HealthyFill(0.55f, 0.75f, 0.45f, 0.35f);
constexpr FLinearColor PoisonedFill(0.55f, 0.45f, 0.12f, 0.75f);
// Three times the widget's own size, as a player leaning in would see it.
constexpr float ShownWidth = 660.0f;
constexpr float ShownHeight = 450.0f;

// Straight-alpha "over" in the 8-bit sRGB values the renderer blends.
FColor Over(const FColor& Below, const FLinearColor& Above)
{
    const FColor Top = Above.ToFColorSRGB();
    const auto Mix = [&](uint8_t B, uint8_t T) {
        return static_cast<uint8_t>(std::lround(T * Above.A + B * (1.0f - Above.A)));
    };
    return {Mix(Below.R, Top.R), Mix(Below.G, Top.G), Mix(Below.B, Top.B), 255};
}

bool Near(const FColor& A, const FColor& B, int32_t Tolerance = 3)
{
    return std::abs(A.R - B.R) <= Tolerance && std::abs(A.G - B.G) <= Tolerance && std::abs(A.B - B.B) <= Tolerance;
}

std::string Describe(const FColor& C)
{
    return "(" + std::to_string(C.R) + ", " + std::to_string(C.G) + ", " + std::to_string(C.B) + ")";
}

// A pixel near white with more blue than red: an ice crystal's stroke.
bool IsIce(const FColor& P)
{
    return P.B >= 235 && P.B >= P.R + 8 && P.G >= P.R;
}

// Yellow-brown: red over green over blue, well apart.
bool IsPoisoned(const FColor& P)
{
    return P.R >= P.G + 12 && P.G >= P.B + 40;
}

class SVlMicrographShot : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        FScreenshotRequest::Reset();
        ASSERT_EQ(Viewport.Open({EVlViewportKind::Offscreen, 1600, 900}), EVlViewportKind::Offscreen)
            << "offscreen OpenGL (EGL with Mesa) is needed on every machine that runs the tests";
        Viewport.SetClearColor(Backdrop);
        App().GetGameViewport().SetViewportSize({1600.0, 900.0});
    }

    void TearDown() override
    {
        FScreenshotRequest::Reset();
        Viewport.Close();
        UiTest::TearDown();
    }

    // Shows the sample centred in the window and reads the frame back; Origin is the image's corner.
    FVlImage Shoot(bool bFrostDamage, const std::string& Name, FVector2D& Origin)
    {
        App().GetGameViewport().RemoveAllViewportWidgets();
        auto Micrograph = SNew<SVlMicrograph>(SVlMicrograph::FArguments{bFrostDamage});
        auto Frame = SNew<SBox>();
        Frame->SetWidthOverride(ShownWidth);
        Frame->SetHeightOverride(ShownHeight);
        Frame->SetContent(Micrograph);
        auto Root = SNew<SOverlay>();
        Root->AddSlot().HAlign(HAlign_Center).VAlign(VAlign_Center)[Frame];
        Show(Root);
        Origin = GeometryOf(Micrograph).GetAbsolutePosition();

        Viewport.BeginFrame();
        App().Tick(1.0f / 60.0f);
        App().Paint(Viewport.GetInterfaceElements());
        const std::string Path = Pictures.File(Name);
        FScreenshotRequest::RequestScreenshot(Path, true);
        Viewport.EndFrame();
        FVlImage Image;
        EXPECT_TRUE(VlPng::Read(Path, Image)) << Path;
        return Image;
    }

    // The pixel at a cell's local point, given as fractions of a cell from its corner.
    static FColor CellPixel(const FVlImage& Image, const FVector2D& Origin, int32_t Row, int32_t Column, float U,
                            float V)
    {
        const float CellW = ShownWidth / 9;
        const float CellH = ShownHeight / 5;
        const float X = Column * CellW + (Row % 2 == 1 ? CellW / 2 : 0) - CellW / 4 + U * CellW;
        const float Y = Row * CellH + V * CellH;
        return Image.GetPixel(static_cast<int32_t>(Origin.X + X), static_cast<int32_t>(Origin.Y + Y));
    }

    static int32_t CountInside(const FVlImage& Image, const FVector2D& Origin, bool (*Test)(const FColor&))
    {
        int32_t Found = 0;
        for (int32_t Y = 0; Y < static_cast<int32_t>(ShownHeight); ++Y)
        {
            for (int32_t X = 0; X < static_cast<int32_t>(ShownWidth); ++X)
            {
                Found += Test(Image.GetPixel(static_cast<int32_t>(Origin.X) + X, static_cast<int32_t>(Origin.Y) + Y));
            }
        }
        return Found;
    }

    FVlViewport Viewport;
    VlShotChecks::FShotFolder Pictures{"vl_micrograph"};
};
} // namespace

TEST_F(SVlMicrographShot, ReferencePlantYellowsOnItsRightAndFrostShowsIceInGreenCells)
{
    const FColor Paper = Over(Backdrop.ToFColorSRGB(), Background);
    const FColor Healthy = Over(Paper, HealthyFill);
    const FColor Poisoned = Over(Paper, PoisonedFill);

    FVector2D Origin;
    const FVlImage Reference = Shoot(false, "micrografia_referencia.png", Origin);
    ASSERT_EQ(Reference.Width, 1600);
    ASSERT_EQ(Reference.Height, 900);
    EXPECT_EQ(Reference.GetPixel(20, 20), Backdrop.ToFColorSRGB()) << "outside the image";
    for (const float V : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f})
    {
        // The bricks that stick out on either side are cut at the frame.
        const int32_t Y = static_cast<int32_t>(Origin.Y + V * ShownHeight);
        EXPECT_EQ(Reference.GetPixel(static_cast<int32_t>(Origin.X) - 3, Y), Backdrop.ToFColorSRGB()) << V;
        EXPECT_EQ(Reference.GetPixel(static_cast<int32_t>(Origin.X + ShownWidth) + 3, Y), Backdrop.ToFColorSRGB()) << V;
    }
    for (int32_t Row = 0; Row < 5; ++Row)
    {
        // Middle of a cell on the left, and of one in the poisoned columns.
        const FColor Left = CellPixel(Reference, Origin, Row, 2, 0.5f, 0.5f);
        const FColor Right = CellPixel(Reference, Origin, Row, 7, 0.5f, 0.5f);
        EXPECT_TRUE(Near(Left, Healthy)) << "row " << Row << ": " << Describe(Left) << " not " << Describe(Healthy);
        EXPECT_TRUE(Near(Right, Poisoned)) << "row " << Row << ": " << Describe(Right) << " not " << Describe(Poisoned);
    }
    EXPECT_EQ(CountInside(Reference, Origin, IsIce), 0);
    const int32_t ReferenceYellow = CountInside(Reference, Origin, IsPoisoned);

    const FVlImage Frost = Shoot(true, "micrografia_helada.png", Origin);
    for (int32_t Row = 0; Row < 5; ++Row)
    {
        // Low in a cell, clear of the crystal and of the broken wall's fragments.
        const FColor Cell = CellPixel(Frost, Origin, Row, 7, 0.15f, 0.8f);
        EXPECT_TRUE(Near(Cell, Healthy)) << "row " << Row << ": " << Describe(Cell) << " not " << Describe(Healthy);
    }
    EXPECT_EQ(CountInside(Frost, Origin, IsPoisoned), 0);
    EXPECT_GT(CountInside(Frost, Origin, IsIce), 100) << "crystals show";
    EXPECT_GT(ReferenceYellow, 15 * 3000) << "the poisoned cells fill most of their area";
}
