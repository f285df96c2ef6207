#include "Vantorell/Capture/VlShotStaging.h"

#include "Vantorell/Sim/VlSkyTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace
{
FVlShotCameraKey KeyAt(double Time, const FVector& Position, const FVector& LookAt = FVector())
{
    FVlShotCameraKey Key;
    Key.Time = Time;
    Key.Position = Position;
    Key.LookAt = LookAt;
    return Key;
}

FVlShotSkyKey SkyKey(double Time, std::vector<FVlShotProperty> Props, std::optional<double> Sun = std::nullopt)
{
    return FVlShotSkyKey{Time, Sun, std::move(Props)};
}

// A table whose rows are one hour apart, with the Sun at the given elevations and the other
// bodies at rest.
FVlSkyTable SunTable(const std::vector<float>& SunElevations)
{
    FVlSkyTable Table;
    for (size_t Row = 0; Row < SunElevations.size(); ++Row)
    {
        Table.Times.push_back(2460000.5 + static_cast<double>(Row) / 24.0);
        for (int Body = 0; Body < FVlSkyTable::BodyCount; ++Body)
        {
            Table.Azimuth[Body].push_back(90.0f);
            Table.Elevation[Body].push_back(Body == 0 ? SunElevations[Row] : 10.0f);
        }
    }
    return Table;
}
} // namespace

TEST(VlShotStaging, LookCommandTurnsWithEaseInAndOutAndAddsUpToTheWholeTurn)
{
    const double Expected[] = {2.52, 6.84, 10.08, 12.24, 13.32, 13.32, 12.24, 10.08, 6.84, 2.52};
    double Sum = 0.0;
    for (int32_t Frame = 0; Frame < 10; ++Frame)
    {
        const double Degrees = 90.0 * VlShotStaging::LookIncrementWeight(Frame, 0, 9);
        EXPECT_NEAR(Degrees, Expected[Frame], 1e-9) << Frame;
        Sum += Degrees;
    }
    EXPECT_NEAR(Sum, 90.0, 1e-9);
    EXPECT_EQ(VlShotStaging::LookIncrementWeight(10, 0, 9), 0.0) << "after the span";
    EXPECT_EQ(VlShotStaging::LookIncrementWeight(5, 9, 4), 0.0) << "a span that ends before it starts does nothing";
    EXPECT_GT(VlShotStaging::LookIncrementWeight(0, -VlShotList::MaxFrameMagnitude, VlShotList::MaxFrameMagnitude), 0.0)
        << "the widest span does not overflow";
}

TEST(VlShotStaging, CameraCoversItsWayAtConstantPaceOrEased)
{
    const std::vector<FVlShotCameraKey> Keys = {KeyAt(0.0, FVector(0, 0, 0)), KeyAt(1.0, FVector(100, 0, 0))};
    struct FCase
    {
        double X, Smoothing, Covered;
        const char* Why;
    };
    const FCase Cases[] = {
        {0.25, 0.0, 0.203125, "the end keys stand in for the outer points"},
        {0.25, 1.0, 0.110931396484375, "eased time u = 0.15625"},
        {0.5, 0.0, 0.5, "halfway at constant pace"},
        {0.5, 1.0, 0.5, "halfway eased"},
        {0.0, 1.0, 0.0, "starts at the first key"},
        {1.0, 0.0, 1.0, "ends at the last key"},
    };
    for (const FCase& Case : Cases)
    {
        const FVlShotCameraPose Pose = VlShotStaging::EvaluateCameraKeys(Keys, Case.X, Case.Smoothing);
        EXPECT_NEAR(Pose.Position.X / 100.0, Case.Covered, 1e-12) << Case.Why;
    }
}

