// The review tour of the chapter-12 map ("VlTour=QA"), run as the program runs it: every "QA_"
// camera's stop is photographed with its staged sky, each picture shows the scene, the dawn and
// the noon stops have clearly different skies, and the tour ends the run when it is done.

#include "Platform/Render/PngFile.h"
#include "Platform/World/CameraActor.h"
#include "Support/VlChapter12Run.h"
#include "Vantorell/Core/VlGameMode.h"
#include "Vantorell/UI/VlShotChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int32_t Width = 640;
constexpr int32_t Height = 360;

double Luma(const FColor& C)
{
    return 0.2126 * C.R + 0.7152 * C.G + 0.0722 * C.B;
}

// The mean colour of the picture's top tenth: the sky over the horizon in every stop.
FLinearColor SkyColour(const FVlImage& Image)
{
    double R = 0.0, G = 0.0, B = 0.0;
    const int32_t Rows = Image.Height / 10;
    for (int32_t Y = 0; Y < Rows; ++Y)
    {
        for (int32_t X = 0; X < Image.Width; ++X)
        {
            const FColor& P = Image.GetPixel(X, Y);
            R += P.R;
            G += P.G;
            B += P.B;
        }
    }
    const double N = static_cast<double>(Rows) * Image.Width;
    return FLinearColor(static_cast<float>(R / N), static_cast<float>(G / N), static_cast<float>(B / N));
}

TEST(VlChapter12Tour, EveryStopShowsTheSceneAndDawnAndNoonDiffer)
{
    FVlChapter12Run::FOptions Options;
    Options.Kind = EVlViewportKind::Offscreen;
    Options.Width = Width;
    Options.Height = Height;
    Options.CommandLine = "VlTour=QA VlTourWarmup=0.5 VlTourHold=0.5";
    FVlChapter12Run Run(Options);
    ASSERT_TRUE(Run.IsOpen());
    std::vector<std::string> Stops;
    for (TActorIterator<ACameraActor> It(Run.World()); It; ++It)
    {
        if (It->GetFirstTag().ToString().rfind("QA_", 0) == 0)
        {
            Stops.push_back(It->GetFirstTag().ToString());
        }
    }
    ASSERT_GE(Stops.size(), 7u) << "the map's review cameras";

    // Seven stops of about 1.3 s each: well within a minute of frames.
    Run.Frames(static_cast<int32_t>(60.0f / Run.FrameSeconds()));
    EXPECT_TRUE(Run.IsExitRequested()) << "the tour ends the run after its last stop";

    const VlShotChecks::FPictureFolder Kept = VlShotChecks::MakePictureFolder("vl_tour");
    FLinearColor Dawn, Noon;
    for (const std::string& Stop : Stops)
    {
        const std::string Path = AVlGameMode::GetReviewShotFolder() + Stop + ".png";
        FVlImage Image;
        ASSERT_TRUE(VlPng::Read(Path, Image)) << Stop << " was photographed";
        VlShotChecks::ExpectPicture(Path, Width, Height, 200);
        // Not black: even the night's stop shows its stars and the Earth.
        const auto Lit = std::count_if(Image.Pixels.begin(), Image.Pixels.end(), [](const FColor& P) { return Luma(P) > 40.0; });
        EXPECT_GT(Lit, 100) << Stop << " is not black";
        if (Stop.find("alba") != std::string::npos)
        {
            Dawn = SkyColour(Image);
        }
        if (Stop.find("habitat") != std::string::npos)
        {
            Noon = SkyColour(Image);
        }
        std::error_code Ignored;
        fs::copy_file(Path, Kept.Path / ("tour_" + Stop + ".png"), fs::copy_options::overwrite_existing, Ignored);
    }
    const double Apart = std::abs(Dawn.R - Noon.R) + std::abs(Dawn.G - Noon.G) + std::abs(Dawn.B - Noon.B);
    EXPECT_GT(Apart, 60.0) << "dawn (" << Dawn.R << ", " << Dawn.G << ", " << Dawn.B << ") against noon (" << Noon.R
                           << ", " << Noon.G << ", " << Noon.B << ")";
    if (!Kept.bKept)
    {
        fs::remove_all(Kept.Path);
    }
}
} // namespace
