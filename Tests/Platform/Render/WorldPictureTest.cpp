// The world's 3D picture drawn offscreen and checked pixel by pixel: light and shadow, the Mars
// sky by day and at dusk, outlines, fog, the owner rules and the shadow cache.

#include "Platform/Config/GameUserSettings.h"
#include "Platform/Core/Log.h"
#include "Platform/Render/PngFile.h"
#include "Platform/Render/ScreenshotRequest.h"
#include "Platform/Render/Viewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

constexpr int32_t Size = 256;

struct FPixel
{
    int32_t X = 0;
    int32_t Y = 0;
};

double Luma(const FColor& C)
{
    return 0.2126 * C.R + 0.7152 * C.G + 0.0722 * C.B;
}

double Blueness(const FColor& C)
{
    return C.B / std::max(1.0, double(C.R) + C.G + C.B);
}

double ColorDistance(const FColor& A, const FColor& B)
{
    return std::abs(A.R - B.R) + std::abs(A.G - B.G) + std::abs(A.B - B.B);
}

// Direction of azimuth (from north, −Y, through east, +X) and elevation, in degrees.
FVector AzEl(double AzimuthDeg, double ElevationDeg)
{
    const double A = AzimuthDeg * VlRenderMath::DegToRad, E = ElevationDeg * VlRenderMath::DegToRad;
    return {std::sin(A) * std::cos(E), -std::cos(A) * std::cos(E), std::sin(E)};
}

FRotator LookRotation(const FVector& From, const FVector& To)
{
    const FVector D = (To - From).GetSafeNormal();
    return {std::asin(D.Z) / VlRenderMath::DegToRad, std::atan2(D.Y, D.X) / VlRenderMath::DegToRad, 0};
}

class WorldPicture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FScreenshotRequest::Reset();
        Folder = fs::temp_directory_path() / ("vl_world_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        ASSERT_EQ(Viewport.Open({EVlViewportKind::Offscreen, Size, Size}), EVlViewportKind::Offscreen);
        ASSERT_NE(Viewport.GetSceneRenderer(), nullptr) << "the world renderer starts on the offscreen context";
        // The viewport takes the user's graphics quality at each frame.
        FGameUserSettings::Get().SetOverallScalabilityLevel(3);
        Viewport.SetSceneSource([this](FVlSceneView& Out) {
            Out = View;
            return &Scene;
        });
        View.PostProcess.BloomIntensity = 0.0f;
        View.FieldOfViewDeg = 60.0f;
        Cube = std::make_shared<FVlRenderMesh>(VlRenderShapes::Cube());
        Plane = std::make_shared<FVlRenderMesh>(VlRenderShapes::Plane());
    }

    void TearDown() override
    {
        EXPECT_FALSE(Log.Contains("OpenGL error")) << "every pass keeps to valid GL calls";
        FScreenshotRequest::Reset();
        FGameUserSettings::Get().SetOverallScalabilityLevel(FGameUserSettings::MaxScalabilityLevel);
        Viewport.Close();
        fs::remove_all(Folder);
    }

    // A Martian day: the sky actor's default dust, sun at the given place.
    void SetSun(double AzimuthDeg, double ElevationDeg, bool bSky = true)
    {
        Scene.Sun.bEnabled = true;
        Scene.Sun.Direction = -AzEl(AzimuthDeg, ElevationDeg);
        Scene.Sun.IlluminanceLux = 55000.0f;
        Scene.Sky.bAtmosphere = bSky;
    }

    FVlMeshHandle AddBox(const FVector& Location, const FVector& Scale, const FLinearColor& Color = {0.6f, 0.6f, 0.6f})
    {
        FVlMeshItem Item;
        Item.Mesh = Cube;
        Item.Transform = VlRenderMath::Model(Location, FRotator(), Scale);
        Item.Surface.BaseColor = Color;
        Item.Surface.Roughness = 0.9f;
        return Scene.AddMesh(Item);
    }

    void AddGround(double HalfSizeM)
    {
        FVlMeshItem Item;
        Item.Mesh = Plane;
        Item.Transform = VlRenderMath::Model(FVector(), FRotator(), FVector(HalfSizeM * 2, HalfSizeM * 2, 1));
        Item.Surface.BaseColor = {0.45f, 0.3f, 0.2f};
        Item.Surface.Roughness = 1.0f;
        Scene.AddMesh(Item);
    }

    void LookFrom(const FVector& Eye, const FVector& Target)
    {
        View.Location = Eye;
        View.Rotation = LookRotation(Eye, Target);
    }

    FPixel Project(const FVector& World) const
    {
        const VlRenderMath::FBasis B = VlRenderMath::Basis(View.Rotation);
        const FVlMat4 VP = VlRenderMath::InfinitePerspective(View.FieldOfViewDeg, 1.0, View.NearClipCm) *
                           VlRenderMath::LookAlong(View.Location, B.Forward, B.Right, B.Up);
        const FVector Ndc = VP.TransformPosition(World);
        return {static_cast<int32_t>((Ndc.X + 1) * 0.5 * Size), static_cast<int32_t>((1 - Ndc.Y) * 0.5 * Size)};
    }

    FColor At(const FVlImage& Image, const FVector& World) const
    {
        const FPixel P = Project(World);
        return Image.GetPixel(P.X, P.Y);
    }

    FVlImage Shoot(const std::string& Name)
    {
        const std::string Path = (Folder / Name).string();
        FScreenshotRequest::RequestScreenshot(Path, false);
        Viewport.BeginFrame();
        Viewport.EndFrame();
        FVlImage Image;
        EXPECT_TRUE(VlPng::Read(Path, Image)) << Path;
        return Image;
    }

    FLogCapture Log{false};
    fs::path Folder;
    FVlViewport Viewport;
    FVlRenderScene Scene;
    FVlSceneView View;
    std::shared_ptr<FVlRenderMesh> Cube;
    std::shared_ptr<FVlRenderMesh> Plane;
};
} // namespace

