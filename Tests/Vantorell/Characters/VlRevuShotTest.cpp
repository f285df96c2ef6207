// The rover as the player sees it from its chase camera on the chapter-12 site, drawn offscreen by
// the program's own picture at the hours the chapter is played: the body stands out from the ground
// and its ring light, on a beat, glows brighter than its chassis.

#include "Vantorell/Characters/VlRevuPawn.h"

#include "Platform/Input/Key.h"
#include "Platform/Render/PngFile.h"
#include "Platform/Render/ScreenshotRequest.h"
#include "Platform/World/StaticMeshComponent.h"
#include "Support/VlChapter12Run.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/UI/VlShotChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr int32_t Width = 1280;
constexpr int32_t Height = 720;
// Colour change (sum over the channels, 0..765) that marks a pixel as covered by what was hidden.
constexpr int32_t ChangedAbove = 24;

double Luma(const FColor& C)
{
    return 0.2126 * C.R + 0.7152 * C.G + 0.0722 * C.B;
}

int32_t Difference(const FColor& A, const FColor& B)
{
    return std::abs(A.R - B.R) + std::abs(A.G - B.G) + std::abs(A.B - B.B);
}

// The lumas, in Shot, of the pixels that change when something is taken out of the picture.
std::vector<double> LumasOfChanged(const FVlImage& Shot, const FVlImage& Without)
{
    std::vector<double> Lumas;
    for (size_t Index = 0; Index < Shot.Pixels.size(); ++Index)
    {
        if (Difference(Shot.Pixels[Index], Without.Pixels[Index]) > ChangedAbove)
        {
            Lumas.push_back(Luma(Shot.Pixels[Index]));
        }
    }
    std::sort(Lumas.begin(), Lumas.end());
    return Lumas;
}

double Quantile(const std::vector<double>& Sorted, double Q)
{
    return Sorted.empty() ? -1.0 : Sorted[static_cast<size_t>(Q * static_cast<double>(Sorted.size() - 1))];
}

struct FHourCase
{
    const char* Name;
    // The chapter's moment the hour is counted from ("c12_alba_s", "c12_salida_sol_s"); none keeps
    // the chapter's start.
    const char* FromMoment;
    double AfterSeconds;
};

class VlRevuShot : public ::testing::TestWithParam<FHourCase>
{
protected:
    void SetUp() override
    {
        FScreenshotRequest::Reset();
        FVlChapter12Run::FOptions Options;
        Options.Kind = EVlViewportKind::Offscreen;
        Options.Width = Width;
        Options.Height = Height;
        Run = std::make_unique<FVlChapter12Run>(Options);
        ASSERT_TRUE(Run->IsOpen());
        ASSERT_NE(Run->Rover(), nullptr);
    }

    void TearDown() override
    {
        Run.reset();
        FScreenshotRequest::Reset();
    }

    void Tap(const FKey& Key)
    {
        Run->Script().At(Run->FrameCount(), [Key](FVlScriptedInput& S) { S.PressKey(Key); });
        Run->Frames(1);
        Run->Script().At(Run->FrameCount(), [Key](FVlScriptedInput& S) { S.ReleaseKey(Key); });
        Run->Frames(1);
    }

    FVlImage Shoot(const std::string& Name)
    {
        const std::string Path = Pictures.File(Name);
        FScreenshotRequest::RequestScreenshot(Path, false);
        Run->Frames(1);
        FVlImage Image;
        EXPECT_TRUE(VlPng::Read(Path, Image)) << Path;
        return Image;
    }

    VlShotChecks::FShotFolder Pictures{"vl_revu"};
    std::unique_ptr<FVlChapter12Run> Run;
};

TEST_P(VlRevuShot, TheRoverStandsOutFromTheGroundAndItsRingOutshinesTheChassis)
{
    const FHourCase& Hour = GetParam();
    AVlRevuPawn& Rover = *Run->Rover();
    UVlMissionClock* Clock = GetMissionClock(Run->GameInstance());
    ASSERT_NE(Clock, nullptr);
    if (Hour.FromMoment != nullptr)
    {
        const double Moment = GetNarrativeSubsystem(Run->GameInstance())->GetNumber(Hour.FromMoment, -1.0);
        ASSERT_GT(Moment, 0.0);
        Clock->SetMissionSeconds(Moment + Hour.AfterSeconds);
    }
    // The view key, then time for the chase camera's lag and the sky's next update.
    Tap(EKeys::V);
    ASSERT_TRUE(Rover.IsExteriorView());
    Run->Frames(45);
    // On the attentive ring's first beat (it lights 0.12 s of every 1.6 s).
    for (int32_t Frame = 0; Frame < 60 && std::fmod(Rover.GetMoodState().MoodAgeSeconds, 1.6f) > 0.1f; ++Frame)
    {
        Run->Frames(1);
    }

    const std::string Name = Hour.Name;
    const FVlImage Shot = Shoot("revu_" + Name + ".png");
    ASSERT_EQ(Shot.Width, Width);
    ASSERT_EQ(Shot.Height, Height);

    UStaticMeshComponent* Ring = Rover.FindPart(FName("SM_REVU_AnilloLuz"));
    UStaticMeshComponent* Chassis = Rover.FindPart(FName("SM_REVU_Chasis"));
    ASSERT_NE(Ring, nullptr);
    ASSERT_NE(Chassis, nullptr);
    // The world stands still while the parts are taken out one at a time.
    Clock->SetPaused(true);
    Rover.SetActorHiddenInGame(true);
    const FVlImage Ground = Shoot("revu_" + Name + "_suelo.png");
    Rover.SetActorHiddenInGame(false);
    Ring->SetVisibility(false, true);
    const FVlImage NoRing = Shoot("revu_" + Name + "_sin_anillo.png");
    Ring->SetVisibility(true, true);
    Chassis->SetVisibility(false, true);
    const FVlImage NoChassis = Shoot("revu_" + Name + "_sin_chasis.png");
    Chassis->SetVisibility(true, true);

    const std::vector<double> RoverLumas = LumasOfChanged(Shot, Ground);
    EXPECT_GT(RoverLumas.size(), static_cast<size_t>(Width * Height / 50))
        << "the rover covers a good part of the chase view and differs from the ground";
    const std::vector<double> RingLumas = LumasOfChanged(Shot, NoRing);
    const std::vector<double> ChassisLumas = LumasOfChanged(Shot, NoChassis);
    ASSERT_GT(RingLumas.size(), 20u) << "the ring shows";
    ASSERT_GT(ChassisLumas.size(), 2000u) << "the chassis shows";
    // The ring's pixels count its glow around it too: its brightest quarter against the chassis's
    // brightest tenth (its sunlit top).
    EXPECT_GT(Quantile(RingLumas, 0.75), Quantile(ChassisLumas, 0.9))
        << "ring " << Quantile(RingLumas, 0.75) << ", chassis " << Quantile(ChassisLumas, 0.9);
}

// The hours a player drives the rover in chapter 12: the night of its start, the blue dawn, the
// morning of the waiting tasks.
INSTANTIATE_TEST_SUITE_P(ChapterHours, VlRevuShot,
                         ::testing::Values(FHourCase{"noche", nullptr, 0.0}, FHourCase{"alba_azul", "c12_alba_s", 0.0},
                                           FHourCase{"manana", "c12_salida_sol_s", 4 * 3600.0}),
                         [](const ::testing::TestParamInfo<FHourCase>& Info) { return std::string(Info.param.Name); });
} // namespace
