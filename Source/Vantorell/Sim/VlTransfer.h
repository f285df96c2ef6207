#pragma once

// Interplanetary transfer calculators on circular coplanar orbits: radii in AU, years of 365.25 days.

namespace VlOrbit
{
inline constexpr double SunGravitationalParameterKm3PerS2 = 132712440018.0;

// Half the period of the transfer ellipse between two orbit radii, days.
double HohmannTransferDays(double FromRadiusAu, double ToRadiusAu);
// How far the target must lead the departure planet at departure, degrees; TargetPeriodYears is the
// target's orbital period.
double HohmannPhaseAngleDeg(double FromRadiusAu, double ToRadiusAu, double TargetPeriodYears);
// Speed to add to the departure orbit's circular speed to enter the transfer ellipse, km/s.
double HohmannDepartureDeltaVKmPerS(double FromRadiusAu, double ToRadiusAu);
// Time between two equal configurations of two bodies with periods P1 < P2, in their unit.
double SynodicPeriod(double FirstPeriod, double SecondPeriod);
} // namespace VlOrbit
