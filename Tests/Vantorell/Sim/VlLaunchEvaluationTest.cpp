/*
 * Checks how a launch date is scored and how the search picks the best date in a span.
 * EvaluateLaunchDate rates one date by its capture delay and conjunction day, and
 * FindBestLaunchDate returns a record of the same type for the chosen date. The last two tests
 * give the search spans with no usable date and expect a result whose score is 1e9.
 */
#include "Vantorell/Sim/VlLaunchEvaluation.h"

#include "Vantorell/Sim/VlOrbit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST(VlLaunchEvaluation, BestDateOfTheLate2020sFitsTheStory)
{
    const FVlLaunchEvaluation Best =
        VlOrbit::FindBestLaunchDate(VlOrbit::JulianDate(2028, 1, 1, 0.0), VlOrbit::JulianDate(2040, 12, 31, 0.0));
    EXPECT_GE(Best.LaunchJD, VlOrbit::JulianDate(2029, 1, 30, 0.0));
    EXPECT_LE(Best.LaunchJD, VlOrbit::JulianDate(2029, 2, 13, 0.0));
    EXPECT_NEAR(Best.DelayAtCaptureSeconds, 783.0, 15.0);
    EXPECT_NEAR(Best.DelayAtFirstCallSeconds, 808.0, 15.0);
    EXPECT_NEAR(Best.ConjunctionDay, 473.5, 4.0);
    EXPECT_NEAR(Best.DelayBeforeConjunctionSeconds / 60.0, 21.0, 0.8);
    EXPECT_GT(Best.MarsLeadDeg, 20.0);
    EXPECT_LT(Best.MarsLeadDeg, 32.0);
    EXPECT_NEAR(Best.MarsLeadDeg, 26.6, 1.0);
    // A conjunction on day 473.5 adds 11.5 / 485 = 0.024 and a delay of 783 s adds nothing, so a
    // found date scores far below 1e9.
    EXPECT_LT(Best.Score, 1.0);
}

TEST(VlLaunchEvaluation, HohmannDateLeadsByFortyFourDegrees)
{
    const FVlLaunchEvaluation Evaluation = VlOrbit::EvaluateLaunchDate(VlOrbit::JulianDate(2029, 1, 7, 0.0));
    EXPECT_NEAR(Evaluation.MarsLeadDeg, 44.0, 2.0);
    EXPECT_NEAR(Evaluation.DelayAtCaptureSeconds, 695.0, 20.0);
    EXPECT_NEAR(Evaluation.ConjunctionDay, 503.5, 4.0);
}

TEST(VlLaunchEvaluation, ScoreWeighsConjunctionAndCaptureDelay)
{
    const FVlLaunchEvaluation Evaluation = VlOrbit::EvaluateLaunchDate(VlOrbit::LaunchJulianDate());
    EXPECT_DOUBLE_EQ(Evaluation.Score, std::abs(Evaluation.ConjunctionDay - 485.0) / 485.0 +
                                           std::abs(Evaluation.DelayAtCaptureSeconds - 783.0) / 783.0);
    // Capture is taken as 210 days after launch, and the delay must match that call exactly.
    EXPECT_EQ(Evaluation.DelayAtCaptureSeconds, VlOrbit::OneWayLightTimeSeconds(VlOrbit::LaunchJulianDate() + 210.0));
}

TEST(VlLaunchEvaluation, NoUsableDateGivesTheEmptyResult)
{
    // A single day whose capture delay is far from 783 s.
    const double JD = VlOrbit::JulianDate(2029, 1, 7, 0.0) + 400.0;
    // Proves the premise first: without a delay over 80 s off target, the empty result below would
    // mean nothing.
    ASSERT_GT(std::abs(VlOrbit::OneWayLightTimeSeconds(JD + 210.0) - 783.0), 80.0);
    const FVlLaunchEvaluation None = VlOrbit::FindBestLaunchDate(JD, JD);
    EXPECT_EQ(None.LaunchJD, 0.0);
    EXPECT_EQ(None.ConjunctionDay, 0.0);
    EXPECT_EQ(None.Score, 1e9);
    // An empty span as well.
    EXPECT_EQ(VlOrbit::FindBestLaunchDate(JD, JD - 1.0).Score, 1e9);
}

TEST(VlLaunchEvaluation, SearchesThatCannotStepByADayEnd)
{
    // So large that adding a day leaves the date as it is.
    EXPECT_EQ(VlOrbit::FindBestLaunchDate(1e300, 2e300).Score, 1e9);
    // NaN stays NaN when a day is added and compares false with the end date.
    EXPECT_EQ(VlOrbit::FindBestLaunchDate(std::nan(""), 1e300).Score, 1e9);
}
} // namespace
