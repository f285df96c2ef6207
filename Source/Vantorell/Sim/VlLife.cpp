/*
 * Turns crew size, time, gas state and plant settings into masses, pressures, currents and
 * energies, one closed formula per call. The functions share no state and need no order of calls;
 * what links them is the set of factors below, so a changed factor moves each function built on
 * it. Unit conversions are folded into those factors, so an argument in another unit gives a wrong
 * result without any sign of it.
 */
#include "Vantorell/Sim/VlLife.h"

#include <cmath>

// The derived constants are held as literals so that every platform gives the same last digit.
// They come from the molar masses (g/mol) O2 32, CO2 44.01, H2O 18.015, H2 2.016, CH4 16.04,
// LiOH 23.95, the gas constant 8.314462618 J/(mol K) and the Faraday constant 96485.33212 C/mol.
namespace
{
constexpr double OxygenPerPersonDayKg = 0.84;
constexpr double OxygenPerPersonDayInConflictKg = 0.924; // 10 % more
constexpr double Co2PerPersonDayKg = 1.01;

constexpr double AlientoFullRateKgPerHour = 0.25;
// A product of the hourly rate and the sol length, held as a literal: it must be changed together
// with AlientoFullRateKgPerHour.
constexpr double AlientoFullRatePerSolKg = 6.1649475; // 24.65979 h x 0.25 kg/h
constexpr double AlientoFullPowerKw = 8.0;
constexpr double AlientoSharedPowerKw = 6.0;

constexpr double GasConstantOverCo2MolarMass = 0.1889221226539423;  // 8.314462618 / 44.01, kJ/(kg K)
constexpr double O2MolarMassOverGasConstant = 3.8487153614381673;   // 32 / 8.314462618
constexpr double InverseGasConstantKPaM3 = 120.27235504494273;      // 1000 / 8.314462618
constexpr double Co2FedPerO2Kg = 2.750625;                          // 2 x 44.01 / 32
constexpr double O2GramsPerHourToMolesPerSecond = 8.680555555555556e-6; // 1 / (32 x 3600)
constexpr double FaradayCPerMol = 96485.33212;
constexpr double LiOHPerCo2 = 1.088389002499432;                    // 2 x 23.95 / 44.01
constexpr double MethanePerHydrogen = 1.9890873015873014;           // 16.04 / (4 x 2.016)
constexpr double WaterElectrolysedPerHydrogen = 8.936011904761905;  // 18.015 / 2.016
constexpr double SabatierWaterPerHydrogen = 4.4680059523809526;     // 2 x 18.015 / (4 x 2.016)
// Half of the electrolysed water comes back, 8.936 - 4.468 = 4.468 kg, so the net and returned
// figures coincide.
constexpr double NetWaterPerHydrogen = 4.4680059523809526;          // electrolysed - returned
constexpr double NetWaterPerMethane = 2.2462593516209477;           // 2 x 18.015 / 16.04
constexpr double OxygenPerWater = 0.8881487649181238;               // 16 / 18.015

constexpr double IceLatentHeatKJPerKg = 334.0;
constexpr double IceHeatCapacityKJPerKgK = 2.05;
constexpr double KwhPerKj = 0.0002777777777777778;
constexpr double LiftMJPerTonneMetre = 0.00981; // 9.81 / 1000
} // namespace

