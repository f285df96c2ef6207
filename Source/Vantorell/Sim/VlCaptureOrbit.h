#pragma once

// Orbits around Mars: capture from the arrival hyperbola into an ellipse, periapsis changes and the
// two-body speed and period formulas they rest on. Distances in km, speeds in km/s unless named.

#include "Vantorell/Sim/VlOrbit.h"

struct FVlCaptureOrbit
{
    double PeriapsisRadiusKm = 0.0;
    double ApoapsisRadiusKm = 0.0;
    double SemiMajorAxisKm = 0.0;
    double Eccentricity = 0.0;
    double PeriapsisSpeedKmPerS = 0.0; // on the captured ellipse
    double ArrivalSpeedKmPerS = 0.0;   // at periapsis on the arrival hyperbola
    double CaptureDeltaVKmPerS = 0.0;
    double PeriodSeconds = 0.0;
};

namespace VlOrbit
{
// The ellipse between two altitudes and the burn at periapsis that captures a hyperbolic arrival
// with the given excess speed (0 for an orbit that is simply given).
FVlCaptureOrbit ComputeCaptureOrbit(double PeriapsisAltitudeKm, double ApoapsisAltitudeKm,
                                    double ArrivalExcessSpeedKmPerS,
                                    double GravitationalParameterKm3PerS2 = MarsGravitationalParameterKm3PerS2,
                                    double BodyRadiusKm = MarsRadiusKm);

// Burn at apoapsis that moves the periapsis of a Mars orbit from one altitude to another, m/s
// (positive when lowering).
double PeriapsisLoweringDeltaVMps(double PeriapsisAltitudeBeforeKm, double ApoapsisAltitudeKm,
                                  double PeriapsisAltitudeAfterKm);

double VisVivaSpeed(double Mu, double RadiusKm, double SemiMajorAxisKm);
double HyperbolicPeriapsisSpeed(double Mu, double RadiusKm, double ExcessSpeedKmPerS);
double OrbitalPeriodSeconds(double Mu, double SemiMajorAxisKm);
} // namespace VlOrbit
