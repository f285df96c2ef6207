#include "Vantorell/Characters/VlRevuDrive.h"

#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Ticker.h"
#include "Vantorell/Core/VlMissionClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr float Frame = 1.0f / 30.0f;

struct FTracks
{
    float Left = 0.0f;
    float Right = 0.0f;
    double YawDeg = 0.0;
    double DistanceM = 0.0;

    void Drive(float Forward, float Turn, double Seconds, float Factor = 1.0f)
    {
        for (int Step = 0; Step < static_cast<int>(std::lround(Seconds / Frame)); ++Step)
        {
            VlRevuDrive::StepTrackSpeeds(Left, Right, Forward, Turn, 0.8f, 0.6f, Factor, Frame);
            YawDeg += VlRevuDrive::YawStepDeg(Left, Right, Frame);
            DistanceM += (Left + Right) / 2.0 * Frame;
        }
    }
};
} // namespace

TEST(VlRevuDrive, TracksReachFullSpeedWithinTheAccelerationLimit)
{
    FTracks Tracks;
    Tracks.Drive(1.0f, 0.0f, 1.2);
    EXPECT_LT(Tracks.Left, 0.75f) << "0.6 m/s² cannot reach 0.8 m/s in 1.2 s";
    Tracks.Drive(1.0f, 0.0f, 0.2);
    EXPECT_FLOAT_EQ(Tracks.Left, 0.8f);
    EXPECT_FLOAT_EQ(Tracks.Right, 0.8f);
    const double Before = Tracks.DistanceM;
    Tracks.Drive(1.0f, 0.0f, 1.0);
    EXPECT_NEAR(Tracks.DistanceM - Before, 0.8, 1e-5);
    EXPECT_NEAR(Tracks.YawDeg, 0.0, 1e-9);
}

TEST(VlRevuDrive, InputsGiveTheirTrackSpeedsAndTurns)
{
    const struct
    {
        float Forward, Turn, Factor;
        float Left, Right;
        const char* Why;
    } Cases[] = {
        {1, 0, 1, 0.8f, 0.8f, "full forward"},
        {1, 0, VlRevuDrive::LowChargeSpeedFactor, 0.32f, 0.32f, "a low battery gives 40 %"},
        {0, 1, 1, 0.8f, -0.8f, "a right turn on the spot runs the left track forward"},
        {1, -1, 1, 0.0f, 0.8f, "forward and left stops the left track"},
        {-1, 0, 1, -0.8f, -0.8f, "full reverse"},
        {5, 5, 1, 0.8f, 0.0f, "inputs beyond full are held to full"},
    };
    for (const auto& Case : Cases)
    {
        FTracks Tracks;
        Tracks.Drive(Case.Forward, Case.Turn, 3.0, Case.Factor);
        EXPECT_NEAR(Tracks.Left, Case.Left, 1e-5) << Case.Why;
        EXPECT_NEAR(Tracks.Right, Case.Right, 1e-5) << Case.Why;
    }

    // On the spot at full speed: yaw rate -1.1429 rad/s, about 65.5° a second to the right.
    EXPECT_NEAR(VlRevuDrive::YawStepDeg(0.8, -0.8, 1.0), 1.6 / 1.4 * 57.295776, 1e-9);
    EXPECT_NEAR(VlRevuDrive::YawStepDeg(0.8, -0.8, 1.0), 65.48, 0.01);
}

TEST(VlRevuDrive, SpeedIsCutBelowFivePercentCharge)
{
    EXPECT_EQ(VlRevuDrive::SpeedFactor(1.0, 20.0), 1.0f);
    EXPECT_EQ(VlRevuDrive::SpeedFactor(0.99, 20.0), 0.4f);
    EXPECT_EQ(VlRevuDrive::SpeedFactor(5.0, 0.0), 0.4f) << "no capacity counts as empty";
}

TEST(VlRevuDrive, TrackWheelsTurnWithTheirTrack)
{
    EXPECT_NEAR(VlRevuDrive::StepTrackPhaseDeg(0.0, 1.0, 1.0), 279.4916073808894, 1e-9);
    EXPECT_NEAR(VlRevuDrive::StepTrackPhaseDeg(300.0, 1.0, 1.0), std::fmod(579.4916073808894, 360.0), 1e-9);
    EXPECT_LT(VlRevuDrive::StepTrackPhaseDeg(0.0, -0.5, 1.0), 0.0);
}

