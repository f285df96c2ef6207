/*
 * Compares the trajectory formulas with known figures for a trip to Mars and back up from its
 * surface: the Hohmann transfer, the rocket equation, the ascent vehicle and capture into orbit.
 * Most checks are rows of label, computed value, expected value and tolerance. Exact comparisons
 * are kept for plain sums and limiting cases.
 */
#include "Vantorell/Sim/VlCaptureOrbit.h"
#include "Vantorell/Sim/VlRocket.h"
#include "Vantorell/Sim/VlTransfer.h"
#include "NumberCases.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST(VlTransfer, EarthToMarsHohmannFigures)
{
    // Half the period of an ellipse with semi-major axis 1.262 is 1.262^1.5 / 2 = 0.709 years. In
    // that time Mars covers about 136 degrees, so it must lead by 180 − 136 = 44.
    ExpectNumberCases({
        {"transfer time, days", VlOrbit::HohmannTransferDays(1.0, 1.524), 259.0, 1.5},
        {"transfer time, years", VlOrbit::HohmannTransferDays(1.0, 1.524) / 365.25, 0.709, 0.002},
        {"phase angle at departure", VlOrbit::HohmannPhaseAngleDeg(1.0, 1.524, 1.8808), 44.0, 0.6},
        {"synodic period, years", VlOrbit::SynodicPeriod(1.0, 1.8808), 2.135, 0.005},
        {"synodic period, days", VlOrbit::SynodicPeriod(365.25, 1.8808 * 365.25), 780.0, 2.0},
        {"departure burn", VlOrbit::HohmannDepartureDeltaVKmPerS(1.0, 1.524), 2.94, 0.03},
    });
}

TEST(VlRocket, RocketEquationFigures)
{
    // Propellant is dry mass × (mass ratio − 1). For 3600 m/s at 370 s the ratio is about 2.7, so
    // 100 t dry needs about 170 t.
    ExpectNumberCases({
        {"mass ratio for 3.6 km/s at 370 s", VlOrbit::MassRatio(3600.0, 370.0), 2.7, 0.02},
        {"propellant for 100 t dry", VlOrbit::PropellantMassKg(3600.0, 370.0, 100000.0), 170000.0, 2000.0},
        {"exhaust velocity at 360 s", VlOrbit::ExhaustVelocityMps(360.0), 3530.0, 2.0},
        {"ascent propellant per kg of dry mass", VlOrbit::MassRatio(4400.0, 360.0) - 1.0, 2.478, 0.004},
    });
}

TEST(VlRocket, AscentVehiclePropellantAndCrew)
{
    ExpectNumberCases({
        {"two crew", VlOrbit::AscentPropellantKg(2), 11150.0, 30.0},
        {"three crew", VlOrbit::AscentPropellantKg(3), 11770.0, 40.0},
        {"six crew", VlOrbit::AscentPropellantKg(6), 13630.0, 40.0},
        {"100 kg less dry mass", VlOrbit::PropellantMassKg(4400.0, 360.0, 100.0), 248.0, 2.0},
        {"dry mass a third person must shed with 11.2 t",
         (VlOrbit::AscentDryMassKg + 3 * VlOrbit::AscentDryMassPerCrewKg) -
             11200.0 / (VlOrbit::MassRatio(4400.0, 360.0) - 1.0),
         230.0, 5.0},
    });
    // Propellant is linear in crew: a fixed part for the empty vehicle plus the same 619.38 kg for
    // each person.
    EXPECT_NEAR(VlOrbit::AscentPropellantKg(0), 9910.085839521002, 1e-6);
    EXPECT_NEAR(VlOrbit::AscentPropellantKg(1) - VlOrbit::AscentPropellantKg(0), 619.3803649700626, 1e-6);

    struct FCapacity
    {
        double PropellantKg;
        int32_t ExpectedCrew;
    };
    // 11200 covers two (about 11149) but not three (about 11768). 10000 lifts the empty vehicle
    // but nobody in it, and huge amounts stop at 64. The exactly-enough case guards against
    // rounding down to 4.
    const FCapacity Cases[] = {
        {11200.0, 2}, {13700.0, 6}, {0.0, 0}, {10000.0, 0}, {1e9, 64},
        {VlOrbit::AscentPropellantKg(5), 5}, // exactly enough
        {std::nan(""), 0},                   // not a mass: nobody fits
        {-HUGE_VAL, 0},
    };
    for (const FCapacity& Case : Cases)
    {
        EXPECT_EQ(VlOrbit::AscentCrewCapacity(Case.PropellantKg), Case.ExpectedCrew) << Case.PropellantKg << " kg";
    }
}

TEST(VlCaptureOrbit, CaptureIntoTheSolSynchronousEllipse)
{
    // The first two arguments are altitudes; adding the radius 3389.5 gives 3639.5 and 37189.5,
    // whose mean is the semi-major axis.
    const FVlCaptureOrbit Orbit = VlOrbit::ComputeCaptureOrbit(250.0, 33800.0, 2.65, 42828.0, 3389.5);
    EXPECT_EQ(Orbit.PeriapsisRadiusKm, 3639.5);
    EXPECT_EQ(Orbit.ApoapsisRadiusKm, 37189.5);
    EXPECT_EQ(Orbit.SemiMajorAxisKm, 20414.5);
    ExpectNumberCases({
        {"periapsis speed", Orbit.PeriapsisSpeedKmPerS, 4.63, 0.005},
        {"arrival speed", Orbit.ArrivalSpeedKmPerS, 5.53, 0.005},
        {"capture burn", Orbit.CaptureDeltaVKmPerS, 0.9, 0.01},
        {"period, hours", Orbit.PeriodSeconds / 3600.0, 24.6, 0.05},
        {"eccentricity", Orbit.Eccentricity, (37189.5 - 3639.5) / (37189.5 + 3639.5), 1e-15},
    });
    // The period stays below one sol of 88775.244 s, by some 220 s.
    EXPECT_LT(Orbit.PeriodSeconds, 88775.244);
}

TEST(VlCaptureOrbit, LoweringThePeriapsis)
{
    // The burn is made at apoapsis, where speed is only about 453 m/s, so dropping 200 km costs
    // little. The result is signed: positive lowers, negative raises.
    EXPECT_NEAR(VlOrbit::PeriapsisLoweringDeltaVMps(250.0, 33800.0, 50.0), 11.5, 0.2);
    EXPECT_EQ(VlOrbit::PeriapsisLoweringDeltaVMps(250.0, 33800.0, 250.0), 0.0);
    EXPECT_LT(VlOrbit::PeriapsisLoweringDeltaVMps(50.0, 33800.0, 250.0), 0.0); // raising costs the other way
}

TEST(VlCaptureOrbit, TwoBodyFormulas)
{
    const double Mu = 42828.0;
    // At a radius equal to the semi-major axis vis-viva gives circular speed; with no excess speed
    // the hyperbola becomes a parabola at escape speed.
    EXPECT_DOUBLE_EQ(VlOrbit::VisVivaSpeed(Mu, 4000.0, 4000.0), std::sqrt(Mu / 4000.0)); // circular
    EXPECT_DOUBLE_EQ(VlOrbit::HyperbolicPeriapsisSpeed(Mu, 4000.0, 0.0), std::sqrt(2.0 * Mu / 4000.0)); // escape
    EXPECT_NEAR(VlOrbit::OrbitalPeriodSeconds(Mu, 20414.5), 88557.0, 10.0);
}
} // namespace