namespace VlLife
{
double OxygenConsumedKg(int32_t People, double Days, bool bConflict)
{
    const double PerPersonDayKg = bConflict ? OxygenPerPersonDayInConflictKg : OxygenPerPersonDayKg;
    return People * Days * PerPersonDayKg;
}

double AlientoOxygenKg(double Hours, double LoadFraction)
{
    return Hours * AlientoFullRateKgPerHour * LoadFraction;
}

double AlientoPowerKw(double LoadFraction, bool bForjaSharing)
{
    return (bForjaSharing ? AlientoSharedPowerKw : AlientoFullPowerKw) * LoadFraction;
}

double OxygenBalancePerSolKg(int32_t People, double LoadFraction, bool bConflict)
{
    const double PerPersonDayKg = bConflict ? OxygenPerPersonDayInConflictKg : OxygenPerPersonDayKg;
    // At full load six people leave 6.165 - 6 x 0.84 = 1.125 kg, while seven in conflict give
    // 6.165 - 7 x 0.924 = -0.303 kg.
    return LoadFraction * AlientoFullRatePerSolKg - People * PerPersonDayKg;
}

double Co2ProducedKg(int32_t People, double Days)
{
    return People * Days * Co2PerPersonDayKg;
}

double Co2FeedForOxygenKg(double OxygenKg)
{
    return OxygenKg * Co2FedPerO2Kg;
}

double ElectrolysisCurrentA(double OxygenGramsPerHour, int32_t Electrons)
{
    // Grams per hour become mol/s, then moles of electrons per second, then amperes: 10 g/h with 4
    // electrons needs about 33.5 A.
    return OxygenGramsPerHour * O2GramsPerHourToMolesPerSecond * Electrons * FaradayCPerMol;
}

double Co2PartialPressureKPa(double Co2Kg, double VolumeM3, double TempK)
{
    // The result is in kJ/m3, which is kPa, so no further factor is needed: 1 kg in 100 m3 at 293
    // K gives about 0.55 kPa.
    return Co2Kg * GasConstantOverCo2MolarMass * (TempK / VolumeM3);
}

double PartialPressureKPa(double TotalKPa, double Fraction)
{
    return TotalKPa * Fraction;
}

double GasMoles(double VolumeM3, double PressureKPa, double TempK)
{
    return InverseGasConstantKPaM3 / TempK * PressureKPa * VolumeM3;
}

double OxygenMassKg(double VolumeM3, double PressureKPa, double O2Fraction, double TempK)
{
    // The 1000 from kPa to Pa cancels the one from grams to kilograms. 100 m3 at 70 kPa, 30 %
    // oxygen and 293 K hold about 27.6 kg.
    return VolumeM3 * (PressureKPa * O2Fraction * (O2MolarMassOverGasConstant / TempK));
}

double WallTensionKNPerM(double PressureKPa, double RadiusM)
{
    return PressureKPa * RadiusM;
}

double HoopStressMPa(double PressureKPa, double RadiusM, double ThicknessMm)
{
    // Metres over millimetres supply the step from kPa to MPa: 70 kPa, 4 m and 2 mm give 140 MPa.
    return PressureKPa / ThicknessMm * RadiusM;
}

double ChokedLeakKgPerS(double DischargeCoefficient, double HoleAreaM2, double PressurePa, double TempK,
                        double Gamma, double GasConstant)
{
    // The exponent's denominator is 2 x (Gamma - 1), so Gamma must be above 1; 1.4 gives an
    // exponent of 3 and a factor of 0.579. GasConstant is per kilogram, J/(kg K), not the molar
    // one.
    const double ChokeFactor = std::pow(2.0 / (Gamma + 1.0), (Gamma + 1.0) / (Gamma - 1.0 + Gamma - 1.0));
    return ChokeFactor * PressurePa * HoleAreaM2 * (std::sqrt(Gamma / (TempK * GasConstant)) * DischargeCoefficient);
}

double HoursToPressure(double StartKPa, double LimitKPa, double DropKPaPerHour)
{
    return (StartKPa - LimitKPa) / DropKPaPerHour;
}

double ReserveSols(double Stock, double ConsumptionPerSol, double ProductionPerSol)
{
    const double DeficitPerSol = ConsumptionPerSol - ProductionPerSol;
    // Written as a negation so that a NaN deficit also counts as never running out.
    if (!(DeficitPerSol > 0.0))
    {
        return NeverRunsOutSols;
    }
    return Stock / DeficitPerSol;
}

double SuitHours(double OxygenKg, double UsePerHour)
{
    return OxygenKg / UsePerHour;
}

double CommonsExcessKg(double ExtraPerPersonPerSol, int32_t People, double Sols)
{
    return People * ExtraPerPersonPerSol * Sols;
}

double LiOHPerCo2Kg()
{
    return LiOHPerCo2;
}

double LiOHForCo2Kg(double Co2Kg)
{
    return Co2Kg * LiOHPerCo2;
}

double WaterNetUseKg(double UseKg, double RecoveryFraction)
{
    return UseKg * (1.0 - RecoveryFraction);
}

double IceMeltEnergyKJ(double MassKg, double TempC)
{
    // Below zero the second term is negative, so subtracting it adds the warming: 1 kg at -60 °C
    // takes 334 + 123 = 457 kJ.
    return MassKg * IceLatentHeatKJPerKg - MassKg * IceHeatCapacityKJPerKgK * TempC;
}

double KjToKwh(double Kj)
{
    return Kj * KwhPerKj;
}

double PumpLiftEnergyMJ(double MassTonnes, double HeightM)
{
    return MassTonnes * (HeightM * LiftMJPerTonneMetre);
}

double MethanePerHydrogenKg()
{
    return MethanePerHydrogen;
}

double WaterPerHydrogenKg()
{
    return WaterElectrolysedPerHydrogen;
}

double SabatierWaterPerHydrogenKg()
{
    return SabatierWaterPerHydrogen;
}

double NetWaterPerHydrogenKg()
{
    return NetWaterPerHydrogen;
}

double ForjaNetWaterKg(double PropellantKg, double MixtureRatio)
{
    // Methane is one part in MixtureRatio + 1: 1000 kg at 3.5 hold 222.2 kg of it and cost about
    // 499 kg of water.
    const double MethaneKg = PropellantKg / (MixtureRatio + 1.0);
    return MethaneKg * NetWaterPerMethane;
}

double OxygenPerWaterKg()
{
    return OxygenPerWater;
}
} // namespace VlLife
