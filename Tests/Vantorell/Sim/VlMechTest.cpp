/*
 * Checks the vehicle mechanics formulas: track steering, hauling, landing, motors, navigation and
 * the switches of an H-bridge. Single numbers go through one parameterized test whose cases carry
 * a reason, the computed value, the expected value and a tolerance. The bridge has its own table
 * because each switch setting must give both a short flag and a direction. Results with several
 * outputs, such as track motion and dead reckoning, are tested directly.
 */
#include "Vantorell/Sim/VlMech.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
constexpr double MarsGravity = 3.71;
constexpr double RoverGaugeM = 1.4;
} // namespace

// Forward speed is the mean of the tracks, yaw rate their difference over the gauge, 0.2 / 1.4 =
// 0.143, and radius the quotient of the two, 0.5 / 0.143 = 3.5 m. Yaw is positive when the second
// track is faster.
TEST(VlMechTracks, UnequalTracksTurnOnARadius)
{
    const FVlTrackMotion Motion = VlMech::TrackKinematics(0.4, 0.6, RoverGaugeM);
    EXPECT_DOUBLE_EQ(Motion.ForwardSpeed, 0.5);
    EXPECT_NEAR(Motion.YawRate, 0.143, 0.001);
    EXPECT_NEAR(Motion.TurnRadius, 3.5, 0.01);
}

TEST(VlMechTracks, OppositeTracksSpinInPlace)
{
    const FVlTrackMotion Motion = VlMech::TrackKinematics(-0.3, 0.3, RoverGaugeM);
    EXPECT_DOUBLE_EQ(Motion.ForwardSpeed, 0.0);
    EXPECT_NEAR(Motion.YawRate, 0.4286, 5e-5);
    EXPECT_DOUBLE_EQ(Motion.TurnRadius, 0.0);
    EXPECT_NEAR(VlMech::TimeToTurnS(1.5708, 0.4286), 3.7, 0.05);
}

