// The Mars sky as the player sees it, drawn offscreen from the shipped palettes: a warm zenith by
// day, blue round a low Sun, a dark night with the Earth a bright dot.

#include "Vantorell/World/VlMarsSky.h"

#include "Platform/Assets/AssetLoader.h"
#include "Platform/Assets/StaticMesh.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Render/PngFile.h"
#include "Platform/Render/ScreenshotRequest.h"
#include "Platform/Render/Viewport.h"
#include "Platform/Render/WorldPicture.h"
#include "Platform/World/CameraActor.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/StaticMeshComponent.h"
#include "Platform/World/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

constexpr int32_t Size = 96;
constexpr float FrameSeconds = 1.0f / 30.0f;
// Long enough for the exposure to settle from any start (it adapts a few EV per second).
constexpr int32_t SettleFrames = 150;

// The Rec. 709 weights, applied to the stored bytes as they are. They add up to 1, so the result
// stays in 0..255 and the limits in the tests are on that scale.
double Luma(const FColor& C)
{
    return 0.2126 * C.R + 0.7152 * C.G + 0.0722 * C.B;
}

// The share of blue in the pixel's total, so brightness cancels out: (100, 100, 200) gives 0.5 and
// a grey gives a third. The floor of 1 keeps a black pixel from dividing by zero; it gives 0.
double Blueness(const FColor& C)
{
    return C.B / std::max(1.0, double(C.R) + C.G + C.B);
}

class VlMarsSkyPicture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FScreenshotRequest::Reset();
        // The process id keeps test processes running side by side from overwriting each other's
        // picture.
        Folder = fs::temp_directory_path() / ("vl_cielo_" + std::to_string(::getpid()));
        fs::create_directories(Folder);
        ASSERT_EQ(Viewport.Open({EVlViewportKind::Offscreen, Size, Size}), EVlViewportKind::Offscreen);
        Game = NewObject<UGameInstance>(nullptr);
        Game->Init({});
        World = UWorld::CreateWorld(Game.get(), "/Game/Maps/L_Cielo");
        // The picture asks for the world through this callback instead of holding the pointer, so
        // it has to be detached before the world is reset.
        Picture.Attach(Viewport, [this] { return World.get(); });
        Sky = World->SpawnActor<AVlMarsSky>();
        Sky->SkyDome->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Sphere.Sphere"));
        Sky->SkyDome->SetMaterial(
            0, LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_VlCieloEstrellas.M_VlCieloEstrellas"));
        Eye = World->SpawnActor<ACameraActor>();
        // With 96 pixels across 40 degrees, a pixel near the centre covers a little over 0.4
        // degrees. A centre sample therefore stands for the exact direction looked at.
        Eye->GetCameraComponent()->SetFieldOfView(40.0f);
        APlayerController* Player = World->SpawnActor<APlayerController>();
        World->AddPlayerController(Player);
        Player->SetViewTarget(Eye);
        World->BeginPlay();
    }

    void TearDown() override
    {
        // The picture goes first because its callback hands out World. The world then ends play
        // before it is destroyed, and the viewport closes last of the three.
        Picture.Detach();
        World->EndWorld(EEndPlayReason::Quit);
        World.reset();
        Viewport.Close();
        FScreenshotRequest::Reset();
        fs::remove_all(Folder);
    }

    // The palette for that hour and the Sun where the clock would put it.
    void Stage(const char* Palette, float SunAzimuthDeg, float SunElevationDeg)
    {
        // The palette comes before the Sun's position, so the angles given by the test have the
        // last word.
        ASSERT_TRUE(Sky->ApplyPaletteByName(Palette)) << Palette;
        Sky->SetSunAzEl(SunAzimuthDeg, SunElevationDeg);
    }

    // Looks from 2 m above the ground toward an azimuth and elevation, lets the exposure settle.
    FVlImage Look(float AzimuthDeg, float ElevationDeg)
    {
        const FVector D = AVlMarsSky::AzElToDirection(AzimuthDeg, ElevationDeg);
        // Elevation is used directly as pitch. Yaw comes from the direction vector because azimuth
        // counts from -Y: azimuth 90 is (1, 0, 0) and yaw 0, azimuth 0 is (0, -1, 0) and yaw -90.
        Eye->SetActorLocationAndRotation(FVector(0, 0, 200), FRotator(ElevationDeg, std::atan2(D.Y, D.X) * 180.0 / M_PI, 0));
        // 150 frames of 1/30 s are five seconds of world time, and the viewport gets the same step
        // as the world.
        for (int32_t Frame = 0; Frame < SettleFrames; ++Frame)
        {
            World->Tick(FrameSeconds);
            Viewport.BeginFrame();
            Viewport.EndFrame(FrameSeconds);
        }
        const std::string Path = (Folder / "cielo.png").string();
        // The request needs one more frame to be served, and the file can be read only after that
        // frame has ended. Each look reuses the same path, so the image is loaded before
        // returning.
        FScreenshotRequest::RequestScreenshot(Path, false);
        Viewport.BeginFrame();
        Viewport.EndFrame(FrameSeconds);
        FVlImage Image;
        EXPECT_TRUE(VlPng::Read(Path, Image));
        return Image;
    }

    static FColor Centre(const FVlImage& Image) { return Image.GetPixel(Size / 2, Size / 2); }

    static double MeanLuma(const FVlImage& Image)
    {
        double Sum = 0.0;
        for (const FColor& P : Image.Pixels)
        {
            Sum += Luma(P);
        }
        return Sum / static_cast<double>(Image.Pixels.size());
    }

    TUniqueObjectPtr<UGameInstance> Game;
    TUniqueObjectPtr<UWorld> World;
    FVlViewport Viewport;
    FVlWorldPicture Picture;
    fs::path Folder;
    AVlMarsSky* Sky = nullptr;
    ACameraActor* Eye = nullptr;
};

