#pragma once

// Radiation arithmetic of the mission: nominal dose rates, a dose total that only grows and its
// classification against the career limits, shielding by areal density, the Martian atmosphere and
// a regolith cover, proton ranges, the Forbush decrease and the dose around a surface reactor.
// Pure functions that never fail; doses in mSv, rates in mSv/day unless named per hour, areal
// densities in g/cm², thicknesses in cm, regolith depths in m. Nothing converts units: a caller that
// passes another unit gets the same arithmetic.

#include "Vantorell/Core/VlTypes.h"

namespace VlRad
{
// X x 1.8: with days, the cruise dose in mSv; with a space-weather factor, the cruise rate.
double TransitDoseRate(double X);

// X x 0.64: with days, the unshielded surface dose in mSv; with a factor, the surface rate.
double SurfaceDoseRate(double X);

double SurfaceAnnualDose_mSv();

double AccumulatedDose(double Rate, double Hours);
double FractionOfLimit(double Dose, double Limit);

// 1 - (1 - RatePerPeriod)^Periods: a loss compounded over periods (bone mass per month).
double CompoundedLoss(double RatePerPeriod, double Periods);

// Adds Increment_mSv to Total_mSv only when it is greater than 0, so the total never decreases.
// Returns the new total.
double AddDose(double& Total_mSv, double Increment_mSv);

// Aviso from the 600 mSv career limit, Critico once the 1000 mSv allowance is used; both inclusive.
EVlWarningLevel ClassifyDose(const double& Total_mSv);

double ArealDensityGPerCm2(double Density, double Thickness);
double EquivalentThickness(double Density, double ArealDensity);

// Fraction of solar protons let through, and its inverse.
double ShieldTransmission(double ArealDensity);
double ArealDensityForTransmission(double Transmission);

// Galactic rays are harder: shielding takes away at most 30 %, so this never falls below 0.7.
double GcrTransmission(double ArealDensity);

double AtmosphereColumnGPerCm2(double Pressure_Pa, double Gravity);
double ProtonRangeGPerCm2(double Energy_MeV);

// Galactic-ray dose factor Days after a storm's onset: 1 before it, a dip to 0.836 on day 3, then
// a recovery that tends to 1.
double ForbushFactor(double Days);

// Dose factor under a regolith cover. Above 1 in the first decimetres, where secondary particles
// made in the thin layer outweigh the shielding; highest at RegolithPeakDepthM.
double RegolithShieldingFactor(double Depth_m);
double RegolithPeakDepthM();
double DoseRateUnderRegolith(double Depth_m);
double AnnualDoseUnderRegolith(double Depth_m);

// Berm is in whatever unit the 60-unit attenuation length was measured in.
double BermTransmission(double Berm);
double ReactorDoseAtDistance(double RefDose, double RefDistance, double Distance, double Berm);
double ReactorDistanceForDose(double RefDose, double RefDistance, double TargetDose, double Berm);

// Regolith cover of a horizontal cylindrical habitat lying on the ground: a box reaching Cover
// beyond it on every side and on top, less the cylinder. Lengths in m, Density in t/m³.
double CoverBoxVolume_M3(double Diameter, double Length, double Cover);
double CoverRegolithVolume_M3(double Diameter, double Length, double Cover);
double CoverRegolithMass_t(double Diameter, double Length, double Cover, double Density);
} // namespace VlRad