TEST(VlRevuDrive, PowerCountsRollingClimbHotelAndArm)
{
    using VlRevuDrive::FVlRevuPowerInput;
    // Rolling resistance 0.1 × 900 kg × 3.71 m/s² = 333.9 N; weight 3339 N.
    const struct
    {
        FVlRevuPowerInput Input;
        double Power_kW;
        const char* Why;
    } Cases[] = {
        {{}, 0.25, "at rest only the hotel load"},
        {{0.8, 0.8, 0.8}, 0.25 + 0.8 * 333.9 / 0.5 / 1000.0, "0.8 m/s on the flat"},
        {{0.8, 0.8, 0.8, 0.2}, 0.25 + (0.8 * 333.9 + 3339.0 * 0.2 * 0.8) / 0.5 / 1000.0, "climbing"},
        {{0.8, 0.8, 0.8, -0.2}, 0.25 + 0.8 * 333.9 / 0.5 / 1000.0, "going down pays no climb"},
        {{-0.8, -0.8, -0.8, 0.2}, 0.25 + 0.8 * 333.9 / 0.5 / 1000.0, "backing down a slope that faces up"},
        {{-0.8, -0.8, -0.8, -0.2}, 0.25 + (0.8 * 333.9 + 3339.0 * 0.2 * 0.8) / 0.5 / 1000.0, "backing up a slope"},
        {{0.8, -0.8, 0.0, 0.5}, 0.25 + 0.8 * 333.9 / 0.5 / 1000.0, "turning on the spot climbs nothing"},
        {{0, 0, 0, 0, 0.1, 0.5, 0.25, 0.3, true}, 0.55, "the arm adds its draw"},
        {{0.8, 0.8, 0.8, 0, 0.1, 0.0}, 0.25 + 0.8 * 333.9 / 0.05 / 1000.0, "efficiency never below 0.05"},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_NEAR(VlRevuDrive::Power_kW(Case.Input), Case.Power_kW, 1e-9) << Case.Why;
    }
    EXPECT_NEAR(VlRevuDrive::Power_kW({0.8, 0.8, 0.8}), 0.78424, 1e-9);
}

TEST(VlRevuBattery, ClockAdvancesDrainTheHotelLoadAndNeverBelowEmpty)
{
    FVlRevuBattery Battery;
    Battery.Energy_kWh = 10.0;
    Battery.OnClockAdvanced(0.0, 3600.0);
    EXPECT_DOUBLE_EQ(Battery.Energy_kWh, 9.75);
    Battery.OnClockAdvanced(7200.0, 3600.0);
    EXPECT_DOUBLE_EQ(Battery.Energy_kWh, 9.75) << "going back drains nothing";
    Battery.OnClockAdvanced(0.0, 1e9);
    EXPECT_DOUBLE_EQ(Battery.Energy_kWh, 0.0);
    Battery.StepFrame(5.0, 1.0);
    EXPECT_DOUBLE_EQ(Battery.Energy_kWh, 0.0);
}

TEST(VlRevuBattery, FrameWithoutAClockDrainsAllItsPower)
{
    FVlRevuBattery Battery;
    Battery.Energy_kWh = 10.0;
    Battery.StepFrame(0.78424, 3600.0);
    EXPECT_NEAR(Battery.Energy_kWh, 10.0 - 0.78424, 1e-12);
    Battery.StepFrame(1.0, 0.0);
    Battery.StepFrame(1.0, -5.0);
    EXPECT_NEAR(Battery.Energy_kWh, 10.0 - 0.78424, 1e-12);
}

namespace
{
class UVlBatteryProbe : public UObject
{
    VL_OBJECT_BODY(UVlBatteryProbe, UObject)
public:
    void HandleTimeAdvanced(double FromSeconds, double ToSeconds, const FText& Reason)
    {
        Battery.OnClockAdvanced(FromSeconds, ToSeconds);
    }
    FVlRevuBattery Battery;
};
} // namespace

