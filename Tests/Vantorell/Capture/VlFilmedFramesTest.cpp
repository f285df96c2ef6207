// Films chapter 12 as the program does (the game's services, the site's map, the offscreen
// viewport with its frame writer), with the machine's clock driven by hand, and looks at the
// frames as a viewer would: they show the scene, a camera move moves the picture, a sky key
// changes the sky.

#include "Platform/Config/CommandLine.h"
#include "Platform/Core/FrameLoop.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/PlatformTime.h"
#include "Platform/Core/ScreenMessages.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Files/FileHelper.h"
#include "Platform/Files/Paths.h"
#include "Platform/Render/PngFile.h"
#include "Platform/Render/ScreenshotRequest.h"
#include "Platform/Render/ViewportClient.h"
#include "Platform/Render/WorldPicture.h"
#include "Platform/World/WorldHost.h"
#include "Support/VlTempTree.h"
#include "Vantorell/Core/VlGameClasses.h"
#include "Vantorell/Core/VlGameServices.h"
#include "Vantorell/Core/VlSaveSubsystem.h"
#include "Vantorell/UI/VlShotChecks.h"
#include "VlFilmingReset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

namespace
{
namespace fs = std::filesystem;

// Both values are on the 0 to 255 scale of the pixels. The mean tells a black picture from a lit
// one, the deviation a scene from one flat colour.
struct FPictureStats
{
    double MeanLuma = 0.0;
    double LumaDeviation = 0.0;
};

// The weights are those of Rec. 709 and add up to 1, so white gives 255 and pure green about 182.
// They are applied to the stored channel values as they are.
double Luma(const FColor& Pixel)
{
    return 0.2126 * Pixel.R + 0.7152 * Pixel.G + 0.0722 * Pixel.B;
}

// The deviation is the root of the mean square less the squared mean: half the pixels at 0 and
// half at 100 give 5000 - 2500, so 50. Rounding can push that difference slightly below zero for a
// flat picture, hence the clamp before the root. An empty image counts as one pixel and gives
// zeros.
FPictureStats StatsOf(const FVlImage& Image)
{
    double Sum = 0.0, SumSquares = 0.0;
    for (const FColor& Pixel : Image.Pixels)
    {
        Sum += Luma(Pixel);
        SumSquares += Luma(Pixel) * Luma(Pixel);
    }
    const double Count = static_cast<double>(std::max<size_t>(Image.Pixels.size(), 1));
    const double Mean = Sum / Count;
    return {Mean, std::sqrt(std::max(0.0, SumSquares / Count - Mean * Mean))};
}

// Mean absolute difference of two pictures of one size, over the three colour channels.
double MeanDifference(const FVlImage& A, const FVlImage& B)
{
    double Sum = 0.0;
    for (size_t Index = 0; Index < A.Pixels.size() && Index < B.Pixels.size(); ++Index)
    {
        Sum += std::abs(A.Pixels[Index].R - B.Pixels[Index].R) + std::abs(A.Pixels[Index].G - B.Pixels[Index].G) +
               std::abs(A.Pixels[Index].B - B.Pixels[Index].B);
    }
    // Dividing by three channels makes this a mean per channel: a change of 6 in one channel of
    // every pixel gives 2.
    return Sum / (3.0 * static_cast<double>(std::max<size_t>(A.Pixels.size(), 1)));
}

// The average colour of the picture's upper third, where a camera looking up sees only sky.
FLinearColor UpperThirdColour(const FVlImage& Image)
{
    double R = 0.0, G = 0.0, B = 0.0;
    const int32_t Rows = Image.Height / 3;
    for (int32_t Y = 0; Y < Rows; ++Y)
    {
        for (int32_t X = 0; X < Image.Width; ++X)
        {
            const FColor Pixel = Image.GetPixel(X, Y);
            R += Pixel.R;
            G += Pixel.G;
            B += Pixel.B;
        }
    }
    const double Count = std::max(1.0, static_cast<double>(Rows) * Image.Width);
    // The channels stay on the 0 to 255 scale although the type is a linear colour; the sky
    // threshold in the test relies on that.
    return FLinearColor(static_cast<float>(R / Count), static_cast<float>(G / Count), static_cast<float>(B / Count), 1.0f);
}

constexpr int32_t Width = 320;
constexpr int32_t Height = 180;
// An upper bound for the loop: 2000 frames of 0.1 s are 200 s of the hand-driven clock. A list
// that never ends becomes a failed check instead of a hang.
constexpr int32_t MaxFrames = 2000;

// A camera move round the rover at noon and, looking up, the sky from night to noon. The exposure
// adapts at once, so each frame is exposed for its own light.
constexpr const char* ShotList = R"({"salida": "Rodaje", "tomas": [
  {"nombre": "Mueve", "cuadros": 3, "asentar": 1, "previo": 0, "suavizado": 0,
   "pp": {"AutoExposureSpeedUp": 1000, "AutoExposureSpeedDown": 1000},
   "cielo": [{"paleta": "mediodia"}],
   "camara": [{"pos_enu_m": [-12, -8], "pos_ancla": "peon", "pos_alto_m": 3, "mira_enu_m": [0, 0], "mira_ancla": "peon"},
              {"pos_enu_m": [10, -10], "pos_ancla": "peon", "pos_alto_m": 2}]},
  {"nombre": "Cielo", "cuadros": 2, "asentar": 1, "previo": 0,
   "pp": {"AutoExposureSpeedUp": 1000, "AutoExposureSpeedDown": 1000},
   "cielo": [{"paleta": "noche"}, {"paleta": "mediodia"}],
   "camara": [{"pos_enu_m": [0, -20], "pos_ancla": "peon", "pos_alto_m": 2, "mira_azel": [120, 40]}]}]})";
} // namespace

class VlFilmedFramesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The link cannot be made while the name is taken, so the tree's own folder goes first.
        // With the link in place the real map and data are read, while the shot list is written
        // into the temporary tree.
        fs::remove(Tree.Path("Content"));
        fs::create_directory_symlink(fs::path(VL_PROJECT_DIR) / "Content", Tree.Path("Content"));
        Tree.WriteFile("tomas.json", ShotList);
        // The test starts no runner itself; this switch is what names the list to film. It is set
        // before the services start and the map opens.
        FCommandLine::Set("VlCapitulo=cap12 VlRodaje=tomas.json");
        FPlatformTime::SetManualSeconds(1000.0);
        FTSTicker::GetCoreTicker().Reset();
        Game = NewObject<UGameInstance>(nullptr);
        Game->Init(VlGameServices::GetServiceClasses());
        if (UVlSaveSubsystem* Save = GetSaveSubsystem(Game.get()))
        {
            Save->SetAutosaveEnabled(false);
        }
        VlGameClasses::Register();
        // A failed ASSERT leaves SetUp here, before Host exists. TearDown still runs then, which
        // is why it checks its pointers.
        ASSERT_EQ(Viewport.Open(FFrameLoop::Get(), {EVlViewportKind::Offscreen, Width, Height, "Vantorell", true}),
                  EVlViewportKind::Offscreen);
        Host = std::make_unique<FWorldHost>(Game.get());
        Host->Attach(FFrameLoop::Get());
        // The world is asked for through the host at the time of drawing, because none exists
        // until the test browses to the map.
        Picture.Attach(Viewport.GetViewport(), [this] { return Host->GetWorld(); });
    }

    // Takes things down from the outside in: the picture lets go before the world it draws ends,
    // the world ends before its host goes, and the game that the host was made with shuts down
    // after both. The global state is put back last.
    void TearDown() override
    {
        Picture.Detach();
        if (Host != nullptr)
        {
            Host->EndWorld(EEndPlayReason::Quit);
            Host->Detach();
        }
        Viewport.Close();
        Host.reset();
        if (Game != nullptr)
        {
            Game->Shutdown();
        }
        FTSTicker::GetCoreTicker().Reset();
        VlResetAfterFilming();
    }

    FVlImage Frame(const std::string& Shot, int32_t Index) const
    {
        FVlImage Image;
        // The fixed "_000" makes a four-digit number for one-digit indexes, such as
        // Mueve_0002.png; a shot with more than ten frames would need real padding.
        const std::string Name = Shot + "_000" + std::to_string(Index) + ".png";
        EXPECT_TRUE(VlPng::Read(FPaths::Combine(FPaths::ProjectSavedDir(), "Rodaje", Shot, Name), Image)) << Name;
        return Image;
    }

    FVlTempTree Tree;
    TUniqueObjectPtr<UGameInstance> Game;
    FVlViewportClient Viewport;
    std::unique_ptr<FWorldHost> Host;
    FVlWorldPicture Picture;
};