TEST_F(WorldPicture, SunnyFaceOfACubeIsBrighterThanItsFaceAwayFromTheSun)
{
    SetSun(90, 40); // from the east (+X)
    AddBox(FVector(), FVector(1, 1, 1));
    LookFrom(FVector(260, -260, 160), FVector());
    // The lowest quality draws the world at half size, scaled up to the same picture.
    for (const int32_t Quality : {3, 0})
    {
        FGameUserSettings::Get().SetOverallScalabilityLevel(Quality);
        const FVlImage Image = Shoot("cubo.png");
        ASSERT_EQ(Image.Width, Size);
        const FColor East = At(Image, FVector(50, -10, -10));  // +X face, lit
        const FColor North = At(Image, FVector(10, -50, -10)); // −Y face, sun at its back
        EXPECT_GT(Luma(East), Luma(North) + 25) << "quality " << Quality << ": lit face " << int(East.R) << " against "
                                                << int(North.R);
        EXPECT_GT(Luma(North), 0) << "the sky light still reaches a face turned away";
    }
}

TEST_F(WorldPicture, ShadowOfACubeFallsOnTheGroundAwayFromTheSun)
{
    SetSun(90, 45); // from +X: the shadow lies towards −X
    AddGround(10);
    AddBox(FVector(0, 0, 60), FVector(1, 1, 1));
    LookFrom(FVector(0, 1, 900), FVector());
    const FVlImage Image = Shoot("sombra.png");
    const FColor AwayFromSun = At(Image, FVector(-110, 0, 0));
    const FColor TowardsSun = At(Image, FVector(110, 0, 0));
    EXPECT_LT(Luma(AwayFromSun) + 20, Luma(TowardsSun));
}