TEST_F(VlMarsSkyPicture, TheNoonZenithIsButterscotch)
{
    Stage("mediodia", 160.0f, 58.0f);
    // Azimuth 340 is opposite the Sun's 160. Over the zenith that leaves 180 - 58 - 80 = 42
    // degrees to the Sun, outside the 40 degree view, so its disc does not colour the sample.
    const FColor Zenith = Centre(Look(340.0f, 80.0f));
    EXPECT_GT(Zenith.R, Zenith.B + 25) << "warm, not blue";
    EXPECT_GT(Zenith.G, Zenith.B) << "butterscotch: more yellow than blue";
    EXPECT_GT(Luma(Zenith), 60.0) << "a bright day";
}

TEST_F(VlMarsSkyPicture, TheSkyTurnsBlueRoundALowSun)
{
    Stage("ocaso_azul", 265.0f, 3.0f);
    // Five degrees above the Sun, in its glow but off the disc. The second look goes to the
    // opposite azimuth, 265 - 180 = 85.
    const FColor NearSun = Centre(Look(265.0f, 8.0f));
    const FColor AwayFromSun = Centre(Look(85.0f, 20.0f));
    // Shares of blue are compared because the exposure settles separately for each look, which
    // makes raw blue values hard to compare.
    EXPECT_GT(Blueness(NearSun), Blueness(AwayFromSun) + 0.05) << "the glow round the Sun is bluer than the rest";
    EXPECT_GE(NearSun.B, NearSun.R) << "and blue outright";
    EXPECT_GT(AwayFromSun.R, AwayFromSun.B) << "the sky away from the Sun stays warm";
}

TEST_F(VlMarsSkyPicture, TheNightIsDarkAndTheEarthABrightDot)
{
    Stage("noche", 265.0f, -30.0f);
    // The Earth is put exactly where the camera will look, so it falls on the centre pixel.
    Sky->SetEarthAzEl(262.0, 24.0);
    const FVlImage Night = Look(262.0f, 24.0f);
    // The mean runs over 96 x 96 = 9216 pixels, so one bright dot hardly moves it and both checks
    // can hold on the same picture.
    EXPECT_LT(MeanLuma(Night), 25.0) << "a dark sky, a few stars";
    const FColor Earth = Centre(Night);
    EXPECT_GT(Luma(Earth), 150.0) << "the Earth stands out";
    EXPECT_GT(Earth.B, Earth.R) << "blue";

    Sky->bEarthVisible = false;
    // The flag is a plain field, so it is pushed to the sky here before the second look along the
    // same line.
    Sky->ApplyNow();
    EXPECT_LT(Luma(Centre(Look(262.0f, 24.0f))), 100.0) << "a hidden Earth is not drawn";
}
} // namespace
