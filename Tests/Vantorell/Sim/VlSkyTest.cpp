/*
 * Checks where the Sun, the Earth and the Martian moons stand in the sky of one fixed site, as
 * azimuth and elevation in degrees. The Sun, Earth and Phobos tests step through time and watch
 * the elevation cross zero, so they test motion rather than single values. The frame tests feed
 * hand-made directions and angles to the conversion beneath, where the edge cases are the zenith,
 * vanishing vectors and the seam between 360 and 0.
 */
#include "Vantorell/Sim/VlSky.h"

#include "Vantorell/Sim/VlOrbit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The limits in the sampled tests belong to this site. Noon elevation is 90 − 54.1473 plus the
// Sun's latitude, so moving the base shifts them.
constexpr double BaseLatitudeDeg = 54.1473;
constexpr double BaseEastLongitudeDeg = 212.1051;

TEST(VlSkySun, CulminatesInTheSouthOnceASol)
{
    const double StartJD = VlOrbit::JulianDate(2029, 6, 1, 0.0);
    const double StepDays = 0.003567677951388889; // 1/288 sol
    double HighestElevation = -90.0;
    double AzimuthAtHighest = 0.0;
    int SignChanges = 0;
    // Taken at the same instant as sample 0, so the first pass of the loop cannot count a false
    // crossing.
    double Previous = VlOrbit::SunSkyPosition(StartJD, BaseLatitudeDeg, BaseEastLongitudeDeg).ElevationDeg;
    for (int Sample = 0; Sample < 288; ++Sample)
    {
        const FVlSkyPosition Sun =
            VlOrbit::SunSkyPosition(StartJD + Sample * StepDays, BaseLatitudeDeg, BaseEastLongitudeDeg);
        if (Sun.ElevationDeg > HighestElevation)
        {
            HighestElevation = Sun.ElevationDeg;
            AzimuthAtHighest = Sun.AzimuthDeg;
        }
        // Counts sunrise and sunset alike. The 288 samples cover one sol, hence exactly two
        // changes.
        if ((Sun.ElevationDeg > 0.0) != (Previous > 0.0))
        {
            ++SignChanges;
        }
        Previous = Sun.ElevationDeg;
    }
    EXPECT_GT(HighestElevation, 5.0);
    EXPECT_LE(HighestElevation, 76.6);
    // 54.6 is 35.85 (90 − latitude) plus a Sun about 18.7 degrees north of the equator on this
    // date.
    EXPECT_NEAR(HighestElevation, 54.6, 1.0);
    EXPECT_GT(AzimuthAtHighest, 150.0);
    EXPECT_LT(AzimuthAtHighest, 210.0);
    EXPECT_EQ(SignChanges, 2);
}

TEST(VlSkyEarth, IsUpOnlyNearTheSunAndSomeOfTheTime)
{
    const double StartJD = VlOrbit::JulianDate(2029, 10, 1, 0.0);
    int AboveHorizon = 0;
    // 864 samples at 144 a day are six days in ten-minute steps.
    for (int Sample = 0; Sample < 864; ++Sample)
    {
        const double JD = StartJD + Sample / 144.0;
        const FVlSkyPosition Earth = VlOrbit::EarthSkyPosition(JD, BaseLatitudeDeg, BaseEastLongitudeDeg);
        // Two bodies differ in elevation by no more than the angle between them, so an Earth above
        // 0 bounds how low the Sun can be.
        if (Earth.ElevationDeg <= 0.0)
        {
            continue;
        }
        ++AboveHorizon;
        // Seen from Mars the Earth never strays far from the Sun.
        EXPECT_GE(VlOrbit::SunSkyPosition(JD, BaseLatitudeDeg, BaseEastLongitudeDeg).ElevationDeg, -48.0);
    }
    EXPECT_GT(AboveHorizon, 0);
    EXPECT_LT(AboveHorizon, 864);
}

TEST(VlSkyMoons, PhobosRisesInTheWestTwiceASol)
{
    const double StartJD = VlOrbit::JulianDate(2029, 6, 1, 0.0);
    int Rises = 0;
    double Previous = VlOrbit::PhobosSkyPosition(StartJD, BaseLatitudeDeg, BaseEastLongitudeDeg).ElevationDeg;
    // 7396 steps of two minutes make about 10.27 days, or ten sols. At one rise every 11.1 h that
    // gives about 22, within the 20 to 24 allowed below.
    for (int Sample = 1; Sample < 7397; ++Sample)
    {
        const FVlSkyPosition Phobos =
            VlOrbit::PhobosSkyPosition(StartJD + Sample * 2.0 / 1440.0, BaseLatitudeDeg, BaseEastLongitudeDeg);
        if (Previous <= 0.0 && Phobos.ElevationDeg > 0.0)
        {
            ++Rises;
            EXPECT_GT(Phobos.AzimuthDeg, 200.0);
            EXPECT_LT(Phobos.AzimuthDeg, 340.0);
        }
        Previous = Phobos.ElevationDeg;
    }
    EXPECT_GE(Rises, 20);
    EXPECT_LE(Rises, 24);
}

