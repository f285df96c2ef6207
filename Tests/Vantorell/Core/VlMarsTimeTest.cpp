/*
 * Checks the conversion from Julian dates to Mars sol dates and local hours against the standard
 * formula, and then by properties that must hold at any site. One table of dates and longitudes
 * feeds the range, repetition and midnight tests, so a new row is tried by all three. Hours are
 * compared round the clock, since rounding can put midnight at either end of the range.
 */
#include "Vantorell/Core/VlMarsTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double LaunchJD = 2467623.5;       // 2044-01-09 00:00 UTC
constexpr double BaseEastLongitudeDeg = 212.1051;

// Distance between two hours of sol, going round midnight.
double HourDistance(double A, double B)
{
    // For 23.9 and 0.1 the plain difference is 23.8, and the shorter way round is 24 - 23.8 = 0.2.
    const double Diff = std::fabs(A - B);
    return std::fmin(Diff, 24.0 - Diff);
}

TEST(VlMarsTime, SolDateMatchesTheStandardDefinitionOnUtcDates)
{
    // The standard form takes terrestrial time; the game's dates are UTC, 69.184 s behind.
    for (double JulianDate : {2451545.0, LaunchJD, 2460000.25, 2470000.75})
    {
        const double Standard = (JulianDate + 69.184 / 86400.0 - 2405522.0028779) / 1.0274912517;
        // The tolerance of 1e-8 sol is about 0.9 ms. Leaving out the 69.184 s would shift the
        // result by about 7.8e-4 sol and fail clearly.
        EXPECT_NEAR(VlMarsTime::MarsSolDate(JulianDate), Standard, 1e-8) << JulianDate;
    }
}

struct FSiteCase
{
    double JulianDate;
    double EastLongitudeDeg;
    const char* Why;
};

// The west longitude is the base's own less a full turn: 212.1051 - 360 = -147.8949. The last two
// dates give negative sol dates, about -0.002 for the final row, so truncating towards zero
// instead of rounding down would yield a negative hour.
const FSiteCase SiteCases[] = {
    {LaunchJD, BaseEastLongitudeDeg, "the base at launch"},
    {LaunchJD + 300.123, BaseEastLongitudeDeg, "the base on the surface stay"},
    {LaunchJD, -147.8949, "the base's longitude written west"},
    {LaunchJD + 17.5, -720.0, "longitude beyond a full turn west"},
    {LaunchJD + 3.25, 1000.0, "longitude beyond a full turn east"},
    {LaunchJD, 0.0, "prime meridian"},
    {0.0, 0.0, "a date long before the sol-date epoch"},
    {2405522.0, 0.0, "near the sol-date epoch, where the sol date is small"},
};

TEST(VlMarsTime, LocalHourStaysWithinTheSol)
{
    for (const FSiteCase& Case : SiteCases)
    {
        const double Hour = VlMarsTime::LocalMeanSolarHour(Case.JulianDate, Case.EastLongitudeDeg);
        EXPECT_GE(Hour, 0.0) << Case.Why;
        EXPECT_LT(Hour, 24.0) << Case.Why;
    }
}

TEST(VlMarsTime, LocalHourRepeatsAfterOneSol)
{
    for (const FSiteCase& Case : SiteCases)
    {
        const double Hour = VlMarsTime::LocalMeanSolarHour(Case.JulianDate, Case.EastLongitudeDeg);
        const double Later =
            VlMarsTime::LocalMeanSolarHour(Case.JulianDate + VlMarsTime::SolLengthDays, Case.EastLongitudeDeg);
        EXPECT_LT(HourDistance(Hour, Later), 1e-6) << Case.Why;
    }
}

TEST(VlMarsTime, FifteenDegreesEastIsOneHourLater)
{
    const double Here = VlMarsTime::LocalMeanSolarHour(LaunchJD, 10.0);
    const double East = VlMarsTime::LocalMeanSolarHour(LaunchJD, 25.0);
    // The added hour may pass midnight, so it is wrapped first: 23.5 + 1 becomes 0.5.
    EXPECT_NEAR(HourDistance(East, std::fmod(Here + 1.0, 24.0)), 0.0, 1e-6);
}

TEST(VlMarsTime, HourJustBeforeMidnightWrapsToZeroNotTwentyFour)
{
    const struct
    {
        double SolDate;
        const char* Why;
    } Cases[] = {
        {-1e-20, "the fraction rounds to exactly 1"},
        {-std::numeric_limits<double>::denorm_min(), "the smallest negative sol date"},
        {-0.0, "negative zero is midnight"},
    };
    // Taking the floor from -1e-20 gives 1 - 1e-20, which a double stores as 1, and 1 * 24 would
    // be 24. That result has to become 0 to keep the hour below 24.
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(VlMarsTime::HourOfSol(Case.SolDate), 0.0) << Case.Why;
    }
    EXPECT_LT(VlMarsTime::HourOfSol(std::nextafter(1.0, 0.0)), 24.0);
    // The floor of -0.25 is -1, so the fraction is 0.75 and the hour 18.
    EXPECT_DOUBLE_EQ(VlMarsTime::HourOfSol(-0.25), 18.0);
}

TEST(VlMarsTime, NextMidnightIsWithinOneSolAndAtHourZero)
{
    for (const FSiteCase& Case : SiteCases)
    {
        const double Midnight = VlMarsTime::NextLocalMidnightJD(Case.JulianDate, Case.EastLongitudeDeg);
        EXPECT_GE(Midnight, Case.JulianDate) << Case.Why;
        EXPECT_LE(Midnight - Case.JulianDate, VlMarsTime::SolLengthDays) << Case.Why;
        const double Hour = VlMarsTime::LocalMeanSolarHour(Midnight, Case.EastLongitudeDeg);
        // The midnight found may fall a hair early and read 23.9999999, which a plain comparison
        // with 0 would reject.
        EXPECT_LT(HourDistance(Hour, 0.0), 1e-6) << Case.Why;
    }
}

TEST(VlMarsTime, MarsHourIsOneTwentyFourthOfTheSol)
{
    EXPECT_DOUBLE_EQ(VlMarsTime::SecondsPerMarsHour(), 88775.244 / 24.0);
    EXPECT_NEAR(VlMarsTime::SolLengthDays * 86400.0, 88775.244, 1e-3);
}
} // namespace
