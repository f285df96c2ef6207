/*
 * Checks the chemistry formulas, from electrode slopes and calibration lines to dilution series,
 * against worked values. Single numbers go through ExpectNumberCases, which names the failing row
 * and compares exactly when the tolerance is 0. The calibration tests pass paired arrays to
 * FitCalibrationLine and read slope, intercept and R2 from the returned fit, which
 * ConcentrationFromPotential then takes to turn a potential back into a concentration. No test
 * shares state with another, so they can run in any order.
 */
#include "Vantorell/Sim/VlChem.h"

#include "NumberCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
TEST(VlChemTest, NernstSlopeFollowsTheTemperature)
{
    ExpectNumberCases({
        {"25 C, one electron", VlChem::NernstSlope_mV(25.0, 1), 59.16, 0.005},
        {"5 C, one electron", VlChem::NernstSlope_mV(5.0, 1), 55.19, 0.005},
        {"two electrons halve it", VlChem::NernstSlope_mV(25.0, 2), VlChem::NernstSlope_mV(25.0, 1) / 2.0, 1e-12},
        {"a decade of ratio gives one slope", VlChem::NernstPotential_mV(10.0, 25.0, 1),
         VlChem::NernstSlope_mV(25.0, 1), 1e-12},
    });
    // The electron count divides the slope, so a count of 0 must come out as infinity and not as a
    // finite number.
    EXPECT_TRUE(std::isinf(VlChem::NernstSlope_mV(25.0, 0)));
}

// The potential grows with absolute temperature, so a 25 C line reads a 5 C sample's exponent too
// small: 2 * 278.15 / 298.15 = 1.866, and ten to that is 73.4 instead of 100. The relative error
// is positive for such a low reading: 1 - 0.734 = 0.266.
TEST(VlChemTest, ReadingWithACalibrationAtAnotherTemperatureMisreads)
{
    ExpectNumberCases({
        {"hundred-fold ratio at 5 C read with 25 C", VlChem::MisreadRatio(100.0, 5.0, 25.0), 73.4, 0.05},
        {"that is ten to the 1.87 or so", VlChem::MisreadRatio(100.0, 5.0, 25.0), 73.0, 0.8},
        {"relative error", VlChem::MisreadRelativeError(100.0, 5.0, 25.0), 0.266, 0.0005},
        {"same temperature reads true", VlChem::MisreadRatio(100.0, 25.0, 25.0), 100.0, 1e-6},
    });
}

TEST(VlChemTest, CalibrationLineThroughFiveStandardsReadsASampleBack)
{
    const std::vector<double> LogConcentration = {-4.0, -3.0, -2.0, -1.0, 0.0};
    // The deviations tilt the line a little: their products with the centred x values sum to -0.3,
    // and over a squared spread of 10 that takes 0.03 off the slope, giving 59.13. Their mean of
    // 0.04 and the tilt together move the intercept from 210 to 209.98.
    const std::vector<double> Deviation = {0.4, -0.3, 0.2, -0.4, 0.3};
    std::vector<double> PotentialMv;
    for (std::size_t Index = 0; Index < LogConcentration.size(); ++Index)
    {
        PotentialMv.push_back(210.0 + 59.16 * LogConcentration[Index] + Deviation[Index]);
    }
    const FVlCalibrationFit Fit = VlChem::FitCalibrationLine(LogConcentration, PotentialMv);
    EXPECT_NEAR(Fit.Slope, 59.13, 0.005);
    EXPECT_NEAR(Fit.Intercept, 209.98, 0.005);
    EXPECT_GT(Fit.R2, 0.9999);
    EXPECT_LT(Fit.R2, 1.0);

    // The logarithm of 0.6 is negative, hence the minus sign before its size.
    const double SampleMv = Fit.Intercept - Fit.Slope * 0.22184874961635637; // log10 of 0.6
    EXPECT_NEAR(VlChem::ConcentrationFromPotential(Fit, SampleMv), 0.6, 1e-9);
}

TEST(VlChemTest, CalibrationUsesOnlyThePairsBothArraysHave)
{
    const std::vector<double> X = {0.0, 1.0, 2.0};
    // The fourth value has no x. Were it paired with anything, it would pull the fit far off y =
    // 2x + 1.
    const std::vector<double> Y = {1.0, 3.0, 5.0, 1000.0};
    const FVlCalibrationFit Fit = VlChem::FitCalibrationLine(X, Y);
    EXPECT_DOUBLE_EQ(Fit.Slope, 2.0);
    EXPECT_DOUBLE_EQ(Fit.Intercept, 1.0);
    EXPECT_DOUBLE_EQ(Fit.R2, 1.0);
}

