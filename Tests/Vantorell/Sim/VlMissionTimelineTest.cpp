/*
 * Checks the mission timeline in its two modes, chosen by the second argument of Init: a fixed
 * delay curve or delays computed from the ephemeris. Init must run before any query, since it sets
 * the launch date and ConjunctionDay that the blackout check relies on. Mission days count from
 * launch and sols from landing on day 285. Other tests call the nominal curve and the conjunction
 * search in VlOrbit without a timeline, and the last one checks the milestone list.
 */
#include "Vantorell/Sim/VlMissionTimeline.h"

#include "Vantorell/Sim/VlOrbit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// GoogleTest builds a new fixture for each test, so every one starts from a freshly initialized
// timeline on the fixed curve.
class VlMissionTimelineNominal : public ::testing::Test
{
protected:
    FVlMissionTimeline Timeline;
    void SetUp() override { Timeline.Init(VlOrbit::LaunchJulianDate(), false); }
};

class VlMissionTimelineEphemeris : public ::testing::Test
{
protected:
    FVlMissionTimeline Timeline;
    void SetUp() override { Timeline.Init(VlOrbit::LaunchJulianDate(), true); }
};

TEST_F(VlMissionTimelineNominal, DelayFollowsTheFixedCurve)
{
    EXPECT_NEAR(Timeline.OneWayLightDelaySeconds(210.0), 783.0, 1.0);
    // 783 s at 299792.458 km/s is 234.7 million km, inside the tolerance of half a million.
    EXPECT_NEAR(Timeline.EarthMarsDistanceKm(210.0), 235e6, 0.5e6);
    EXPECT_NEAR(Timeline.OneWayLightDelaySeconds(471.0) / 60.0, 21.0, 0.3);
    // Samples past the end of the curve as well, to show that the delay stays between 3 and 22
    // minutes throughout.
    for (double Day = 0.0; Day <= 1000.0; Day += 5.0)
    {
        EXPECT_GE(Timeline.OneWayLightDelaySeconds(Day), 180.0) << "day " << Day;
        EXPECT_LE(Timeline.OneWayLightDelaySeconds(Day), 1320.0) << "day " << Day;
    }
}

TEST(VlMissionTimelineCurve, PassesThroughEveryKnotAndIsFlatOutside)
{
    struct FCase
    {
        const char* Why;
        double Day, ExpectedSeconds;
    };
    // Days before launch and after day 990 hold the nearest end value instead of extrapolating. A
    // NaN day gives the launch value, so NaN does not spread into the delay.
    const FCase Cases[] = {
        {"launch", 0.0, 450.0},         {"before launch", -30.0, 450.0},  {"NaN day", NAN, 450.0},
        {"capture", 210.0, 783.0},      {"sol 1", 285.0, 950.0},          {"knot 370", 370.0, 1110.0},
        {"knot 470", 470.0, 1260.0},    {"conjunction", 485.0, 1265.0},   {"knot 500", 500.0, 1262.0},
        {"knot 713", 713.0, 685.0},     {"closest", 780.0, 370.0},        {"last knot", 990.0, 690.0},
        {"after the last knot", 2000.0, 690.0},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_NEAR(VlOrbit::NominalOneWayDelaySeconds(Case.Day), Case.ExpectedSeconds, 1e-9) << Case.Why;
    }
    // Continuous across a knot from both sides.
    EXPECT_NEAR(VlOrbit::NominalOneWayDelaySeconds(285.0 - 1e-7), VlOrbit::NominalOneWayDelaySeconds(285.0 + 1e-7), 1e-4);
}

TEST_F(VlMissionTimelineNominal, ConjunctionOnDay485WithAWeekOfBlackoutEachSide)
{
    EXPECT_EQ(Timeline.ConjunctionDay, 485.0);
    // Sol 1 starts on day 285 and a sol lasts 1.02749125 days, so day 485 is sol 1 + 200 /
    // 1.02749125 = 195.65.
    const double Sol = VlOrbit::SolFromMissionDay(Timeline.ConjunctionDay);
    EXPECT_GT(Sol, 195.0);
    EXPECT_LT(Sol, 196.5);
    EXPECT_NEAR(Sol, 195.65, 0.01);
    EXPECT_TRUE(Timeline.IsConjunctionBlackout(485.0));
    EXPECT_TRUE(Timeline.IsConjunctionBlackout(478.0));
    // Both ends of the blackout are included: 485 + 7 = 492 is still inside, and 492.001 is the
    // first value tested beyond it.
    EXPECT_TRUE(Timeline.IsConjunctionBlackout(492.0));
    EXPECT_FALSE(Timeline.IsConjunctionBlackout(475.0));
    EXPECT_FALSE(Timeline.IsConjunctionBlackout(495.0));
    EXPECT_FALSE(Timeline.IsConjunctionBlackout(492.001));
}

TEST_F(VlMissionTimelineNominal, ReturnWindowOpensAtSol417)
{
    // The exact comparison holds only for this very constant; the next line ties it to its origin,
    // 285 + 416 x 1.02749125.
    EXPECT_EQ(Timeline.ReturnWindowDay(), 712.43636);
    EXPECT_NEAR(Timeline.ReturnWindowDay(), VlOrbit::MissionDayFromSol(417.0), 1e-5);
}

