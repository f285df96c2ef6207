#pragma once

// Arithmetic of the habitat's air and water: the crew's oxygen and carbon dioxide, the VURURIZ
// oxygen generator, gas laws of the inflated habitat, leaks, scrubbing and the water cost of the
// FORJA propellant plant. Pure functions; units are in the names (the gas laws work in kelvin, the
// leak in pascal). "Sol" arguments take 24.65979 h or 1 day: nothing here converts days to sols.
// Nothing is validated: a zero divisor gives infinity or NaN, except in ReserveSols.

#include <cstdint>

namespace VlLife
{
// Oxygen the crew breathes; conflict raises each person's use by 10 %.
double OxygenConsumedKg(int32_t People, double Days, bool bConflict);

// VURURIZ's oxygen output at LoadFraction of its 0.25 kg/h full rate.
double AlientoOxygenKg(double Hours, double LoadFraction);

// VURURIZ's electric load: 8 kW at full rate, 6 kW when FORJA shares its supply.
double AlientoPowerKw(double LoadFraction, bool bForjaSharing);

// VURURIZ's output over one sol minus the crew's use over one day; negative when the crew uses more.
double OxygenBalancePerSolKg(int32_t People, double LoadFraction, bool bConflict);

double Co2ProducedKg(int32_t People, double Days);

// Carbon dioxide VURURIZ must split (2 CO2 -> 2 CO + O2) to make OxygenKg.
double Co2FeedForOxygenKg(double OxygenKg);

// Cell current for an oxygen rate with Electrons electrons transferred per O2 molecule.
double ElectrolysisCurrentA(double OxygenGramsPerHour, int32_t Electrons);

double Co2PartialPressureKPa(double Co2Kg, double VolumeM3, double TempK);
double PartialPressureKPa(double TotalKPa, double Fraction);
double GasMoles(double VolumeM3, double PressureKPa, double TempK);
double OxygenMassKg(double VolumeM3, double PressureKPa, double O2Fraction, double TempK);

// Tension per metre of a cylindrical wall, and the stress it puts in a wall ThicknessMm thick.
double WallTensionKNPerM(double PressureKPa, double RadiusM);
double HoopStressMPa(double PressureKPa, double RadiusM, double ThicknessMm);

// Isentropic choked mass flow out of a hole from the cabin's (upstream) state. The outside pressure
// does not enter and the flow is assumed choked without checking.
double ChokedLeakKgPerS(double DischargeCoefficient, double HoleAreaM2, double PressurePa, double TempK,
                        double Gamma, double GasConstant);

double HoursToPressure(double StartKPa, double LimitKPa, double DropKPaPerHour);

// Sols until Stock runs out; NeverRunsOutSols when production covers consumption.
double ReserveSols(double Stock, double ConsumptionPerSol, double ProductionPerSol);
inline constexpr double NeverRunsOutSols = 1e9;

double SuitHours(double OxygenKg, double UsePerHour);

// What the crew takes in all when every member takes a little more.
double CommonsExcessKg(double ExtraPerPersonPerSol, int32_t People, double Sols);

// Lithium hydroxide per kg of carbon dioxide scrubbed (2 LiOH + CO2 -> Li2CO3 + H2O).
double LiOHPerCo2Kg();
double LiOHForCo2Kg(double Co2Kg);

// Water lost after recycling recovers RecoveryFraction of it.
double WaterNetUseKg(double UseKg, double RecoveryFraction);

// Energy to warm ice from TempC to 0 °C and melt it. TempC is not clamped: above zero it lowers the
// result below the latent heat alone.
double IceMeltEnergyKJ(double MassKg, double TempC);
double KjToKwh(double Kj);

double PumpLiftEnergyMJ(double MassTonnes, double HeightM);

// Sabatier and electrolysis mass ratios, per kg of hydrogen.
double MethanePerHydrogenKg();
double WaterPerHydrogenKg();
double SabatierWaterPerHydrogenKg();
double NetWaterPerHydrogenKg();

// Net water to make PropellantKg of methane and oxygen at MixtureRatio kg of oxygen per kg of
// methane: the methane's hydrogen comes from electrolysed water, half of which Sabatier gives back.
double ForjaNetWaterKg(double PropellantKg, double MixtureRatio);

double OxygenPerWaterKg();
} // namespace VlLife