TEST_F(WorldPicture, DaySkyIsWarmAtTheZenithAndDuskSkyIsBlueRoundTheSun)
{
    SetSun(250, 35);
    LookFrom(FVector(), FVector(0.01, 0, 100));
    const FVlImage Day = Shoot("mediodia.png");
    const FColor Zenith = Day.GetPixel(Size / 2, Size / 2);
    EXPECT_GT(Zenith.R, Zenith.B) << "butterscotch, not blue: " << int(Zenith.R) << "," << int(Zenith.G) << "," << int(Zenith.B);

    SetSun(270, 2);
    View.FieldOfViewDeg = 90.0f;
    // Looking west along the horizon, a little above the sun.
    LookFrom(FVector(), AzEl(270, 8) * 1000);
    const FVlImage Dusk = Shoot("ocaso.png");
    const FColor NearSun = At(Dusk, AzEl(270, 5) * 1000);
    LookFrom(FVector(), AzEl(90, 8) * 1000);
    const FVlImage Opposite = Shoot("ocaso_este.png");
    const FColor AwayFromSun = At(Opposite, AzEl(90, 5) * 1000);
    EXPECT_GT(Blueness(NearSun), Blueness(AwayFromSun) + 0.03)
        << "near " << int(NearSun.R) << "," << int(NearSun.G) << "," << int(NearSun.B) << " away " << int(AwayFromSun.R)
        << "," << int(AwayFromSun.G) << "," << int(AwayFromSun.B);
}

TEST_F(WorldPicture, OutlinesShowEachStencilInItsOwnColourAndNoneWithoutCustomDepth)
{
    SetSun(90, 40, false);
    FVlPostProcessBlendable Outline;
    Outline.Color = {1.0f, 0.8f, 0.1f};
    Outline.SecondColor = {0.1f, 0.8f, 1.0f};
    View.PostProcess.Blendables.push_back(Outline);
    const FVlMeshHandle Focused = AddBox(FVector(0, -150, 0), FVector(0.8, 0.8, 0.8));
    const FVlMeshHandle Guided = AddBox(FVector(0, 0, 0), FVector(0.8, 0.8, 0.8));
    AddBox(FVector(0, 150, 0), FVector(0.8, 0.8, 0.8));
    for (const auto& [Handle, Stencil] : {std::pair{Focused, 1}, std::pair{Guided, 2}})
    {
        FVlMeshItem* Item = Scene.FindMeshForEdit(Handle);
        Item->bRenderCustomDepth = true;
        Item->CustomDepthStencil = Stencil;
    }
    LookFrom(FVector(-600, 0, 0), FVector());
    const FVlImage Image = Shoot("contornos.png");

    // Count outline-coloured pixels in a band round each cube's silhouette.
    auto CountNear = [&](double Y, const FColor& Wanted) {
        const FPixel Center = Project(FVector(-40, Y, 0));
        const FPixel Corner = Project(FVector(-40, Y + 40, 40));
        const int32_t Half = std::abs(Corner.X - Center.X);
        int32_t Count = 0;
        for (int32_t Dy = -Half - 4; Dy <= Half + 4; ++Dy)
        {
            for (int32_t Dx = -Half - 4; Dx <= Half + 4; ++Dx)
            {
                Count += ColorDistance(Image.GetPixel(Center.X + Dx, Center.Y + Dy), Wanted) < 90 ? 1 : 0;
            }
        }
        return Count;
    };
    const FColor First = FLinearColor(1.0f, 0.8f, 0.1f).ToFColorSRGB();
    const FColor Second = FLinearColor(0.1f, 0.8f, 1.0f).ToFColorSRGB();
    const struct
    {
        double Y;
        int32_t FirstMin, FirstMax, SecondMin, SecondMax;
        const char* Why;
    } Cases[] = {
        {-150, 40, 100000, 0, 5, "stencil 1: the focus colour"},
        {0, 0, 5, 40, 100000, "stencil 2: the guide colour"},
        {150, 0, 5, 0, 5, "no custom depth: no outline"},
    };
    for (const auto& Case : Cases)
    {
        const int32_t F = CountNear(Case.Y, First), S = CountNear(Case.Y, Second);
        EXPECT_GE(F, Case.FirstMin) << Case.Why;
        EXPECT_LE(F, Case.FirstMax) << Case.Why;
        EXPECT_GE(S, Case.SecondMin) << Case.Why;
        EXPECT_LE(S, Case.SecondMax) << Case.Why;
    }
}