TEST(VlSkyMoons, SynodicPeriodsOfPhobosAndDeimos)
{
    // Phobos orbits faster than Mars turns and Deimos slower, yet both periods must come out
    // positive. For Deimos, 1 / (1/24.66 − 1/30.312) is about 132.2 h.
    EXPECT_NEAR(VlOrbit::MoonSynodicPeriodHours(VlOrbit::PhobosSiderealPeriodHours), 11.1, 0.1);
    EXPECT_NEAR(VlOrbit::MoonSynodicPeriodHours(VlOrbit::DeimosSiderealPeriodHours), 132.2, 0.5);
}

TEST(VlSkyMoons, ShortcutsUseEachMoonsOrbit)
{
    const double JD = 2467843.75;
    const FVlSkyPosition Deimos = VlOrbit::DeimosSkyPosition(JD, BaseLatitudeDeg, BaseEastLongitudeDeg);
    const FVlSkyPosition Expected = VlOrbit::MoonSkyPosition(JD, BaseLatitudeDeg, BaseEastLongitudeDeg, 23463.2, 30.312);
    // Exact equality holds only while the shortcut passes the same radius and period as the call
    // above.
    EXPECT_EQ(Deimos.AzimuthDeg, Expected.AzimuthDeg);
    EXPECT_EQ(Deimos.ElevationDeg, Expected.ElevationDeg);
}

TEST(VlSkyFrames, BodyFixedDirectionsMapToAzimuthAndElevation)
{
    struct FCase
    {
        const char* Why;
        FVector Direction;
        double LatitudeDeg, EastLongitudeDeg;
        double ExpectedAzimuthDeg, ExpectedElevationDeg;
    };
    // Lengths vary because only direction counts, until the vector is too short and both angles
    // become 0. At the zenith azimuth has no meaning and is 0 by convention.
    const FCase Cases[] = {
        {"zenith of an equatorial site", FVector(2, 0, 0), 0.0, 0.0, 0.0, 90.0},
        {"north pole on the horizon of the equator", FVector(0, 0, 1), 0.0, 0.0, 0.0, 0.0},
        {"east on the horizon", FVector(0, 3, 0), 0.0, 0.0, 90.0, 0.0},
        {"west on the horizon", FVector(0, -1, 0), 0.0, 0.0, 270.0, 0.0},
        {"pole seen from latitude 54 stands 54 up", FVector(0, 0, 1), 54.0, 100.0, 0.0, 54.0},
        {"too short to tell a direction", FVector(1e-5, 0, 0), 0.0, 0.0, 0.0, 0.0},
        {"zero vector", FVector(0, 0, 0), BaseLatitudeDeg, BaseEastLongitudeDeg, 0.0, 0.0},
        {"a hair west of north is north, not 360", FVector(0, -1e-18, 1), 0.0, 0.0, 0.0, 0.0},
    };
    for (const FCase& Case : Cases)
    {
        const FVlSkyPosition Sky = VlOrbit::BodyFixedToSkyPosition(Case.Direction, Case.LatitudeDeg, Case.EastLongitudeDeg);
        EXPECT_NEAR(Sky.AzimuthDeg, Case.ExpectedAzimuthDeg, 1e-9) << Case.Why;
        EXPECT_NEAR(Sky.ElevationDeg, Case.ExpectedElevationDeg, 1e-9) << Case.Why;
        EXPECT_GE(Sky.AzimuthDeg, 0.0) << Case.Why;
        EXPECT_LT(Sky.AzimuthDeg, 360.0) << Case.Why;
    }
}

TEST(VlSkyFrames, AzimuthsWrapIntoOneTurn)
{
    // Adding 360 to -1e-15 rounds to exactly 360.0 in a double, so that case needs a second fold
    // to 0. -725 leaves -5, which becomes 355.
    const struct
    {
        double AzimuthDeg;
        double Expected;
    } Cases[] = {{0.0, 0.0}, {359.5, 359.5}, {360.0, 0.0}, {-90.0, 270.0}, {-1e-15, 0.0}, {725.0, 5.0}, {-725.0, 355.0}};
    for (const auto& Case : Cases)
    {
        EXPECT_DOUBLE_EQ(VlOrbit::WrapAzimuthDeg(Case.AzimuthDeg), Case.Expected) << Case.AzimuthDeg;
    }
}

TEST(VlSkyFrames, MarsRotationModelAtJ2000)
{
    const FVector Model = VlOrbit::MarsPoleAndZodovuvnDeg(VlOrbit::J2000JD);
    EXPECT_DOUBLE_EQ(Model.X, 317.68143);
    EXPECT_DOUBLE_EQ(Model.Y, 52.8865);
    EXPECT_DOUBLE_EQ(Model.Z, 176.63);
    // One sidereal day later the prime angle has turned by a full circle.
    const FVector NextTurn = VlOrbit::MarsPoleAndZodovuvnDeg(VlOrbit::J2000JD + 360.0 / 350.89198226);
    // Getting 176.63 again, not 536.63, shows that whole turns are removed from Z.
    EXPECT_NEAR(NextTurn.Z, 176.63, 1e-6);
    EXPECT_GT(VlOrbit::MarsPoleAndZodovuvnDeg(VlOrbit::J2000JD - 0.3).Z, -360.0);
}
} // namespace