TEST(VlShotStaging, CameraCurvePassesThroughEveryKey)
{
    std::vector<FVlShotCameraKey> Keys = {KeyAt(0.0, FVector(0, 0, 0), FVector(1, 1, 1)), KeyAt(0.2, FVector(50, 30, 0)),
                                          KeyAt(0.7, FVector(-20, 80, 40)), KeyAt(1.0, FVector(10, 10, 10))};
    Keys[1].FocalLengthMm = 50.0;
    Keys[2].FStop = 4.0;
    for (const FVlShotCameraKey& Key : Keys)
    {
        const FVlShotCameraPose Pose = VlShotStaging::EvaluateCameraKeys(Keys, Key.Time, 0.0);
        EXPECT_TRUE(Pose.Position.Equals(Key.Position, 1e-9)) << Key.Time;
        EXPECT_TRUE(Pose.LookAt.Equals(Key.LookAt, 1e-9)) << Key.Time;
        EXPECT_NEAR(Pose.FocalLengthMm, Key.FocalLengthMm, 1e-9) << Key.Time;
        EXPECT_NEAR(Pose.FStop, Key.FStop, 1e-9) << Key.Time;
    }
    const FVlShotCameraPose Between = VlShotStaging::EvaluateCameraKeys(Keys, 0.45, 0.0);
    EXPECT_NEAR(Between.FocalLengthMm, 42.5, 1e-9) << "lens values go linearly between the segment's keys";
}

TEST(VlShotStaging, CameraWithoutKeysStandsAtTheOrigin)
{
    const FVlShotCameraPose Pose = VlShotStaging::EvaluateCameraKeys({}, 0.5, 1.0);
    EXPECT_EQ(Pose.Position, FVector());
    EXPECT_EQ(Pose.LookAt, FVector());
    EXPECT_EQ(Pose.FocalLengthMm, 35.0);
    EXPECT_EQ(VlShotStaging::LookRotation(Pose.Position, Pose.LookAt, 0.0), FRotator()) << "no turn";
}

TEST(VlShotStaging, FocalLengthGivesTheFieldOfView)
{
    struct FCase
    {
        double FocalMm, FovDeg;
    };
    for (const FCase& Case : {FCase{50, 39.5977527}, FCase{35, 54.4322231}, FCase{4, 154.9423846}, FCase{1, 154.9423846},
                              FCase{-3, 154.9423846}})
    {
        EXPECT_NEAR(VlShotStaging::FieldOfViewDeg(Case.FocalMm), Case.FovDeg, 1e-6) << Case.FocalMm;
    }
}

TEST(VlShotStaging, DepthOfFieldFocusesOnTheTargetWithinReach)
{
    FVlShotCameraPose Pose;
    Pose.FStop = 2.8;
    Pose.LookAt = FVector(1000, 0, 0);
    FVlShotDepthOfField Field = VlShotStaging::DepthOfField(Pose.FStop, VlShotStaging::FocusDistanceCm(Pose, false));
    EXPECT_FLOAT_EQ(Field.FStop, 2.8f);
    EXPECT_FLOAT_EQ(Field.FocalDistanceCm, 1000.0f);
    EXPECT_FLOAT_EQ(Field.SensorWidthMm, 36.0f);

    Pose.LookAt = FVector(600000, 0, 0);
    Field = VlShotStaging::DepthOfField(Pose.FStop, VlShotStaging::FocusDistanceCm(Pose, false));
    EXPECT_FLOAT_EQ(Field.FStop, 32.0f) << "a target 6 km away: everything in focus";
    EXPECT_FLOAT_EQ(Field.FocalDistanceCm, 0.0f);

    Pose.LookAt = FVector(1000, 0, 0);
    Field = VlShotStaging::DepthOfField(Pose.FStop, VlShotStaging::FocusDistanceCm(Pose, true));
    EXPECT_FLOAT_EQ(Field.FStop, 32.0f) << "through the pawn's eyes a zero focus turns it off";

    Pose.FocusM = 3.0;
    EXPECT_DOUBLE_EQ(VlShotStaging::FocusDistanceCm(Pose, false), 300.0) << "a given focus wins over the target";
    EXPECT_FLOAT_EQ(VlShotStaging::DepthOfField(0.0, 300.0).FStop, 32.0f) << "no f-number: off";
}

