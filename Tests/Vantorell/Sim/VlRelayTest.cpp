/*
 * Checks where the relay satellite stands as seen from the base, and when it can be used. The
 * orbit's period comes from ComputeCaptureOrbit, and the tests feed fractions of it to
 * ComputeRelayGeometry, where time 0 is periapsis and half a period is apoapsis. The last test
 * checks the Kepler solver on its own.
 */
#include "Vantorell/Sim/VlRelay.h"

#include "Vantorell/Sim/VlCaptureOrbit.h"
#include "Vantorell/Sim/VlComms.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double BaseLatitudeDeg = 54.1473;

// The semi-major axis is (250 + 33800) / 2 + 3389.5 = 20414.5 km, which gives about 88557 s, close
// to one sol. The relay therefore returns to nearly the same place in the sky.
double RelayPeriodSeconds()
{
    return VlOrbit::ComputeCaptureOrbit(250.0, 33800.0, 0.0, 42828.0, 3389.5).PeriodSeconds;
}

TEST(VlRelay, UsableForAboutFourteenHoursASol)
{
    EXPECT_NEAR(VlComms::RelayVisibleHoursPerSol(BaseLatitudeDeg, 0.0), 14.0, 1.0);
    EXPECT_NEAR(VlComms::RelayVisibleHoursPerSol(BaseLatitudeDeg, 0.0), 13.5, 0.3);
    // A higher minimum elevation leaves less time.
    EXPECT_LT(VlComms::RelayVisibleHoursPerSol(BaseLatitudeDeg, 20.0), VlComms::RelayVisibleHoursPerSol(BaseLatitudeDeg, 0.0));
}

// The relay is above the equator, so from latitude 54 the range is 35311 km, more than the
// apoapsis altitude of 33800 km.
TEST(VlRelay, AtApoapsisItStandsOverTheBase)
{
    const double Period = RelayPeriodSeconds();
    EXPECT_NEAR(Period, 88557.0, 10.0);
    const FVlRelayGeometry Relay = VlComms::ComputeRelayGeometry(Period / 2.0, BaseLatitudeDeg, 0.0);
    EXPECT_TRUE(Relay.bVisible);
    EXPECT_GE(Relay.RangeKm, 33799.0);
    EXPECT_NEAR(Relay.RangeKm, 35311.0, 5.0);
    EXPECT_NEAR(VlComms::LightTimeSeconds(Relay.RangeKm), 0.1, 0.02);
    EXPECT_NEAR(VlComms::LightTimeSeconds(Relay.RangeKm), 0.118, 0.001);
}

// At 250 km altitude the relay is above the horizon only within about 21 degrees of arc,
// arccos(3389.5 / 3639.5), and the base is 54 degrees from the equator.
TEST(VlRelay, AtPeriapsisItIsBelowTheHorizon)
{
    const FVlRelayGeometry Relay = VlComms::ComputeRelayGeometry(0.0, BaseLatitudeDeg, 0.0);
    EXPECT_FALSE(Relay.bVisible);
    EXPECT_LT(Relay.ElevationDeg, 0.0);
}

TEST(VlRelay, VisibleMeansStrictlyAboveTheMinimum)
{
    const FVlRelayGeometry Relay = VlComms::ComputeRelayGeometry(RelayPeriodSeconds() / 2.0, BaseLatitudeDeg, 0.0);
    // Passing the relay's own elevation as the minimum tests the boundary: equal is not visible.
    EXPECT_FALSE(VlComms::ComputeRelayGeometry(RelayPeriodSeconds() / 2.0, BaseLatitudeDeg, Relay.ElevationDeg).bVisible);
    // From the equator, at apoapsis over the meridian, the relay is at the zenith.
    const FVlRelayGeometry Overhead = VlComms::ComputeRelayGeometry(RelayPeriodSeconds() / 2.0, 0.0, 0.0);
    EXPECT_NEAR(Overhead.ElevationDeg, 90.0, 1e-6);
    EXPECT_NEAR(Overhead.RangeKm, 33800.0, 1e-6);
}

TEST(VlRelay, TrueAnomalySolvesKeplersEquation)
{
    struct FCase
    {
        double MeanAnomalyRad, Eccentricity, ExpectedTrueAnomalyRad;
    };
    const FCase Cases[] = {
        {0.0, 0.8, 0.0},                 // periapsis
        {M_PI, 0.8, M_PI},               // apoapsis
        {1.0, 0.0, 1.0},                 // a circle: true anomaly is the mean anomaly
        {-1.0, 0.0, -1.0},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_NEAR(VlComms::SolveTrueAnomaly(Case.MeanAnomalyRad, Case.Eccentricity), Case.ExpectedTrueAnomalyRad, 1e-12);
    }
    // Back from the true anomaly to the mean anomaly.
    const double E = 0.82;
    const double Nu = VlComms::SolveTrueAnomaly(0.7, E);
    // Inverts the solver in closed form: true anomaly to eccentric anomaly, then Kepler's equation
    // back to the mean anomaly of 0.7 that went in.
    const double Eccentric = 2.0 * std::atan(std::sqrt((1.0 - E) / (1.0 + E)) * std::tan(Nu / 2.0));
    EXPECT_NEAR(Eccentric - E * std::sin(Eccentric), 0.7, 1e-12);
}
} // namespace
