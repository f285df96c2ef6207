/*
 * Turns exposure times, shield thicknesses, storm days and reactor distances into dose figures
 * using closed formulas and two lookup tables. The storm and regolith factors read their tables
 * through one shared interpolator, after handling the inputs it cannot take. The regolith dose
 * functions scale the surface rates by the table factor, and the reactor functions share the berm
 * attenuation. No state is kept between calls: the running dose belongs to the caller, who passes
 * it in to be increased and then classified.
 */
#include "Vantorell/Sim/VlRad.h"

#include <cmath>
#include <numbers>
#include <span>

namespace
{
constexpr double TransitRate_mSvPerDay = 1.8;
constexpr double SurfaceRate_mSvPerDay = 0.64;
// A literal of its own, so a change to the daily rate must be repeated here or the daily and
// annual regolith doses stop agreeing.
constexpr double SurfaceAnnual_mSv = 233.6; // 0.64 x 365
constexpr double CareerLimit_mSv = 600.0;
constexpr double CareerAllowance_mSv = 1000.0;
constexpr double ProtonAttenuationGPerCm2 = 8.0;
constexpr double GcrAttenuationGPerCm2 = 30.0;
constexpr double GcrMaxReduction = 0.3;
constexpr double BermAttenuationLength = 60.0;
// Must stay the depth of the largest factor in RegolithTable, 1.15 at 0.3 m; nothing derives it
// from the table.
constexpr double RegolithPeakDepth_m = 0.3;

// Power-law fit of a proton's range: 0.0022 x E^1.77 g/cm² for E in MeV.
constexpr double ProtonRangeCoefficient = 0.0022;
constexpr double ProtonRangeExponent = 1.77;

// One point of a lookup table. Nodes must be in strictly ascending X, because the search stops at
// the first node not below the input and divides by the gap between neighbours.
struct FTableNode
{
    double X;
    double Factor;
};

// Days since the storm's onset against the galactic-ray dose factor.
constexpr FTableNode ForbushTable[] = {
    {0.0, 1.0}, {2.0, 0.929}, {3.0, 0.836}, {4.0, 0.868}, {5.0, 0.877}, {6.0, 0.915}, {7.0, 0.934}, {8.0, 0.949},
};

// Past the table the recovery goes on exponentially, from 0.949 on day 8 without a jump.
constexpr double ForbushTailDepth = 0.051;
// On day 14, one time constant past the table, the factor is 1 - 0.051 x e^-1, about 0.981.
constexpr double ForbushTailDays = 6.0;

// Depth of regolith (m) against the dose factor under it.
constexpr FTableNode RegolithTable[] = {
    {0.0, 1.0},   {0.05, 1.05}, {0.1, 1.09}, {0.2, 1.13}, {0.3, 1.15}, {0.4, 1.08}, {0.5, 0.97},
    {0.75, 0.66}, {1.0, 0.42},  {1.3, 0.32}, {1.6, 0.27}, {2.0, 0.21}, {3.0, 0.12},
};

// Linear interpolation for an X above the first node: the first node at or beyond X and the one
// before it. An X on a node gives that node's factor exactly; one past the last node gives the last.
double InterpolateTable(std::span<const FTableNode> Table, double X)
{
    // Starts at 1 so that a node before Upper exists.
    for (std::size_t Index = 1; Index < Table.size(); ++Index)
    {
        const FTableNode& Upper = Table[Index];
        if (Upper.X < X)
        {
            continue;
        }
        if (Upper.X == X)
        {
            return Upper.Factor;
        }
        const FTableNode& Lower = Table[Index - 1];
        // Day 2.5 of the storm lies halfway between 0.929 and 0.836, giving 0.8825.
        return Lower.Factor + (Upper.Factor - Lower.Factor) * (X - Lower.X) / (Upper.X - Lower.X);
    }
    return Table.back().Factor;
}
} // namespace