TEST(VlShotStaging, SkyDirectionsFollowTheCompass)
{
    struct FCase
    {
        double Azimuth, Elevation;
        FVector Direction;
    };
    for (const FCase& Case : {FCase{0, 0, {0, -1, 0}}, FCase{90, 0, {1, 0, 0}}, FCase{180, 0, {0, 1, 0}},
                              FCase{270, 0, {-1, 0, 0}}, FCase{0, 90, {0, 0, 1}}})
    {
        EXPECT_TRUE(VlShotStaging::SkyDirection(Case.Azimuth, Case.Elevation).Equals(Case.Direction, 1e-6))
            << Case.Azimuth << " " << Case.Elevation;
    }
    const FRotator Up = VlShotStaging::LookRotation(FVector(), FVector(0, -1, 1), 5.0);
    EXPECT_NEAR(Up.Pitch, 45.0, 1e-9);
    EXPECT_NEAR(Up.Yaw, -90.0, 1e-9) << "north is world yaw -90";
    EXPECT_EQ(Up.Roll, 5.0);
}

TEST(VlShotStaging, CameraKeysInheritWhatTheyDoNotState)
{
    std::vector<FVlShotCameraKeyEntry> ListedKeys(3);
    FVlShotPosition Start;
    Start.WorldCm = FVector(100, 200, 300);
    ListedKeys[0].Position = Start;
    ListedKeys[0].LookAt = Start;
    ListedKeys[0].FStop = 2.0;
    ListedKeys[1].Time = 0.5;
    ListedKeys[1].FocalLengthMm = 50.0;
    ListedKeys[2].Time = 1.0;
    ListedKeys[2].LookAzimuthElevationDeg = std::make_pair(90.0, 0.0);
    std::vector<double> Heights;
    const auto Resolve = [&Heights](const FVlShotPosition& Position, double DefaultHeightM) {
        Heights.push_back(DefaultHeightM);
        return Position.WorldCm;
    };
    const std::vector<FVlShotCameraKey> Keys = VlShotStaging::ResolveCameraKeys(ListedKeys, Resolve);
    ASSERT_EQ(Keys.size(), 3u);
    EXPECT_EQ(Heights, (std::vector<double>{1.6, 1.0})) << "camera 1.6 m and look target 1 m over the ground";
    EXPECT_EQ(Keys[1].Position, FVector(100, 200, 300));
    EXPECT_EQ(Keys[1].FStop, 2.0);
    EXPECT_EQ(Keys[1].FocalLengthMm, 50.0);
    EXPECT_EQ(Keys[0].FocalLengthMm, 35.0) << "the first key starts at 35 mm";
    EXPECT_TRUE(Keys[2].LookAt.Equals(FVector(100 + VlShotStaging::SkyLookDistanceCm, 200, 300), 1.0))
        << "a sky direction looks 100 km east";
}

TEST(VlShotStaging, SkyKeysBlendEachPropertyOverTheNumbersBothHave)
{
    const std::vector<FVlShotSkyKey> Keys = {
        SkyKey(0.0, {{"DustAmount", {0.2}}, {"OnlyFirst", {7}}, {"Tint", {1, 0, 0}}}, -10.0),
        SkyKey(1.0, {{"dustamount", {0.6}}, {"Tint", {0, 1}}, {"OnlySecond", {3}}}),
    };
    const FVlShotSkyFrame Half = VlShotStaging::BlendSkyKeys(Keys, 0.5);
    ASSERT_EQ(Half.Props.size(), 4u);
    EXPECT_NEAR(Half.Props[0].Numbers.at(0), 0.4, 1e-12) << "names match ignoring case";
    EXPECT_EQ(Half.Props[1].Numbers, std::vector<double>{7}) << "a name in one key keeps its value";
    EXPECT_EQ(Half.Props[2].Numbers, (std::vector<double>{0.5, 0.5})) << "only the numbers both keys have";
    EXPECT_EQ(Half.Props[3].Name, "OnlySecond");
    EXPECT_EQ(Half.SunElevationDeg, -10.0) << "one key's Sun holds over the segment";
    EXPECT_TRUE(VlShotStaging::BlendSkyKeys({}, 0.5).Props.empty());
}