// A spin in place and a straight drive both report radius 0, so a caller has to look at YawRate to
// tell them apart. In the threshold case a division would have given 5e-13 / 1e-12 = 0.5.
TEST(VlMechTracks, EqualTracksDriveStraightWithZeroRadius)
{
    const FVlTrackMotion Motion = VlMech::TrackKinematics(0.5, 0.5, RoverGaugeM);
    EXPECT_NEAR(Motion.YawRate, 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(Motion.TurnRadius, 0.0);
    // A rate at the threshold still counts as straight rather than dividing by it.
    EXPECT_DOUBLE_EQ(VlMech::TrackKinematics(0.0, 1e-12, 1.0).TurnRadius, 0.0);
}

// Actual is already computed when the case is built, so the test body only compares. A Tolerance
// of 0.0 demands exact equality.
struct FMechCase
{
    const char* Reason;
    double Actual;
    double Expected;
    double Tolerance;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FMechCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FMechCase& Case, std::ostream* Out) { *Out << Case.Reason; }

class VlMechFormula : public testing::TestWithParam<FMechCase>
{
};

TEST_P(VlMechFormula, MatchesWorkedExample)
{
    const FMechCase& Case = GetParam();
    EXPECT_NEAR(Case.Actual, Case.Expected, Case.Tolerance) << Case.Reason;
}

// Weight is 6000 x 3.71 = 22260 N and drag a tenth of it, 2226 N. That exceeds the rover's 0.5 x
// 3339 = 1670 N of traction, while two strands halve the pull to 1113 N. The mass cancels in the
// energy ratio, leaving 324 / 49.
INSTANTIATE_TEST_SUITE_P(
    Hauling, VlMechFormula,
    testing::Values(
        FMechCase{"6000 kg reactor weight", VlMech::WeightN(6000, MarsGravity), 22300, 50},
        FMechCase{"reactor drag", VlMech::DragForceN(0.1, 6000, MarsGravity), 2230, 10},
        FMechCase{"900 kg rover weight", VlMech::WeightN(900, MarsGravity), 3340, 10},
        FMechCase{"rover traction, less than the drag", VlMech::MaxTractionN(0.5, 900, MarsGravity), 1670, 10},
        FMechCase{"two-strand pulley, within the rover's traction",
                  VlMech::PulleyForceN(VlMech::DragForceN(0.1, 6000, MarsGravity), 2), 1110, 10},
        FMechCase{"dragging the reactor 1 km", VlMech::WorkJ(VlMech::DragForceN(0.1, 6000, MarsGravity), 1000),
                  2.2e6, 5e4},
        FMechCase{"that work in kWh",
                  VlMech::JoulesToKwh(VlMech::WorkJ(VlMech::DragForceN(0.1, 6000, MarsGravity), 1000)), 0.62, 0.01},
        FMechCase{"kinetic energy ratio 18 m/s to 7 m/s",
                  VlMech::KineticEnergyJ(1000, 18) / VlMech::KineticEnergyJ(1000, 7), 6.6, 0.05}));

// On 200 kN the net deceleration is 6.67 - 3.71 = 2.96 m/s2, so 1000 m leaves sqrt(10000 - 5914) =
// 64 m/s. At 6 m/s2 the term under the root would be -2000, and the result must be 0 rather than
// NaN.
INSTANTIATE_TEST_SUITE_P(
    Landing, VlMechFormula,
    testing::Values(
        FMechCase{"stop from 100 m/s in 1000 m", VlMech::RequiredDeceleration(100, 1000), 5.0, 0.0},
        FMechCase{"30 t lander thrust", VlMech::DescentThrustN(30000, 5, MarsGravity), 261300, 500},
        FMechCase{"deceleration on 200 kN", VlMech::NetDeceleration(200000, 30000, MarsGravity), 2.96, 0.01},
        FMechCase{"stopping distance on 200 kN",
                  VlMech::StoppingDistanceM(100, VlMech::NetDeceleration(200000, 30000, MarsGravity)), 1690, 5},
        FMechCase{"impact from 1000 m on 200 kN",
                  VlMech::ImpactSpeed(100, VlMech::NetDeceleration(200000, 30000, MarsGravity), 1000), 64, 0.5},
        FMechCase{"enough thrust stops before the ground", VlMech::ImpactSpeed(100, 5, 1000), 0.0, 0.0},
        FMechCase{"more than enough thrust stops too", VlMech::ImpactSpeed(100, 6, 1000), 0.0, 0.0}));

// Each simulated step cuts the error by the factor 1 - 2 x 0.1 = 0.8, so 100 steps leave almost
// nothing of it. The triangle's third angle is 180 - 70 - 80 = 30 degrees, and the distance is the
// side opposite the 80: 200 x sin 80 / sin 30 = 393.9.
INSTANTIATE_TEST_SUITE_P(
    MotorsAndNavigation, VlMechFormula,
    testing::Values(
        FMechCase{"stall current", VlMech::StallCurrentA(24, 2), 12, 0.0},
        FMechCase{"half duty", VlMech::PwmVoltage(24, 0.5), 12, 0.0},
        FMechCase{"transistor loss", VlMech::ConductionLossW(5, 0.01), 0.25, 1e-15},
        FMechCase{"command for a target 10 away", VlMech::ProportionalCommand(2, 10, 0), 20, 0.0},
        FMechCase{"command for a target 1 away", VlMech::ProportionalCommand(2, 1, 0), 2, 0.0},
        FMechCase{"proportional control settles", VlMech::SimulateProportional(2, 10, 0, 0.1, 100), 10, 0.001},
        FMechCase{"no steps leave the start", VlMech::SimulateProportional(2, 10, 3, 0.1, 0), 3, 0.0},
        FMechCase{"Earth from 5e7 km, radians", VlMech::AngularSizeRad(12742, 5e7), 2.55e-4, 1e-6},
        FMechCase{"Earth from 5e7 km, degrees", VlMech::AngularSizeDeg(12742, 5e7), 0.0146, 5e-4},
        FMechCase{"triangulated distance", VlMech::TriangulateM(200, 70, 80), 393.9, 0.05},
        FMechCase{"dipole arm at 401 MHz", VlMech::DipoleArmM(401), 0.187, 5e-4}));

TEST(VlMechNavigation, HeadingsRunClockwiseFromNorth)
{
    double East = 0.0;
    double North = 0.0;
    VlMech::DeadReckon(100, 90, East, North);
    EXPECT_NEAR(East, 100, 1e-9);
    EXPECT_NEAR(North, 0, 1e-9);
    // East drops back to 0 although it held 100, so DeadReckon overwrites its outputs with one
    // leg's offset. A caller that follows a path must add the legs up itself.
    VlMech::DeadReckon(100, 0, East, North);
    EXPECT_NEAR(East, 0, 1e-9);
    EXPECT_NEAR(North, 100, 1e-9);
}

// Expected outcome for one switch setting. Direction is 1 forward, -1 backward and 0 for no drive.
struct FBridgeCase
{
    const char* Reason;
    bool S1, S2, S3, S4;
    bool bShort;
    int Direction;
};

void PrintTo(const FBridgeCase& Case, std::ostream* Out) { *Out << Case.Reason; }

class VlMechHBridge : public testing::TestWithParam<FBridgeCase>
{
};

TEST_P(VlMechHBridge, DirectionFollowsTheClosedDiagonalUnlessShorted)
{
    const FBridgeCase& Case = GetParam();
    EXPECT_EQ(VlMech::HBridgeIsShort(Case.S1, Case.S2, Case.S3, Case.S4), Case.bShort) << Case.Reason;
    EXPECT_EQ(VlMech::HBridgeDirection(Case.S1, Case.S2, Case.S3, Case.S4), Case.Direction) << Case.Reason;
}

// S1 with S2, or S3 with S4, shorts a leg. With all four closed both diagonals are closed too, yet
// the direction must be 0: the short takes precedence.
INSTANTIATE_TEST_SUITE_P(Switches, VlMechHBridge,
                         testing::Values(FBridgeCase{"S1 and S4 forward", true, false, false, true, false, 1},
                                         FBridgeCase{"S2 and S3 backward", false, true, true, false, false, -1},
                                         FBridgeCase{"left leg shorted", true, true, false, false, true, 0},
                                         FBridgeCase{"right leg shorted", false, false, true, true, true, 0},
                                         FBridgeCase{"all closed is a short", true, true, true, true, true, 0},
                                         FBridgeCase{"one switch alone", true, false, false, false, false, 0},
                                         FBridgeCase{"all open", false, false, false, false, false, 0}));
