#pragma once

// The rocket equation and the ascent vehicle that lifts the crew from Mars.

#include <cstdint>

namespace VlOrbit
{
inline constexpr double StandardGravityMps2 = 9.80665;
inline constexpr double AscentDryMassKg = 4000.0;
inline constexpr double AscentDryMassPerCrewKg = 250.0;
inline constexpr double AscentDeltaVMps = 4400.0;
inline constexpr double AscentSpecificImpulseS = 360.0;
inline constexpr int32_t AscentMaxCrew = 64;

// Initial over final mass for a velocity change at a specific impulse.
double MassRatio(double DeltaVMps, double SpecificImpulseS);
double PropellantMassKg(double DeltaVMps, double SpecificImpulseS, double DryMassKg);
double ExhaustVelocityMps(double SpecificImpulseS);
// Propellant the ascent vehicle burns to reach orbit with a crew on board.
double AscentPropellantKg(int32_t CrewCount);
// Largest crew (0 to 64) whose ascent fits in the propellant; 0 when even one person does not fit.
int32_t AscentCrewCapacity(double PropellantKg);
} // namespace VlOrbit