TEST_F(VlFilmedFramesTest, FramesShowTheSiteMoveWithTheCameraAndTakeTheSkysColour)
{
    FLogCapture Quiet(false);
    ASSERT_TRUE(Host->Browse("/Game/Maps/L_Redaved_Cap12"));
    int32_t Frames = 0;
    for (; Frames < MaxFrames && !FFrameLoop::Get().IsExitRequested(); ++Frames)
    {
        // The clock moves just before the frame, so waits measured on it pass in 0.1 s steps
        // without any real waiting.
        FPlatformTime::SetManualSeconds(FPlatformTime::Seconds() + 0.1);
        FFrameLoop::Get().TickFrame();
    }
    ASSERT_TRUE(FFrameLoop::Get().IsExitRequested()) << "the list was not done after " << Frames << " frames";
    EXPECT_EQ(FFrameLoop::Get().GetExitCode(), 0) << "every frame was written";
    std::string Marker;
    ASSERT_TRUE(FFileHelper::LoadFileToString(Marker, FPaths::Combine(FPaths::ProjectSavedDir(), "Rodaje", "RODAJE_FIN.txt")));
    EXPECT_EQ(Marker, "2 tomas rodadas\n");

    const FVlImage Move[] = {Frame("Mueve", 0), Frame("Mueve", 1), Frame("Mueve", 2)};
    const FVlImage Sky[] = {Frame("Cielo", 0), Frame("Cielo", 1)};
    // Sizes are settled first, because the pixel by pixel comparison below means something only
    // for pictures of the same size.
    for (const FVlImage& Image : {Move[0], Move[1], Move[2], Sky[0], Sky[1]})
    {
        ASSERT_EQ(Image.Width, Width);
        ASSERT_EQ(Image.Height, Height);
    }
    // The night sky is rightly almost black (a few stars); the site at noon is not.
    for (const FVlImage& Image : {Move[0], Move[1], Move[2]})
    {
        const FPictureStats Stats = StatsOf(Image);
        EXPECT_GT(Stats.MeanLuma, 40.0) << "not black";
        EXPECT_GT(Stats.LumaDeviation, 10.0) << "a scene, not one flat colour";
    }
    // Compared with each other rather than with a fixed level, so the night may be as dark as it
    // likes.
    EXPECT_GT(StatsOf(Sky[1]).MeanLuma, StatsOf(Sky[0]).MeanLuma + 40.0) << "noon's sky is bright, night's dark";
    EXPECT_GT(MeanDifference(Move[0], Move[1]), 2.0) << "the camera moved between frames";
    EXPECT_GT(MeanDifference(Move[1], Move[2]), 2.0) << "the camera moved between frames";
    const FLinearColor Night = UpperThirdColour(Sky[0]);
    const FLinearColor Noon = UpperThirdColour(Sky[1]);
    // The sum over three channels, so an average change of 10 per channel just reaches the limit
    // of 30.
    const double SkyChange = std::abs(Night.R - Noon.R) + std::abs(Night.G - Noon.G) + std::abs(Night.B - Noon.B);
    EXPECT_GT(SkyChange, 30.0) << "the night sky " << Night.R << "," << Night.G << "," << Night.B << " against noon's " << Noon.R
                               << "," << Noon.G << "," << Noon.B;

    // Runs just when a folder for kept pictures is given. Overwriting lets a repeated run replace
    // the frames of the one before.
    if (const std::optional<fs::path> Kept = VlShotChecks::KeptPictureFolder())
    {
        fs::copy(FPaths::Combine(FPaths::ProjectSavedDir(), "Rodaje"), *Kept / "rodaje",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
}
