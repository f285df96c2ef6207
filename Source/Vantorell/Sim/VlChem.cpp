/*
 * Computes electrode potentials and reads them back, along with dilution series and a few one-line
 * conversions. FitCalibrationLine turns samples into a slope and intercept, and
 * ConcentrationFromPotential inverts that line, so the X values must be log10 concentrations for
 * the result to be a concentration. MisreadRatio works from temperatures alone and needs no fit.
 * Every function depends only on its arguments and the constants below.
 */
#include "Vantorell/Sim/VlChem.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
constexpr double NernstFactor_mVPerK = 0.1984214311109224; // ln 10 x 8.314462618 / 96485.33212 x 1000
constexpr double CelsiusToKelvin = 273.15;
// One unit in the last place below 1, kept because the misreadings the lessons quote were
// computed with it.
constexpr double MisreadSlopeScale = 0.9999999999999999;
constexpr double DegenerateFitBound = 1e-15;
constexpr double UnitRatioNearness = 1e-12;
constexpr double NewtonsPerPound = 4.4482216;
constexpr double DominantShare = 0.75; // 3 of the 4 squares of a heterozygous cross
} // namespace

namespace VlChem
{
double NernstSlope_mV(double TempC, int32_t Electrons)
{
    return NernstFactor_mVPerK / Electrons * (TempC + CelsiusToKelvin);
}

double NernstPotential_mV(double Ratio, double TempC, int32_t Electrons)
{
    return std::log10(Ratio) * NernstSlope_mV(TempC, Electrons);
}

FVlCalibrationFit FitCalibrationLine(std::span<const double> X, std::span<const double> Y)
{
    FVlCalibrationFit Fit;
    const std::size_t Count = std::min(X.size(), Y.size());
    if (Count <= 1)
    {
        return Fit;
    }

    double Sx = 0.0;
    double Sxx = 0.0;
    double Sy = 0.0;
    double Syy = 0.0;
    double Sxy = 0.0;
    for (std::size_t Index = 0; Index < Count; ++Index)
    {
        Sx += X[Index];
        Sxx += X[Index] * X[Index];
        Sy += Y[Index];
        Syy += Y[Index] * Y[Index];
        Sxy += X[Index] * Y[Index];
    }

    const double N = static_cast<double>(Count);
    const double Det = N * Sxx - Sx * Sx;
    // The determinant is N squared times the variance of X: for X = 1, 2, 3 it is 3 x 14 - 36 = 6.
    // The bound is absolute, not scaled to X, and keeps the slope from being divided by zero.
    if (std::abs(Det) < DegenerateFitBound)
    {
        return Fit; // all x equal: no line
    }

    Fit.Slope = (N * Sxy - Sy * Sx) / Det;
    Fit.Intercept = (Sy - Fit.Slope * Sx) * (1.0 / N);

    const double SsTot = Syy - Sy * Sy * (1.0 / N);
    double SsRes = 0.0;
    for (std::size_t Index = 0; Index < Count; ++Index)
    {
        const double Residual = Y[Index] - (X[Index] * Fit.Slope + Fit.Intercept);
        SsRes += Residual * Residual;
    }
    // All y equal is a perfect horizontal fit.
    Fit.R2 = SsTot > 0.0 ? 1.0 - SsRes / SsTot : 1.0;
    return Fit;
}

double ConcentrationFromPotential(const FVlCalibrationFit& Fit, double PotentialMv)
{
    // Solves the fitted line for X and undoes the log10, so a potential equal to the intercept
    // gives a concentration of 1.
    return std::pow(10.0, (PotentialMv - Fit.Intercept) / Fit.Slope);
}

double MisreadRatio(double TrueRatio, double MeasureTempC, double CalibrationTempC)
{
    // The electron count cancels, leaving the ratio of absolute temperatures as the exponent's
    // factor. A true ratio of 10 measured at 37 °C with a 25 °C slope gives 10^(310.15 / 298.15),
    // about 10.97, an error near 9.7 %.
    const double Exponent = std::log10(TrueRatio) * (MeasureTempC + CelsiusToKelvin)
                            * (MisreadSlopeScale / (CalibrationTempC + CelsiusToKelvin));
    return std::pow(10.0, Exponent);
}

double MisreadRelativeError(double TrueRatio, double MeasureTempC, double CalibrationTempC)
{
    return std::abs(MisreadRatio(TrueRatio, MeasureTempC, CalibrationTempC) - TrueRatio) / TrueRatio;
}

double MgPerGramToPercent(double MgPerGram)
{
    return MgPerGram * 0.1;
}

double PercentToMgPerGram(double Percent)
{
    return Percent * 10.0;
}

double GeometricTerm(double First, double Ratio, int32_t N)
{
    return std::pow(Ratio, N) * First;
}

double GeometricSum(double First, double Ratio, int32_t N)
{
    // The closed form would be 0 / 0 at a ratio of 1, where all terms are equal and the sum is N x
    // First. Otherwise First 8, Ratio 0.5 and N 3 give 0.875 x 8 / 0.5 = 14, which is 8 + 4 + 2.
    if (std::abs(Ratio - 1.0) >= UnitRatioNearness)
    {
        return (1.0 - std::pow(Ratio, N)) * First / (1.0 - Ratio);
    }
    return N * First;
}

int32_t GeometricStepsBelow(double Initial, double Ratio, double Target, int32_t MaxSteps)
{
    if (Initial < Target)
    {
        return 0;
    }
    int32_t Steps = 0;
    while (Steps < MaxSteps)
    {
        ++Steps;
        // Each term is computed afresh from the power, so rounding does not build up over the
        // steps. From 100 with ratio 0.5 and target 30, the terms 50 and 25 give 2.
        if (std::pow(Ratio, Steps) * Initial < Target)
        {
            return Steps;
        }
    }
    // The same value is returned when the last permitted step succeeds, so a caller cannot tell
    // the two cases apart by the result alone.
    return MaxSteps;
}

double IntPower(double Base, int32_t Exponent)
{
    return std::pow(Base, Exponent);
}

double OpticalPurityPct(double D, double L)
{
    // Negative when L prevails: 75 of D and 25 of L give 50, and the reverse gives -50.
    return (D - L) * 100.0 / (D + L);
}

double WallaceMeltingTempC(int32_t AtCount, int32_t GcCount)
{
    // In double, so no base count can overflow an integer.
    return AtCount * 2.0 + GcCount * 4.0;
}

double PunnettDominantShare()
{
    return DominantShare;
}

double NewtonsPerPoundForce()
{
    return NewtonsPerPound;
}
} // namespace VlChem
