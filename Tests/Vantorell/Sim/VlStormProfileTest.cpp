/*
 * Checks the dose rate of a radiation storm over time and the dose it adds up to. A profile is
 * zero until its onset, rises quadratically to a peak and then decays exponentially. The tests
 * compare the rate at chosen hours, the accumulated dose against a numeric sum of that rate, and
 * the effect of taking shelter.
 */
#include "Vantorell/Sim/VlStormProfile.h"

#include "NumberCases.h"

#include <gtest/gtest.h>

namespace
{
// Onset 1 h, a 3 h rise to 4 mSv/h, down to 10 % of the peak 20 h after it.
FVlStormProfile ExplicitStorm()
{
    // The peak falls at hour 4 (1 + 3) and the 10 % point at hour 24. Halfway up, at 2.5 h, the
    // rate is 4 × 0.5² = 1, and the rise alone gives 4 × 3 / 3 = 4 mSv.
    return FVlStormProfile(1.0, 3.0, 4.0, 20.0);
}

TEST(VlStormProfileTest, ExplicitStormRisesToItsPeakAndDecaysToTenPercent)
{
    const FVlStormProfile Storm = ExplicitStorm();
    EXPECT_EQ(Storm.OnsetHours, 1.0);
    EXPECT_EQ(Storm.PeakHours, 4.0);
    ExpectNumberCases({
        {"no excess before the onset", Storm.RateAt(0.5), 0.0, 0.0},
        {"no excess at the onset", Storm.RateAt(1.0), 0.0, 0.0},
        {"quadratic rise", Storm.RateAt(2.5), 1.0, 1e-12},
        {"the peak", Storm.RateAt(4.0), 4.0, 0.0},
        {"10 % of the peak 20 h later", Storm.RateAt(24.0), 0.4, 1e-6},
        {"no dose before the onset", Storm.DoseUntil(0.5), 0.0, 0.0},
        {"the rise alone", Storm.DoseUntil(4.0), 4.0, 1e-12},
    });
}

TEST(VlStormProfileTest, DoseIsTheIntegralOfTheRate)
{
    const FVlStormProfile Storm = ExplicitStorm();
    constexpr double StepHours = 0.001;
    double MidpointSum = 0.0;
    for (int Step = 0; Step < 40000; ++Step)
    {
        // Samples the middle of each step; 40000 steps of 0.001 h reach the same 40 h as
        // DoseUntil.
        MidpointSum += Storm.RateAt((Step + 0.5) * StepHours) * StepHours;
    }
    EXPECT_NEAR(Storm.DoseUntil(40.0), MidpointSum, 0.01);
}

TEST(VlStormProfileTest, EarlierShelterMeansLessDose)
{
    const FVlStormProfile Storm = ExplicitStorm();
    const double ShelterEarly = Storm.DoseWithShelter(2.0, 40.0, 0.1);
    const double ShelterLate = Storm.DoseWithShelter(10.0, 40.0, 0.1);
    EXPECT_LT(ShelterEarly, ShelterLate);
    EXPECT_LT(ShelterLate, Storm.DoseUntil(40.0));
    // A factor of 1.0 shields nothing, so sheltering must then leave the dose unchanged.
    EXPECT_DOUBLE_EQ(Storm.DoseWithShelter(10.0, 40.0, 1.0), Storm.DoseUntil(40.0));
}

TEST(VlStormProfileTest, ReferenceStormsGiveTheirKnownDoses)
{
    const FVlStormProfile Reference;
    // The peak is 1.95 × 0.64 / 24 = 0.052 per hour. The total is 0.052 × (10 / 3 + 14) = 0.90133,
    // so DecayHours is the exponential time constant, not the time to 10 %.
    const FVlStormProfile September2017 = FVlStormProfile::FromBaseRate(0.64);
    ExpectNumberCases({
        {"1989 storm peak rate", Reference.PeakRate_mSvPerHour, 30.0 / 13.0, 0.0},
        {"1989 storm total", Reference.DoseUntil(1000.0), 40.0, 0.05},
        {"September 2017 rise", September2017.PeakHours - September2017.OnsetHours, 10.0, 0.0},
        {"September 2017 decay", September2017.DecayHours, 14.0, 0.0},
        {"September 2017 peak excess", September2017.PeakRate_mSvPerHour, 0.052, 1e-15},
        {"peak is 1.95 times the base rate", September2017.PeakRate_mSvPerHour / (0.64 / 24.0), 1.95, 1e-12},
        {"September 2017 excess after 500 h", September2017.DoseUntil(500.0), 0.90133, 0.00001},
    });
}

TEST(VlStormProfileTest, RiseIsNeverShorterThanAHundredthOfAnHour)
{
    // A rise of zero would make the quadratic divide by zero, so it is stretched to 0.01 h and the
    // peak moves to 5.01.
    const FVlStormProfile Instant(5.0, 0.0, 2.0, 10.0);
    EXPECT_DOUBLE_EQ(Instant.PeakHours, 5.01);
    EXPECT_EQ(Instant.RateAt(5.01), 2.0);
    EXPECT_GT(Instant.DoseUntil(5.005), 0.0);
}
} // namespace