namespace VlRad
{
double TransitDoseRate(double X)
{
    return X * TransitRate_mSvPerDay;
}

double SurfaceDoseRate(double X)
{
    return X * SurfaceRate_mSvPerDay;
}

double SurfaceAnnualDose_mSv()
{
    return SurfaceAnnual_mSv;
}

double AccumulatedDose(double Rate, double Hours)
{
    return Rate * Hours;
}

double FractionOfLimit(double Dose, double Limit)
{
    return Dose / Limit;
}

double CompoundedLoss(double RatePerPeriod, double Periods)
{
    // A loss of 1 % per period over 6 periods gives 1 - 0.99^6, about 0.0585 rather than 0.06.
    return 1.0 - std::pow(1.0 - RatePerPeriod, Periods);
}

double AddDose(double& Total_mSv, double Increment_mSv)
{
    // A NaN increment fails this test too, so it cannot spoil the total.
    if (Increment_mSv > 0.0)
    {
        Total_mSv += Increment_mSv;
    }
    return Total_mSv;
}

EVlWarningLevel ClassifyDose(const double& Total_mSv)
{
    // The higher threshold is tested first; the other way round, 1000 mSv would stop at Aviso.
    if (Total_mSv >= CareerAllowance_mSv)
    {
        return EVlWarningLevel::Critico;
    }
    if (Total_mSv >= CareerLimit_mSv)
    {
        return EVlWarningLevel::Aviso;
    }
    return EVlWarningLevel::Normal;
}

double ArealDensityGPerCm2(double Density, double Thickness)
{
    return Density * Thickness;
}

double EquivalentThickness(double Density, double ArealDensity)
{
    return ArealDensity / Density;
}

double ShieldTransmission(double ArealDensity)
{
    return std::exp(-ArealDensity / ProtonAttenuationGPerCm2);
}

double ArealDensityForTransmission(double Transmission)
{
    // Halving the protons takes 8 x ln 2, about 5.5 g/cm². A transmission of 0 gives infinity.
    return -ProtonAttenuationGPerCm2 * std::log(Transmission);
}

double GcrTransmission(double ArealDensity)
{
    // At 30 g/cm² the reduction is 0.3 x (1 - e^-1), so about 0.81 gets through.
    return 1.0 - GcrMaxReduction * (1.0 - std::exp(-ArealDensity / GcrAttenuationGPerCm2));
}

// Pressure divided by gravity is the mass of air above each square metre: 610 Pa at 3.71 m/s²
// gives about 16.4 g/cm².
double AtmosphereColumnGPerCm2(double Pressure_Pa, double Gravity)
{
    // kg/m² to g/cm² is x 0.1.
    return Pressure_Pa / Gravity * 0.1;
}

double ProtonRangeGPerCm2(double Energy_MeV)
{
    return ProtonRangeCoefficient * std::pow(Energy_MeV, ProtonRangeExponent);
}

double ForbushFactor(double Days)
{
    if (!(Days > 0.0))
    {
        return 1.0; // also NaN
    }
    const double LastDay = ForbushTable[std::size(ForbushTable) - 1].X;
    // Day 8 itself still goes to the table, whose last node gives the same 0.949.
    if (Days > LastDay)
    {
        return 1.0 - ForbushTailDepth * std::exp(-(Days - LastDay) / ForbushTailDays);
    }
    return InterpolateTable(ForbushTable, Days);
}

double RegolithShieldingFactor(double Depth_m)
{
    if (!(Depth_m > 0.0))
    {
        return 1.0; // also NaN
    }
    const FTableNode& Deepest = RegolithTable[std::size(RegolithTable) - 1];
    // Below the last node the factor stays at 0.12; it is not extrapolated.
    if (Depth_m >= Deepest.X)
    {
        return Deepest.Factor;
    }
    return InterpolateTable(RegolithTable, Depth_m);
}

double RegolithPeakDepthM()
{
    return RegolithPeakDepth_m;
}

double DoseRateUnderRegolith(double Depth_m)
{
    return RegolithShieldingFactor(Depth_m) * SurfaceRate_mSvPerDay;
}

double AnnualDoseUnderRegolith(double Depth_m)
{
    return RegolithShieldingFactor(Depth_m) * SurfaceAnnual_mSv;
}

double BermTransmission(double Berm)
{
    return std::exp(-Berm / BermAttenuationLength);
}

double ReactorDoseAtDistance(double RefDose, double RefDistance, double Distance, double Berm)
{
    // Inverse-square spreading: twice the reference distance leaves a quarter of the dose, before
    // the berm.
    const double DistanceRatio = RefDistance / Distance;
    return RefDose * (DistanceRatio * DistanceRatio) * BermTransmission(Berm);
}

double ReactorDistanceForDose(double RefDose, double RefDistance, double TargetDose, double Berm)
{
    // ReactorDoseAtDistance solved for the distance, with both distances in the same unit. Without
    // a berm, a target of a quarter of RefDose gives twice RefDistance.
    return RefDistance * std::sqrt(RefDose * BermTransmission(Berm) / TargetDose);
}

double CoverBoxVolume_M3(double Diameter, double Length, double Cover)
{
    // The height gets Cover once, not twice, because the habitat rests on the ground.
    return (Diameter + 2.0 * Cover) * (Length + 2.0 * Cover) * (Diameter + Cover);
}

double CoverRegolithVolume_M3(double Diameter, double Length, double Cover)
{
    // This is pi/4 x Diameter² x Length. For a diameter of 4, a length of 10 and a cover of 1, the
    // box is 6 x 12 x 5 = 360 m³ and the cylinder about 125.7, leaving about 234.3 m³.
    const double CylinderM3 = Diameter / 2.0 * Diameter * Length * std::numbers::pi / 2.0;
    return CoverBoxVolume_M3(Diameter, Length, Cover) - CylinderM3;
}

double CoverRegolithMass_t(double Diameter, double Length, double Cover, double Density)
{
    return CoverRegolithVolume_M3(Diameter, Length, Cover) * Density;
}
} // namespace VlRad