// A line needs two different x values. With fewer, the result is all zeros, which a caller can
// test for, and no division by a zero spread leaks out as NaN.
TEST(VlChemTest, DegenerateCalibrationGivesTheZeroFit)
{
    struct FDegenerate
    {
        const char* Rule;
        std::vector<double> X;
        std::vector<double> Y;
    };
    const FDegenerate Cases[] = {
        {"no pairs", {}, {}},
        {"one pair", {1.0}, {50.0}},
        {"one pair of a longer array", {1.0, 2.0}, {50.0}},
        {"all x equal", {-2.0, -2.0, -2.0}, {10.0, 20.0, 30.0}},
    };
    for (const FDegenerate& Case : Cases)
    {
        SCOPED_TRACE(Case.Rule);
        const FVlCalibrationFit Fit = VlChem::FitCalibrationLine(Case.X, Case.Y);
        EXPECT_EQ(Fit.Slope, 0.0);
        EXPECT_EQ(Fit.Intercept, 0.0);
        EXPECT_EQ(Fit.R2, 0.0);
    }
    // Reading through the zero fit divides by a slope of 0, so the concentration is not finite.
    EXPECT_FALSE(std::isfinite(VlChem::ConcentrationFromPotential(FVlCalibrationFit{}, 100.0)));
}

// With no spread in y, the usual R2 ratio would be 0 / 0. The fit passes through every point, so 1
// is expected.
TEST(VlChemTest, EqualPotentialsAreAPerfectHorizontalFit)
{
    const std::vector<double> X = {-3.0, -2.0, -1.0};
    const std::vector<double> Y = {120.0, 120.0, 120.0};
    const FVlCalibrationFit Fit = VlChem::FitCalibrationLine(X, Y);
    EXPECT_EQ(Fit.Slope, 0.0);
    EXPECT_EQ(Fit.Intercept, 120.0);
    EXPECT_EQ(Fit.R2, 1.0);
}

// Terms count from the starting value as term 0, so term 3 of 0.6 by fifths is 0.6 * 0.008 =
// 0.0048, while a sum of three terms includes the start: 1 + 0.5 + 0.25. A ratio of 1 needs care
// because the closed form of the sum divides by 1 - ratio.
TEST(VlChemTest, GeometricSeriesOfDilutions)
{
    ExpectNumberCases({
        {"three terms of a halving series", VlChem::GeometricSum(1.0, 0.5, 3), 1.75, 0.0},
        {"a ratio of 1 adds equal terms", VlChem::GeometricSum(2.0, 1.0, 5), 10.0, 0.0},
        {"third term of a fifth each step", VlChem::GeometricTerm(0.6, 0.2, 3), 0.0048, 1e-15},
        {"integer power", VlChem::IntPower(2.0, 10), 1024.0, 0.0},
        {"negative integer power", VlChem::IntPower(2.0, -2), 0.25, 0.0},
        {"mg/g to percent", VlChem::MgPerGramToPercent(6.0), 0.6, 1e-15},
        {"percent to mg/g", VlChem::PercentToMgPerGram(1.0), 10.0, 0.0},
    });

    struct FStepsCase
    {
        const char* Rule;
        double Initial;
        double Ratio;
        double Target;
        int32_t Steps;
    };
    // The term must fall strictly below the target: 1, 0.5, 0.25 only reaches 0.25, so 0.125 makes
    // it three steps. Series that do not shrink stop at a cap of 100000, which therefore means
    // "not reached".
    const FStepsCase Cases[] = {
        {"0.6 down to below 0.01 by fifths", 0.6, 0.2, 0.01, 3},
        {"already below the target", 0.005, 0.2, 0.01, 0},
        {"a term exactly at the target needs one more step", 1.0, 0.5, 0.25, 3},
        {"a ratio of 1 never gets there", 1.0, 1.0, 0.5, 100000},
        {"a growing ratio never gets there", 1.0, 1.5, 0.5, 100000},
    };
    for (const FStepsCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Rule);
        EXPECT_EQ(VlChem::GeometricStepsBelow(Case.Initial, Case.Ratio, Case.Target), Case.Steps);
    }
}

TEST(VlChemTest, SmallFormulasOfChemistryAndBiology)
{
    ExpectNumberCases({
        {"primer of 20 bases, 10 of them G or C", VlChem::WallaceMeltingTempC(10, 10), 60.0, 0.0},
        {"90 D against 10 L", VlChem::OpticalPurityPct(90.0, 10.0), 80.0, 0.0},
        {"a racemic mixture", VlChem::OpticalPurityPct(50.0, 50.0), 0.0, 0.0},
        {"dominant share of a heterozygous cross", VlChem::PunnettDominantShare(), 0.75, 0.0},
        {"pound-force", VlChem::NewtonsPerPoundForce(), 4.45, 0.01},
    });
    // With neither form present the purity is 0 / 0, and NaN keeps that apart from the 0 of a
    // racemic mixture.
    EXPECT_TRUE(std::isnan(VlChem::OpticalPurityPct(0.0, 0.0)));
}
} // namespace