TEST_F(WorldPicture, FogBringsAFarObjectCloserToTheFogColourThanANearOne)
{
    SetSun(200, 30);
    Scene.Fog.bEnabled = true;
    Scene.Fog.Density = 0.05f;
    Scene.Fog.HeightFalloff = 0.02f;
    const FLinearColor White(0.9f, 0.9f, 0.9f);
    AddBox(FVector(1500, -150, 0), FVector(1, 1, 1), White);        // 15 m
    AddBox(FVector(150000, 15000, 0), FVector(100, 100, 100), White); // 1.5 km, the same size on screen
    LookFrom(FVector(0, 0, 0), FVector(1000, 0, 0));
    const FVlImage Image = Shoot("niebla.png");
    const FColor Near = At(Image, FVector(1450, -150, 0));
    const FColor Far = At(Image, FVector(145000, 15000, 0));
    // The sky just above the far cube is the horizon's colour, which the fog takes.
    const FColor FogColor = At(Image, FVector(150000, 15000, 14000));
    EXPECT_LT(ColorDistance(Far, FogColor) + 20, ColorDistance(Near, FogColor));
}

// At night only the lamps light the ground: a point light as far as its radius, a spot light
// also only within its cone.
TEST_F(WorldPicture, LocalLightsLightTheGroundWithinTheirReachAndConeOnly)
{
    struct FCase
    {
        const char* Why;
        bool bSpot;
        FVector Location;
        FVector Lit;
        FVector Unlit;
    };
    const FCase Cases[] = {
        {"a point light, past its radius", false, FVector(0, 0, 100), FVector(0, 0, 0), FVector(700, 0, 0)},
        {"a spot light, outside its cone but within its radius", true, FVector(0, 0, 300), FVector(0, 0, 0), FVector(250, 0, 0)},
    };
    AddGround(10);
    LookFrom(FVector(0, 1, 1500), FVector());
    View.PostProcess.bAutoExposure = false;
    View.PostProcess.ExposureMinEV = 5.0f;
    for (const FCase& Case : Cases)
    {
        FVlLocalLight Light;
        Light.Location = Case.Location;
        Light.Direction = FVector(0, 0, -1);
        Light.IntensityCd = 2000.0f;
        Light.AttenuationRadiusCm = 500.0f;
        Light.bSpot = Case.bSpot;
        Light.OuterConeDeg = 20.0f;
        Scene.LocalLights = {Light};
        const FVlImage Image = Shoot("lampara.png");
        EXPECT_GT(Luma(At(Image, Case.Lit)), Luma(At(Image, Case.Unlit)) + 40)
            << Case.Why << ": " << Luma(At(Image, Case.Lit)) << " against " << Luma(At(Image, Case.Unlit));
        EXPECT_LT(Luma(At(Image, Case.Unlit)), 8) << Case.Why;
    }
}

TEST_F(WorldPicture, OwnerNoSeeHidesTheHeadFromItsOwnersViewOnly)
{
    SetSun(270, 40, false);
    const FVlMeshHandle Head = AddBox(FVector(), FVector(1, 1, 1), {0.9f, 0.9f, 0.9f});
    FVlMeshItem* Item = Scene.FindMeshForEdit(Head);
    Item->OwnerId = 7;
    Item->bOwnerNoSee = true;
    LookFrom(FVector(-400, 0, 0), FVector());
    const struct
    {
        uint64_t Viewer;
        bool bSeen;
        const char* Why;
    } Cases[] = {{7, false, "the owner's own camera"}, {8, true, "another actor's view"}, {0, true, "a view of nobody"}};
    for (const auto& Case : Cases)
    {
        View.ViewOwnerId = Case.Viewer;
        const FVlImage Image = Shoot("cabeza.png");
        EXPECT_EQ(Luma(Image.GetPixel(Size / 2, Size / 2)) > 20, Case.bSeen) << Case.Why;
    }
}

