/*
 * Evaluates Hohmann transfers and synodic periods in closed form, using Kepler's third law in AU
 * and years for times and angles, and the vis-viva equation in kilometres and seconds for speed.
 */
#include "Vantorell/Sim/VlTransfer.h"

#include "Vantorell/Sim/VlOrbit.h"

#include <cmath>

namespace
{
constexpr double HalfYearDays = 182.625;
} // namespace

namespace VlOrbit
{
double HohmannTransferDays(double FromRadiusAu, double ToRadiusAu)
{
    const double SemiMajorAxisAu = (FromRadiusAu + ToRadiusAu) / 2.0;
    return HalfYearDays * std::pow(SemiMajorAxisAu, 1.5);
}

double HohmannPhaseAngleDeg(double FromRadiusAu, double ToRadiusAu, double TargetPeriodYears)
{
    const double SemiMajorAxisAu = (FromRadiusAu + ToRadiusAu) / 2.0;
    // The target covers 360 degrees per period while the flight lasts half of a^1.5 years. From 1
    // to 1.524 AU with a period of 1.881 years, the lead is about 44 degrees.
    return 180.0 - 180.0 * std::pow(SemiMajorAxisAu, 1.5) / TargetPeriodYears;
}

double HohmannDepartureDeltaVKmPerS(double FromRadiusAu, double ToRadiusAu)
{
    const double FromRadiusKm = FromRadiusAu * AuKm;
    const double SemiMajorAxisKm = ToRadiusAu * (AuKm / 2.0) + FromRadiusKm / 2.0;
    const double Mu = SunGravitationalParameterKm3PerS2;
    return std::sqrt(Mu * (2.0 / FromRadiusKm - 1.0 / SemiMajorAxisKm)) - std::sqrt(Mu / FromRadiusKm);
}

double SynodicPeriod(double FirstPeriod, double SecondPeriod)
{
    // Swapped arguments flip the sign, and equal periods give infinity.
    return 1.0 / (1.0 / FirstPeriod - 1.0 / SecondPeriod);
}
} // namespace VlOrbit