TEST(VlShotStaging, SkyKeysPickTheirSegmentAndStayPastTheEnds)
{
    const std::vector<FVlShotSkyKey> Keys = {SkyKey(0.2, {{"A", {0}}}, 0.0), SkyKey(0.6, {{"A", {4}}}, 8.0),
                                             SkyKey(1.0, {{"A", {8}}}, 10.0)};
    struct FCase
    {
        double X, A, Sun;
    };
    for (const FCase& Case : {FCase{0.0, 0, 0}, FCase{0.4, 2, 4}, FCase{0.8, 6, 9}, FCase{1.0, 8, 10}})
    {
        const FVlShotSkyFrame Frame = VlShotStaging::BlendSkyKeys(Keys, Case.X);
        EXPECT_NEAR(Frame.Props.at(0).Numbers.at(0), Case.A, 1e-12) << Case.X;
        EXPECT_NEAR(*Frame.SunElevationDeg, Case.Sun, 1e-12) << Case.X;
    }
}

TEST(VlShotStaging, PaletteFieldsGiveWayToTheKeysOwnProps)
{
    const VlJson::FValue Palettes = *VlJson::Parse(R"({"Alba":{"DustAmount":0.1,"SunIlluminanceLux":[300],"bVolumetricDust":true}})");
    FVlShotSkyKeyEntry Listed;
    Listed.Palette = "alba";
    Listed.Props = {{"dustAmount", {0.9}}};
    const FVlShotSkyKey Key = VlShotStaging::ResolveSkyKey(Listed, &Palettes);
    ASSERT_EQ(Key.Props.size(), 3u);
    EXPECT_EQ(Key.Props[0].Numbers, std::vector<double>{0.9});
    EXPECT_EQ(Key.Props[2].Numbers, std::vector<double>{1}) << "a flag is the number 1";
    Listed.Palette = "noche";
    EXPECT_EQ(VlShotStaging::ResolveSkyKey(Listed, &Palettes).Props.size(), 1u) << "an unknown palette adds nothing";
    Listed.Palette = "alba";
    EXPECT_EQ(VlShotStaging::ResolveSkyKey(Listed, nullptr).Props.size(), 1u) << "without the palette file";
}

TEST(VlShotStaging, SunriseSearchFindsOnlyARisingSun)
{
    // Rises from -10 to 20 over the second hour, sets again over the fourth.
    const FVlSkyTable Table = SunTable({-10, -10, 20, 20, -10});
    const std::optional<double> Rise = VlShotStaging::FindSunRiseTime(Table, 5.0);
    ASSERT_TRUE(Rise.has_value());
    EXPECT_NEAR((*Rise - Table.Times[1]) * 24.0, 0.5, 1.0 / 60.0) << "halfway up the rise, within a step";
    EXPECT_NEAR(Table.Sample(EVlSkyBody::Sun, *Rise).ElevationDeg, 5.0, 1e-3);

    EXPECT_FALSE(VlShotStaging::FindSunRiseTime(SunTable({20, -10}), 5.0)) << "a setting Sun never matches";
    EXPECT_FALSE(VlShotStaging::FindSunRiseTime(Table, 40.0)) << "never that high";
    EXPECT_FALSE(VlShotStaging::FindSunRiseTime(SunTable({-10}), -10.0)) << "one row is no table";
}

TEST(VlShotStaging, TestModeSavesEvenlySpacedFrames)
{
    struct FCase
    {
        int32_t Frames, Test;
        std::set<int32_t> Saved;
    };
    std::set<int32_t> All90;
    for (int32_t Frame = 0; Frame < 90; ++Frame)
    {
        All90.insert(Frame);
    }
    const FCase Cases[] = {
        {90, 1, {45}}, {90, 3, {0, 45, 89}}, {10, 4, {0, 3, 6, 9}}, {90, 0, All90}, {90, 90, All90}, {90, 120, All90},
        {1, 1, {0}},   {2, 1, {1}},
    };
    for (const FCase& Case : Cases)
    {
        std::set<int32_t> Saved;
        for (int32_t Frame = 0; Frame < Case.Frames; ++Frame)
        {
            if (VlShotStaging::IsFrameSaved(Frame, Case.Test, Case.Frames))
            {
                Saved.insert(Frame);
            }
        }
        EXPECT_EQ(Saved, Case.Saved) << Case.Frames << " frames, " << Case.Test << " saved";
        EXPECT_EQ(VlShotStaging::LastSavedFrame(Case.Test, Case.Frames), Case.Saved.empty() ? 0 : *Case.Saved.rbegin())
            << Case.Frames << " frames, " << Case.Test << " saved";
    }
}