TEST_F(WorldPicture, StillCastersAreDrawnIntoTheShadowMapOnceAndAMovingOneFollowsItsShadow)
{
    SetSun(90, 45);
    AddGround(10);
    const FVlMeshHandle Box = AddBox(FVector(0, 0, 60), FVector(1, 1, 1));
    LookFrom(FVector(0, 1, 900), FVector());
    for (int I = 0; I < 3; ++I)
    {
        Shoot("quieto.png");
    }
    EXPECT_EQ(Viewport.GetSceneRenderer()->GetStillShadowRedraws(), 1u) << "nothing moved: the first map is kept";

    FVlImage Image;
    for (int I = 1; I <= 3; ++I)
    {
        Scene.SetTransform(Box, VlRenderMath::Model(FVector(0, 100.0 * I, 60), FRotator(), FVector(1, 1, 1)));
        Image = Shoot("movil.png");
    }
    EXPECT_EQ(Viewport.GetSceneRenderer()->GetStillShadowRedraws(), 2u) << "once, when the box left the still casters";
    const FColor Shadowed = At(Image, FVector(-110, 300, 0));
    const FColor Left = At(Image, FVector(-110, -150, 0));
    EXPECT_LT(Luma(Shadowed) + 20, Luma(Left)) << "the shadow went with the box " << int(Shadowed.R) << " " << int(Left.R);
}

TEST(HeadlessViewport, DrawsOnlyFramesThatSomethingAsksFor)
{
    FScreenshotRequest::Reset();
    FVlViewport Viewport;
    FVlViewport::FOptions Options{EVlViewportKind::Offscreen, 64, 64};
    Options.bDrawOnlyAskedFrames = true;
    ASSERT_EQ(Viewport.Open(Options), EVlViewportKind::Offscreen);
    int32_t SourceCalls = 0;
    FVlRenderScene Scene;
    Viewport.SetSceneSource([&](FVlSceneView&) {
        ++SourceCalls;
        return &Scene;
    });
    for (int I = 0; I < 5; ++I)
    {
        Viewport.BeginFrame();
        Viewport.EndFrame();
    }
    EXPECT_EQ(Viewport.GetFramesDrawn(), 5u) << "the frames still end";
    EXPECT_EQ(Viewport.GetFramesRendered(), 0u);
    EXPECT_EQ(SourceCalls, 0);

    Viewport.RequestFrame();
    Viewport.EndFrame();
    const fs::path Path = fs::temp_directory_path() / ("vl_headless_" + std::to_string(::getpid()) + ".png");
    FScreenshotRequest::RequestScreenshot(Path.string(), false);
    Viewport.EndFrame();
    Viewport.EndFrame();
    EXPECT_EQ(Viewport.GetFramesRendered(), 2u) << "the filmed frame and the screenshot";
    EXPECT_EQ(SourceCalls, 2);
    EXPECT_TRUE(fs::exists(Path));
    fs::remove(Path);
}

