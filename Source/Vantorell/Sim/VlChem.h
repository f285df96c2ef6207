#pragma once

// Chemistry of the electrode and calibration lessons and a few small formulas of chemistry and
// biology. Pure functions; nothing is validated: a degenerate calibration gives the zero fit, and
// reading a potential back through it (like 0 electrons or D + L = 0) divides by zero.

#include <cstdint>
#include <span>

// Least-squares line of an electrode's potential against log10 of the concentration.
struct FVlCalibrationFit
{
    double Slope = 0.0;     // mV per decade of concentration
    double Intercept = 0.0; // mV at log10 concentration 0
    double R2 = 0.0;        // coefficient of determination
};

namespace VlChem
{
// mV per decade of an ion-selective electrode at TempC.
double NernstSlope_mV(double TempC, int32_t Electrons);
double NernstPotential_mV(double Ratio, double TempC, int32_t Electrons);

// Fits the first min(X.size(), Y.size()) pairs; the longer array's extra samples are ignored.
// Fewer than two pairs, or all X equal, give the zero fit. All Y equal give R2 = 1.
FVlCalibrationFit FitCalibrationLine(std::span<const double> X, std::span<const double> Y);

double ConcentrationFromPotential(const FVlCalibrationFit& Fit, double PotentialMv);

// The ratio a reading shows when the potential arises at MeasureTempC but is read back with the
// slope of CalibrationTempC, and its relative error.
double MisreadRatio(double TrueRatio, double MeasureTempC, double CalibrationTempC);
double MisreadRelativeError(double TrueRatio, double MeasureTempC, double CalibrationTempC);

// 1 % by mass is 10 mg/g.
double MgPerGramToPercent(double MgPerGram);
double PercentToMgPerGram(double Percent);

// Repeated dilutions or washes: the N-th term First x Ratio^N and the sum of the first N terms.
double GeometricTerm(double First, double Ratio, int32_t N);
double GeometricSum(double First, double Ratio, int32_t N);

// The first n with Ratio^n x Initial < Target (0 when Initial is already below it); a term exactly
// at Target needs one more step. Gives up at MaxSteps (100000 unless given), where a ratio of 1 or
// more always ends.
int32_t GeometricStepsBelow(double Initial, double Ratio, double Target, int32_t MaxSteps = 100000);

double IntPower(double Base, int32_t Exponent);

// Excess of the D form of a molecule over the L form, in percent.
double OpticalPurityPct(double D, double L);

// Wallace rule for a short DNA primer: 2 °C per A or T and 4 °C per G or C.
double WallaceMeltingTempC(int32_t AtCount, int32_t GcCount);

// Share of offspring showing the dominant trait from two heterozygous parents.
double PunnettDominantShare();

double NewtonsPerPoundForce();
} // namespace VlChem