TEST_F(VlMissionTimelineEphemeris, DelaysComeFromTheEphemeris)
{
    EXPECT_EQ(Timeline.LaunchJD, VlOrbit::JulianDate(2044, 1, 9, 0.0));
    EXPECT_NEAR(Timeline.OneWayLightDelaySeconds(210.0), 782.1, 0.5);
    EXPECT_NEAR(Timeline.OneWayLightDelaySeconds(220.0), 811.9, 0.5);
    EXPECT_NEAR(Timeline.OneWayLightDelaySeconds(302.5), 998.5, 1.0);
    // The distance is the delay times the speed of light, so both queries must rest on the same
    // ephemeris position.
    EXPECT_NEAR(Timeline.EarthMarsDistanceKm(210.0), Timeline.OneWayLightDelaySeconds(210.0) * 299792.458, 1e-3);
}

// Here the conjunction is searched for and not fixed, and it falls about six days before the
// nominal 485, near sol 190.
TEST_F(VlMissionTimelineEphemeris, ConjunctionIsFoundNearDay479)
{
    EXPECT_NEAR(Timeline.ConjunctionDay, 479.0, 1.5);
    const double Sol = VlOrbit::SolFromMissionDay(Timeline.ConjunctionDay);
    EXPECT_GE(Sol, 189.0);
    EXPECT_LE(Sol, 191.0);
    EXPECT_NEAR(Timeline.OneWayLightDelaySeconds(Timeline.ConjunctionDay), 1228.2, 1.0);
    EXPECT_TRUE(Timeline.IsConjunctionBlackout(Timeline.ConjunctionDay));
    // The conjunction is the least elongation of its neighbourhood.
    const double JD = Timeline.LaunchJD + Timeline.ConjunctionDay;
    // Compares with 0.05 day, or 72 minutes, on either side. This catches a search that stops on a
    // coarse step beside the minimum.
    EXPECT_LE(VlOrbit::MarsElongationFromEarthDeg(JD), VlOrbit::MarsElongationFromEarthDeg(JD - 0.05));
    EXPECT_LE(VlOrbit::MarsElongationFromEarthDeg(JD), VlOrbit::MarsElongationFromEarthDeg(JD + 0.05));
}

TEST_F(VlMissionTimelineEphemeris, ReturnWindowOpensNearDay697)
{
    EXPECT_NEAR(Timeline.ReturnWindowDay(), 697.0, 4.0);
}

// The same object is initialized twice, so the second Init has to replace the first mission's
// state completely.
TEST(VlMissionTimelineReturn, FallsBackToSol417WhenTheSearchLeavesTheTable)
{
    FVlMissionTimeline Timeline;
    Timeline.Init(VlOrbit::JulianDate(2045, 6, 1, 0.0), true); // conjunction + 330 days lies past the table
    EXPECT_EQ(Timeline.ReturnWindowDay(), FVlMissionTimeline::DefaultReturnWindowDay);
    Timeline.Init(VlOrbit::JulianDate(2030, 1, 1, 0.0), true); // the whole mission before the table
    EXPECT_EQ(Timeline.ReturnWindowDay(), FVlMissionTimeline::DefaultReturnWindowDay);
}

// Earth and Mars line up with the Sun about every 780 days, so a span of 800 holds a conjunction
// from any start date. The bounds allow the result one day of slack at each end.
TEST(VlMissionTimelineConjunction, FindsTheSunNearMarsOutsideTheTable)
{
    const double FromJD = VlOrbit::JulianDate(2030, 1, 1, 0.0);
    const double Found = VlOrbit::FindConjunctionJD(FromJD, 800.0);
    EXPECT_GE(Found, FromJD - 1.0);
    EXPECT_LE(Found, FromJD + 801.0);
    EXPECT_LT(VlOrbit::MarsElongationFromEarthDeg(Found), 3.0);
}

TEST_F(VlMissionTimelineEphemeris, MilestonesInStoryOrder)
{
    const std::vector<FVlMilestone> Milestones = Timeline.BuildMilestones();
    // Stops the test on a wrong size, because the lines below index up to 10 without a check.
    ASSERT_EQ(Milestones.size(), 11u);
    EXPECT_EQ(Milestones[0].Label, "L (lanzamiento)");
    EXPECT_EQ(Milestones[0].Day, 0.0);
    EXPECT_EQ(Milestones[2].Label, "L+210 captura en orbita de Marte");
    EXPECT_EQ(Milestones[2].Day, 210.0);
    EXPECT_EQ(Milestones[6].Label, "Orbita+75 ZODEZEROV aterriza (sol 1)");
    EXPECT_EQ(Milestones[6].Day, 285.0);
    EXPECT_NEAR(Milestones[7].Day, 371.309265, 1e-9);
    EXPECT_EQ(Milestones[8].Label, "Conjuncion solar (sol ~195)");
    // This entry must equal the conjunction found by Init, so it moves with the mode and launch
    // date.
    EXPECT_EQ(Milestones[8].Day, Timeline.ConjunctionDay);
    // Entry 9 is the day of sol 417, not the window near day 697 that ReturnWindowDay finds in
    // this mode. Entry 7 is likewise a whole sol: 285 + 84 x 1.02749125 = 371.309265, sol 85.
    EXPECT_NEAR(Milestones[9].Day, 712.43636, 1e-9);
    EXPECT_EQ(Milestones[10].Label, "Sol 686 llega la Tripulacion 2");
    EXPECT_NEAR(Milestones[10].Day, 988.83150625, 1e-9);
}
} // namespace