TEST_F(WorldPicture, DepthOfFieldBlursWhatLiesOutOfFocusOnly)
{
    SetSun(270, 40, false);
    View.PostProcess.bAutoExposure = false;
    View.PostProcess.ExposureMinEV = 13.0f;
    // A near bar in focus at 1 m and a far one at 30 m, both thin and bright against black.
    AddBox(FVector(100, -15, 0), FVector(0.01, 0.02, 0.3), {0.9f, 0.9f, 0.9f});
    AddBox(FVector(3000, 400, 0), FVector(0.2, 0.2, 10.0), {0.9f, 0.9f, 0.9f});
    LookFrom(FVector(), FVector(1000, 0, 0));
    // Contrast across each bar: its centre against a point two bar-widths beside it, both on the
    // plane of its front face.
    auto Contrast = [&](const FVlImage& Image, double Front, double Y, double HalfWidth) {
        return Luma(At(Image, FVector(Front, Y, 0))) - Luma(At(Image, FVector(Front, Y + 4 * HalfWidth, 0)));
    };
    const FVlImage Sharp = Shoot("nitido.png");
    View.PostProcess.DepthOfFieldFstop = 1.0f;
    View.PostProcess.DepthOfFieldFocalDistanceCm = 100.0f;
    const FVlImage Focused = Shoot("foco.png");
    EXPECT_GT(Contrast(Sharp, 2990, 400, 10), 100) << "the far bar shows without depth of field";
    EXPECT_LT(Contrast(Focused, 2990, 400, 10), Contrast(Sharp, 2990, 400, 10) * 0.7) << "out of focus: blurred";
    EXPECT_GT(Contrast(Focused, 99.5, -15, 1), Contrast(Sharp, 99.5, -15, 1) * 0.8) << "in focus: as sharp as before";
}

TEST_F(WorldPicture, WorldTextStandsOnItsLocationLineByLine)
{
    LookFrom(FVector(-400, 0, 0), FVector());
    FVlWorldText Screen;
    Screen.Text = "CUADRO DE BUSES\nON";
    Screen.WorldSizeCm = 30.0f;
    Screen.HorizontalAlign = EVlWorldTextAlign::Center;
    Screen.VerticalAlign = EVlWorldTextAlign::End;
    Scene.WorldTexts.push_back(Screen);
    Shoot("texto.png");

    // The shadow copies are black; the lines are the others.
    auto Line = [this](const char* Text) -> const FSlateDrawElement* {
        for (const FSlateDrawElement* Element : Viewport.GetWorldTextElements().FindTexts(Text))
        {
            if (Element->Text == Text && Element->Color.R > 0.5f)
            {
                return Element;
            }
        }
        return nullptr;
    };
    const FSlateDrawElement* Long = Line("CUADRO DE BUSES");
    const FSlateDrawElement* Short = Line("ON");
    ASSERT_NE(Long, nullptr);
    ASSERT_NE(Short, nullptr);
    const FPixel Anchor = Project(FVector());
    // Centred each on its own width, the short line under the long one.
    EXPECT_NEAR((Long->Rect.Left + Long->Rect.Right) / 2, Anchor.X, 1.5);
    EXPECT_NEAR((Short->Rect.Left + Short->Rect.Right) / 2, Anchor.X, 1.5);
    EXPECT_LT(Short->Rect.Right - Short->Rect.Left, (Long->Rect.Right - Long->Rect.Left) / 3);
    EXPECT_NEAR(Short->Rect.Top, Long->Rect.Bottom, 1.0);
    // Bottom-aligned: the block ends at the location.
    EXPECT_NEAR(Short->Rect.Bottom, Anchor.Y, 1.5);
    // A line is the text's world size: 30 cm at 4 m through a 60° view 256 pixels wide is about 16.6
    // pixels (within a point of the font's size).
    EXPECT_NEAR(Long->Rect.Bottom - Long->Rect.Top, 30.0 / (400.0 * std::tan(30.0 * VlRenderMath::DegToRad)) * 128.0, 2.0);
}