// The clock raises its advance event for the per-frame flow too: with both the frames and the
// clock draining, each second of mission time must still pay the hotel load once.
TEST(VlRevuBattery, EachSecondOfMissionTimePaysTheHotelLoadOnce)
{
    FTSTicker::GetCoreTicker().Reset();
    TUniqueObjectPtr<UGameInstance> Game = NewObject<UGameInstance>(nullptr);
    Game->Init({UVlMissionClock::StaticClass()});
    UVlMissionClock* Clock = Game->GetSubsystem<UVlMissionClock>();
    ASSERT_NE(Clock, nullptr);
    TUniqueObjectPtr<UVlBatteryProbe> Probe = NewObject<UVlBatteryProbe>(nullptr);
    Clock->OnTimeAdvanced.AddDynamic(Probe.get(), &UVlBatteryProbe::HandleTimeAdvanced);
    FVlRevuBattery& Battery = Probe->Battery;
    Battery.Energy_kWh = 17.2;
    Battery.bFollowsClock = true;
    Clock->SetPaused(false);
    Clock->SetTimeScale(1.0f);

    Clock->AdvanceBy(3600.0, FText::FromString("espera"));
    EXPECT_NEAR(Battery.Energy_kWh, 17.2 - 0.25, 1e-12) << "an hour's advance drains exactly 0.25 kWh";

    // Ten seconds of frames at rest: the clock moves ten seconds, the frames draw the hotel load.
    const double Start = Battery.Energy_kWh;
    const double StartSeconds = Clock->GetMissionSeconds();
    for (int Step = 0; Step < 300; ++Step)
    {
        Clock->Tick(Frame);
        Battery.StepFrame(VlRevuDrive::Power_kW({}), Frame);
    }
    const double Seconds = Clock->GetMissionSeconds() - StartSeconds;
    EXPECT_NEAR(Seconds, 10.0, 1e-3);
    EXPECT_NEAR(Start - Battery.Energy_kWh, Seconds * 0.25 / 3600.0, 1e-12);

    // Driving adds only the drive's own draw to what the clock takes.
    const double Before = Battery.Energy_kWh;
    const double BeforeSeconds = Clock->GetMissionSeconds();
    Clock->Tick(1.0f);
    Battery.StepFrame(0.78424, 1.0);
    const double Advanced = Clock->GetMissionSeconds() - BeforeSeconds;
    EXPECT_NEAR(Before - Battery.Energy_kWh, (Advanced * 0.25 + (0.78424 - 0.25)) / 3600.0, 1e-12);

    Probe.reset();
    Game.reset();
    FTSTicker::GetCoreTicker().Reset();
}

TEST(VlRevuArmTransfer, CarriesInFivePhasesAndCallsBackOnceOnRelease)
{
    FVlRevuArmTransfer Arm;
    int Done = 0;
    int Refused = 0;
    ASSERT_TRUE(Arm.Start({0, 0, 0}, {100, 0, 0}, [&] { ++Done; }));
    EXPECT_FALSE(Arm.Start({1, 1, 1}, {2, 2, 2}, [&] { ++Refused; })) << "busy";

    double Seconds = 0.0;
    double DoneAt = -1.0;
    double HighestZ = 0.0;
    while (Arm.IsBusy() && Seconds < 10.0)
    {
        Arm.Step(0.01f);
        Seconds += 0.01;
        HighestZ = std::max(HighestZ, Arm.Target.Z);
        if (Done == 1 && DoneAt < 0.0)
        {
            DoneAt = Seconds;
            EXPECT_LT(Arm.GripClosure, 1e-6f);
        }
    }
    EXPECT_EQ(Done, 1);
    EXPECT_EQ(Refused, 0);
    EXPECT_NEAR(DoneAt, 3.6, 0.02);
    EXPECT_NEAR(Seconds, 4.8, 0.02);
    EXPECT_EQ(Arm.Phase, FVlRevuArmTransfer::Idle);
    EXPECT_EQ(Arm.Weight, 0.0f);
    EXPECT_TRUE(Arm.Target.Equals({100, 0, 0}, 1e-6));
    EXPECT_NEAR(HighestZ, 45.0, 0.1) << "lifted at mid-way";
}

TEST(VlRevuArmTransfer, CallbackMayStartTheNextTransfer)
{
    FVlRevuArmTransfer Arm;
    int Second = 0;
    ASSERT_TRUE(Arm.Start({}, {}, [&] { EXPECT_TRUE(Arm.IsBusy()) << "still retracting"; }));
    for (int Step = 0; Step < 600 && Arm.IsBusy(); ++Step)
    {
        Arm.Step(0.01f);
    }
    ASSERT_TRUE(Arm.Start({}, {}, [&] { ++Second; }));
    for (int Step = 0; Step < 600 && Arm.IsBusy(); ++Step)
    {
        Arm.Step(0.01f);
    }
    EXPECT_EQ(Second, 1);
}

