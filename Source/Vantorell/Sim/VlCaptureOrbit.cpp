/*
 * Turns altitudes above a body's surface into radii from its centre and derives shape, speeds,
 * burns and period from them in closed form. Both burn calculations rest on VisVivaSpeed:
 * ComputeCaptureOrbit sets it against the hyperbolic speed at periapsis, while
 * PeriapsisLoweringDeltaVMps compares two ellipses at their shared apoapsis and is tied to the
 * Mars constants. Inputs are not checked.
 */
#include "Vantorell/Sim/VlCaptureOrbit.h"

#include <cmath>

namespace
{
constexpr double TwoPi = 6.283185307179586;
} // namespace

namespace VlOrbit
{
FVlCaptureOrbit ComputeCaptureOrbit(double PeriapsisAltitudeKm, double ApoapsisAltitudeKm,
                                    double ArrivalExcessSpeedKmPerS, double GravitationalParameterKm3PerS2,
                                    double BodyRadiusKm)
{
    const double Mu = GravitationalParameterKm3PerS2;
    FVlCaptureOrbit Orbit;
    Orbit.PeriapsisRadiusKm = PeriapsisAltitudeKm + BodyRadiusKm;
    Orbit.ApoapsisRadiusKm = ApoapsisAltitudeKm + BodyRadiusKm;
    Orbit.SemiMajorAxisKm = (Orbit.PeriapsisRadiusKm + Orbit.ApoapsisRadiusKm) / 2.0;
    Orbit.Eccentricity =
        (Orbit.ApoapsisRadiusKm - Orbit.PeriapsisRadiusKm) / (Orbit.ApoapsisRadiusKm + Orbit.PeriapsisRadiusKm);
    Orbit.PeriapsisSpeedKmPerS = VisVivaSpeed(Mu, Orbit.PeriapsisRadiusKm, Orbit.SemiMajorAxisKm);
    Orbit.ArrivalSpeedKmPerS = HyperbolicPeriapsisSpeed(Mu, Orbit.PeriapsisRadiusKm, ArrivalExcessSpeedKmPerS);
    // With zero excess speed the arrival speed is escape speed, so the burn for an ellipse is
    // still positive, not zero.
    Orbit.CaptureDeltaVKmPerS = Orbit.ArrivalSpeedKmPerS - Orbit.PeriapsisSpeedKmPerS;
    Orbit.PeriodSeconds = OrbitalPeriodSeconds(Mu, Orbit.SemiMajorAxisKm);
    return Orbit;
}

double PeriapsisLoweringDeltaVMps(double PeriapsisAltitudeBeforeKm, double ApoapsisAltitudeKm,
                                  double PeriapsisAltitudeAfterKm)
{
    const double ApoapsisRadiusKm = ApoapsisAltitudeKm + MarsRadiusKm;
    const auto ApoapsisSpeedKmPerS = [ApoapsisRadiusKm](double PeriapsisAltitudeKm)
    {
        const double SemiMajorAxisKm = (ApoapsisRadiusKm + PeriapsisAltitudeKm + MarsRadiusKm) / 2.0;
        return VisVivaSpeed(MarsGravitationalParameterKm3PerS2, ApoapsisRadiusKm, SemiMajorAxisKm);
    };
    // A lower periapsis shortens the semi-major axis and slows the apoapsis pass, so before minus
    // after is positive when lowering; 1000 turns km/s into m/s.
    return (ApoapsisSpeedKmPerS(PeriapsisAltitudeBeforeKm) - ApoapsisSpeedKmPerS(PeriapsisAltitudeAfterKm)) * 1000.0;
}

double VisVivaSpeed(double Mu, double RadiusKm, double SemiMajorAxisKm)
{
    // A radius beyond twice the semi-major axis makes the root's argument negative and the result
    // NaN.
    return std::sqrt(Mu * (2.0 / RadiusKm - 1.0 / SemiMajorAxisKm));
}

double HyperbolicPeriapsisSpeed(double Mu, double RadiusKm, double ExcessSpeedKmPerS)
{
    return std::sqrt(2.0 * Mu / RadiusKm + ExcessSpeedKmPerS * ExcessSpeedKmPerS);
}

double OrbitalPeriodSeconds(double Mu, double SemiMajorAxisKm)
{
    return TwoPi * std::sqrt(SemiMajorAxisKm * SemiMajorAxisKm * SemiMajorAxisKm / Mu);
}
} // namespace VlOrbit