// A station's screen text seen straight, at a slant and from behind a wall: the wall hides it, its
// own screen (a box just behind it) never cuts through it.
TEST_F(WorldPicture, WorldTextIsHiddenByWhatStandsInFrontOfItButNotByItsOwnScreen)
{
    struct FCase
    {
        const char* Why;
        FVector Eye;
        bool bWall;
        bool bSeen;
    };
    // Glyph pixels of both lines seen straight on, whole (the first case measures it).
    int32_t Whole = 0;
    const FCase Cases[] = {
        {"seen straight on its screen", FVector(-400, 0, 0), false, true},
        {"seen at 40 degrees, its screen receding behind it", FVector(-400 * std::cos(0.7), 400 * std::sin(0.7), 0), false, true},
        {"a wall between the viewer and the screen", FVector(-400, 0, 0), true, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Why);
        Scene.Clear();
        SetSun(200.0, 40.0, false);
        // The screen: a dark panel whose face is 2 cm behind the text.
        AddBox(FVector(10, 0, 0), FVector(0.16, 1.6, 0.8), {0.05f, 0.05f, 0.05f});
        if (Case.bWall)
        {
            AddBox(FVector(-200, 0, 0), FVector(0.2, 4.0, 4.0));
        }
        FVlWorldText Screen;
        Screen.Location = FVector(-2, 0, 0);
        Screen.Text = "OXIGENO 21%\nAGUA 88%";
        Screen.WorldSizeCm = 18.0f;
        Screen.Color = FLinearColor(0.02f, 1.0f, 0.05f);
        Screen.HorizontalAlign = EVlWorldTextAlign::Center;
        Screen.VerticalAlign = EVlWorldTextAlign::Center;
        Scene.WorldTexts.push_back(Screen);
        LookFrom(Case.Eye, FVector());
        const FVlImage Image = Shoot("pantalla.png");

        // The glyphs' own green, round the text's place.
        const FPixel Anchor = Project(FVector());
        int32_t Green = 0;
        for (int32_t Y = Anchor.Y - 30; Y <= Anchor.Y + 30; ++Y)
        {
            for (int32_t X = Anchor.X - 60; X <= Anchor.X + 60; ++X)
            {
                const FColor C = Image.GetPixel(std::clamp(X, 0, Size - 1), std::clamp(Y, 0, Size - 1));
                Green += C.G > 150 && C.R < 120 && C.B < 120 ? 1 : 0;
            }
        }
        if (Case.bSeen)
        {
            // Both lines drawn whole: as many glyph pixels as seen straight on.
            Whole = Whole > 0 ? Whole : Green;
            EXPECT_GT(Green, 80);
            EXPECT_GE(Green, Whole * 9 / 10);
        }
        else
        {
            EXPECT_EQ(Green, 0);
        }
    }
}

// Dark shades through the end of the picture: each small step up in luminance is a small step up on
// screen, also where a channel crosses the sRGB curve's knee (a larger step there shows as a band).
TEST_F(WorldPicture, DarkShadesStepEvenlyOnScreen)
{
    View.PostProcess.bAutoExposure = false;
    View.PostProcess.ExposureMinEV = 0.0f;
    View.PostProcess.ExposureMaxEV = 0.0f;
    LookFrom(FVector(-200, 0, 0), FVector());
    FVlMeshItem Item;
    Item.Mesh = Cube;
    Item.Transform = VlRenderMath::Model(FVector(), FRotator(), FVector(1, 6, 6));
    Item.Surface.bUnlit = true;
    Item.Surface.BaseColor = FLinearColor::Black;
    Item.Surface.EmissiveColor = FLinearColor::White;
    const FVlMeshHandle Panel = Scene.AddMesh(Item);
    int32_t Previous = -1;
    // Luminances 6 % apart, from well below the knee to well above it.
    for (float Luminance = 0.008f; Luminance < 0.04f; Luminance *= 1.06f)
    {
        Item.Surface.EmissiveCdM2 = Luminance;
        Scene.UpdateMesh(Panel, Item);
        const int32_t Shade = Shoot("tono.png").GetPixel(Size / 2, Size / 2).G;
        if (Previous >= 0)
        {
            EXPECT_GE(Shade, Previous) << "at " << Luminance << " cd/m2";
            EXPECT_LE(Shade - Previous, 2) << "at " << Luminance << " cd/m2";
        }
        Previous = Shade;
    }
}