TEST(VlShotStaging, TestModeFramesMatchTheRoundedSpacingForManyShapes)
{
    for (int32_t Frames = 3; Frames <= 60; Frames += 7)
    {
        for (int32_t Test = 2; Test < Frames; Test += 3)
        {
            std::set<int32_t> Expected;
            for (int32_t K = 0; K < Test; ++K)
            {
                Expected.insert(static_cast<int32_t>(std::floor(K * (Frames - 1.0) / (Test - 1.0) + 0.5)));
            }
            std::set<int32_t> Saved;
            for (int32_t Frame = 0; Frame < Frames; ++Frame)
            {
                if (VlShotStaging::IsFrameSaved(Frame, Test, Frames))
                {
                    Saved.insert(Frame);
                }
            }
            EXPECT_EQ(Saved, Expected) << Frames << " frames, " << Test << " saved";
        }
    }
}

TEST(VlShotStaging, AimInputSteersTheShortWayAndSettles)
{
    struct FCase
    {
        double EarthAz, EarthEl, AimAz, AimEl, Rate;
        FVector2D Input;
        const char* Why;
    };
    const FCase Cases[] = {
        {350, 20, 10, 20, 10, {-1, 0}, "across north the short way"},
        {10, 20, 350, 20, 10, {1, 0}, "across north the other way"},
        {100.3, 19.7, 100, 20, 10, {0.1, -0.1}, "proportional near the target"},
        {100, 20, 100, 20, 10, {0, 0}, "on target"},
        {101, 20, 100, 20, 0, {1, 0}, "a zero rate is held to 0.1 deg/s"},
    };
    for (const FCase& Case : Cases)
    {
        const FVector2D Input = VlShotStaging::AimInput(Case.EarthAz, Case.EarthEl, Case.AimAz, Case.AimEl, Case.Rate);
        EXPECT_NEAR(Input.X, Case.Input.X, 1e-9) << Case.Why;
        EXPECT_NEAR(Input.Y, Case.Input.Y, 1e-9) << Case.Why;
    }
}

TEST(VlShotStaging, EastNorthAndHeadingFollowTheWorldAxes)
{
    EXPECT_EQ(VlShotStaging::EastNorthToWorld(FVector(5, 5, 7), 10, 20), FVector(1005, -1995, 7));
    EXPECT_EQ(VlShotStaging::HeadingToYawDeg(0), -90.0) << "north";
    EXPECT_EQ(VlShotStaging::HeadingToYawDeg(90), 0.0) << "east";
    EXPECT_EQ(VlShotStaging::YawToHeadingDeg(VlShotStaging::HeadingToYawDeg(37)), 37.0);
}

TEST(VlShotStaging, ShotFractionRunsFromFirstToLastFrame)
{
    EXPECT_EQ(VlShotStaging::ShotFraction(-5, 10), 0.0) << "preview frames stand at the start";
    EXPECT_EQ(VlShotStaging::ShotFraction(9, 10), 1.0);
    EXPECT_EQ(VlShotStaging::ShotFraction(3, 1), 0.0);
    EXPECT_DOUBLE_EQ(VlShotStaging::ShotFraction(3, 7), 0.5);
}

TEST(VlShotStaging, NumbersBeyondTheFloatRangeAreHeldToIt)
{
    const FVlShotDepthOfField Field = VlShotStaging::DepthOfField(1e300, 1000.0);
    EXPECT_EQ(Field.FStop, std::numeric_limits<float>::max());
    EXPECT_EQ(VlShotStaging::ToFloat(-1e300), std::numeric_limits<float>::lowest());
    EXPECT_EQ(VlShotStaging::ToFloat(0.25), 0.25f);
    const FVector Direction = VlShotStaging::SkyDirection(1e300, -1e300);
    EXPECT_TRUE(std::isfinite(Direction.X) && std::isfinite(Direction.Y) && std::isfinite(Direction.Z));
}