TEST(VlRevuLook, LookIsHeldToItsRangeAndCountsItsTravel)
{
    FVlRevuLook Look;
    Look.AddInput(1000.0f, 1000.0f, 1.0f);
    EXPECT_FLOAT_EQ(Look.YawDeg, 175.0f);
    EXPECT_FLOAT_EQ(Look.PitchDeg, 50.0f);
    EXPECT_FLOAT_EQ(Look.TravelDeg, 175.0f + 58.0f);
    Look.AddInput(10.0f, 10.0f, 1.0f);
    EXPECT_FLOAT_EQ(Look.TravelDeg, 233.0f) << "no travel against the stops";
    Look.AddInput(-20.0f, -200.0f, 0.5f);
    EXPECT_FLOAT_EQ(Look.YawDeg, 165.0f);
    EXPECT_FLOAT_EQ(Look.PitchDeg, -50.0f);
}

namespace
{
// The ground points under a body at Location turned to YawDeg, on the ground z = Height(x, y).
template <typename F>
VlRevuDrive::FVlGroundFit FitOn(const FVector& Location, double YawDeg, F&& Height)
{
    FVector Points[4];
    for (int Corner = 0; Corner < 4; ++Corner)
    {
        Points[Corner] = VlRevuDrive::CornerProbePoint(Location, YawDeg, Corner);
        Points[Corner].Z = Height(Points[Corner].X, Points[Corner].Y, Corner);
    }
    return VlRevuDrive::FitToGround(Location, Points);
}
} // namespace

TEST(VlRevuGroundFit, CornersSitOnTheTracksTurnedWithTheBody)
{
    const FVector Front = VlRevuDrive::CornerProbePoint({100, 0, 5}, 90.0, 0);
    EXPECT_TRUE(Front.Equals({100 + 103, 92, 5}, 1e-9)) << "front-left of a body facing +Y";
    const FVector RearRight = VlRevuDrive::CornerProbePoint({0, 0, 0}, 0.0, 3);
    EXPECT_TRUE(RearRight.Equals({-92, 103, 0}, 1e-9));
}

TEST(VlRevuGroundFit, FitFollowsTheGroundUnderTheFourCorners)
{
    const double Tan12 = std::tan(12.0 * 3.14159265358979 / 180.0);
    {
        const auto Fit = FitOn({50, 60, 300}, 30.0, [](double, double, int) { return 10.0; });
        EXPECT_TRUE(Fit.Location.Equals({50, 60, 92}, 1e-9)) << "82 cm above flat ground";
        EXPECT_TRUE(Fit.AxisX.Equals({std::cos(3.14159265358979 / 6), std::sin(3.14159265358979 / 6), 0}, 1e-9));
        EXPECT_TRUE(Fit.AxisZ.Equals(FVector::UpVector, 1e-9));
        for (double Arm : Fit.ArmDeg)
        {
            EXPECT_NEAR(Arm, 0.0, 1e-9);
        }
    }
    {
        const auto Fit = FitOn({0, 0, 0}, 0.0, [&](double X, double, int) { return X * Tan12; });
        EXPECT_NEAR(std::asin(Fit.AxisX.Z) * 180.0 / 3.14159265358979, 12.0, 1e-9) << "nose up the ramp";
        EXPECT_NEAR(Fit.Location.Z, std::cos(12.0 * 3.14159265358979 / 180.0) * 82.0, 1e-9);
        for (double Arm : Fit.ArmDeg)
        {
            EXPECT_NEAR(Arm, 0.0, 1e-9) << "all four tracks lie on the plane";
        }
    }
    {
        // A stone 10 cm high under the front-left track: the body takes the mean plane and each arm
        // makes up the 2.5 cm between its corner and that plane.
        const auto Fit = FitOn({0, 0, 0}, 0.0, [](double, double, int Corner) { return Corner == 0 ? 10.0 : 0.0; });
        const double Swing = std::asin(2.5 / 52.0) * 180.0 / 3.14159265358979;
        EXPECT_NEAR(Fit.ArmDeg[0], -Swing, 0.05);
        EXPECT_NEAR(Fit.ArmDeg[1], Swing, 0.05);
        EXPECT_NEAR(Fit.ArmDeg[2], -Swing, 0.05);
        EXPECT_NEAR(Fit.ArmDeg[3], Swing, 0.05);
    }
    {
        const auto Fit = FitOn({0, 0, 0}, 0.0, [](double, double, int Corner) { return Corner == 3 ? 400.0 : 0.0; });
        EXPECT_EQ(Fit.ArmDeg[3], 35.0) << "the swing stops at its limits";
        EXPECT_EQ(Fit.ArmDeg[2], -25.0);
    }
}
