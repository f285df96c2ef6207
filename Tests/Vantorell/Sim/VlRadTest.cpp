/*
 * Checks the radiation model in VlRad: accumulated dose and its warning levels, shielding by
 * water, polyethylene, air and regolith, the dip after a solar event, and the dose near a reactor.
 * Tests hand rows of label, computed value, expected value and tolerance to ExpectNumberCases, and
 * add direct comparisons where the relation between two results matters more than their size. The
 * regolith and Forbush tests probe nodes, midpoints and both ends of piecewise curves, so editing
 * a node there means updating the expected numbers.
 */
#include "Vantorell/Sim/VlRad.h"

#include "NumberCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Cruise counts 1.8 mSv a day and the surface 0.64, so the mission is 2 x 378 + 320 = 1076 mSv.
// Bone loss compounds: 1 - 0.9875^7 is 0.0843, a little less than seven times 1.25 %.
TEST(VlRadTest, MissionDosesAgainstTheCareerLimits)
{
    const double Transit = VlRad::TransitDoseRate(210.0);
    const double WholeMission = 2.0 * Transit + VlRad::SurfaceDoseRate(500.0);
    ExpectNumberCases({
        {"210 days of cruise", Transit, 378.0, 0.0},
        {"share of the 600 mSv limit", VlRad::FractionOfLimit(Transit, 600.0), 0.63, 1e-12},
        {"share of the 1000 mSv allowance", VlRad::FractionOfLimit(Transit, 1000.0), 0.378, 1e-12},
        {"seven months of bone loss at 1.25 %", VlRad::CompoundedLoss(0.0125, 7.0), 0.0843, 0.0001},
        {"unshielded surface year", VlRad::SurfaceAnnualDose_mSv(), 233.6, 0.0},
        {"two cruises and 500 surface days", WholeMission, 1076.0, 1e-9},
        {"a factor gives the cruise rate", VlRad::TransitDoseRate(2.0), 3.6, 0.0},
        {"30 h at 4 mSv/h", VlRad::AccumulatedDose(4.0, 30.0), 120.0, 0.0},
        {"30 h at 0.4 mSv/h", VlRad::AccumulatedDose(0.4, 30.0), 12.0, 0.0},
    });
}

TEST(VlRadTest, DoseTotalNeverDecreasesAndThresholdsAreInclusive)
{
    double Total = 0.0;
    EXPECT_EQ(VlRad::AddDose(Total, 100.0), 100.0);
    // Negative and NaN doses leave the total as it was. One NaN let through would make the sum NaN
    // for good.
    EXPECT_EQ(VlRad::AddDose(Total, -50.0), 100.0);
    EXPECT_EQ(VlRad::AddDose(Total, std::numeric_limits<double>::quiet_NaN()), 100.0);
    EXPECT_EQ(Total, 100.0);
    EXPECT_EQ(VlRad::ClassifyDose(Total), EVlWarningLevel::Normal);

    // The total is updated through the argument, so these calls continue from 100 and land exactly
    // on the limits, 600 and 1000, where the higher level already applies.
    VlRad::AddDose(Total, 500.0);
    EXPECT_EQ(Total, 600.0);
    EXPECT_EQ(VlRad::ClassifyDose(Total), EVlWarningLevel::Aviso);

    VlRad::AddDose(Total, 400.0);
    EXPECT_EQ(Total, 1000.0);
    EXPECT_EQ(VlRad::ClassifyDose(Total), EVlWarningLevel::Critico);

    EXPECT_EQ(VlRad::ClassifyDose(599.999), EVlWarningLevel::Normal);
    EXPECT_EQ(VlRad::ClassifyDose(999.999), EVlWarningLevel::Aviso);
}

TEST(VlRadTest, WaterAndPolyethyleneStopSolarProtonsMoreThanGalacticRays)
{
    const double Water20 = VlRad::ArealDensityGPerCm2(1.0, 20.0);
    const double TenPercent = VlRad::ArealDensityForTransmission(0.1);
    ExpectNumberCases({
        {"20 cm of water", Water20, 20.0, 0.0},
        {"20 g/cm2 of polyethylene", VlRad::EquivalentThickness(0.94, 20.0), 21.28, 0.005},
        {"areal density that lets 10 % through", TenPercent, 18.42, 0.005},
        {"that much water in cm", VlRad::EquivalentThickness(1.0, TenPercent), 18.42, 0.005},
        {"inverse of the transmission", VlRad::ShieldTransmission(TenPercent), 0.1, 1e-12},
        {"20 g/cm2 let 8.2 % of protons through", VlRad::ShieldTransmission(20.0), 0.0821, 0.002},
        {"galactic rays at 20 g/cm2", VlRad::GcrTransmission(20.0), 0.854, 0.0005},
        {"galactic rays are never cut below 0.7", VlRad::GcrTransmission(1e6), 0.7, 1e-12},
    });
    EXPECT_LT(VlRad::ShieldTransmission(20.0), VlRad::GcrTransmission(20.0) - 0.5);
}

// The column is pressure over gravity: 600 / 3.71 = 161.7 kg/m2, or 16.17 g/cm2. That lies between
// the two ranges, so it stops the 100 MeV proton but not the 200 MeV one.
TEST(VlRadTest, ProtonRangesAgainstTheAtmosphere)
{
    const double Column = VlRad::AtmosphereColumnGPerCm2(600.0, 3.71);
    ExpectNumberCases({
        {"100 MeV proton", VlRad::ProtonRangeGPerCm2(100.0), 7.63, 0.005},
        {"200 MeV proton", VlRad::ProtonRangeGPerCm2(200.0), 26.02, 0.005},
        {"600 Pa at 3.71 m/s2", Column, 16.17, 0.005},
    });
    EXPECT_LT(VlRad::ProtonRangeGPerCm2(100.0), 20.0);
    EXPECT_GT(VlRad::ProtonRangeGPerCm2(200.0), 20.0);
}

// The factor rises above 1 under thin cover, peaks at 0.3 m and then falls to 0.12 at 3 m. Between
// nodes it is linear, and the yearly dose is the factor times 233.6 mSv. The 1.02749125 is the
// length of a sol in days, turning a daily rate into one per sol.
TEST(VlRadTest, ThinRegolithMakesTheDoseWorseThanNone)
{
    ExpectNumberCases({
        {"no cover", VlRad::RegolithShieldingFactor(0.0), 1.0, 0.0},
        {"a negative depth is no cover", VlRad::RegolithShieldingFactor(-1.0), 1.0, 0.0},
        {"NaN is no cover", VlRad::RegolithShieldingFactor(std::nan("")), 1.0, 0.0},
        {"on a node", VlRad::RegolithShieldingFactor(0.3), 1.15, 0.0},
        {"halfway between 0.4 and 0.5 m", VlRad::RegolithShieldingFactor(0.45), 1.025, 1e-12},
        {"halfway between 2 and 3 m", VlRad::RegolithShieldingFactor(2.5), 0.165, 1e-12},
        {"3 m and deeper", VlRad::RegolithShieldingFactor(10.0), 0.12, 0.0},
        {"a year under 1 m", VlRad::AnnualDoseUnderRegolith(1.0), 98.1, 0.05},
        {"a year under 1.6 m", VlRad::AnnualDoseUnderRegolith(1.6), 63.1, 0.05},
        {"a year under 0.2 m", VlRad::AnnualDoseUnderRegolith(0.2), 264.0, 0.05},
        {"a sol under 1.3 m", VlRad::DoseRateUnderRegolith(1.3) * 1.02749125, 0.2104, 0.00005},
        {"peak depth", VlRad::RegolithPeakDepthM(), 0.3, 0.0},
    });
    EXPECT_GT(VlRad::RegolithShieldingFactor(0.1), 1.0);
    EXPECT_GT(VlRad::RegolithShieldingFactor(0.3), VlRad::RegolithShieldingFactor(0.2));
    EXPECT_GT(VlRad::RegolithShieldingFactor(0.3), VlRad::RegolithShieldingFactor(0.4));
    EXPECT_GT(VlRad::AnnualDoseUnderRegolith(0.2), VlRad::SurfaceAnnualDose_mSv());

    double Previous = VlRad::RegolithShieldingFactor(0.3);
    // Walks from the peak in 5 cm steps to 3 m (0.3 + 54 x 0.05) to show that deeper cover does
    // not raise the dose again. The 1e-12 absorbs interpolation rounding.
    for (int Step = 1; Step <= 54; ++Step)
    {
        const double Depth = 0.3 + Step * 0.05;
        const double Factor = VlRad::RegolithShieldingFactor(Depth);
        EXPECT_LE(Factor, Previous + 1e-12) << "at " << Depth << " m";
        Previous = Factor;
    }
}

// A table covers the first 8 days and a decaying tail takes over from there. The sample just past
// day 8 guards the join: the tail has to start at the table's last value, 0.949, and climb towards
// 1.
TEST(VlRadTest, ForbushDecreaseDipsAndRecovers)
{
    ExpectNumberCases({
        {"before the onset", VlRad::ForbushFactor(-1.0), 1.0, 0.0},
        {"at the onset", VlRad::ForbushFactor(0.0), 1.0, 0.0},
        {"NaN days", VlRad::ForbushFactor(std::nan("")), 1.0, 0.0},
        {"day 1, between the first nodes", VlRad::ForbushFactor(1.0), 0.9645, 1e-12},
        {"day 3 on a node", VlRad::ForbushFactor(3.0), 0.836, 0.0},
        {"day 6", VlRad::ForbushFactor(6.0), 0.915, 0.0},
        {"day 8 ends the table", VlRad::ForbushFactor(8.0), 0.949, 0.0},
        {"the tail starts without a jump", VlRad::ForbushFactor(8.0 + 1e-9), 0.949, 1e-9},
        {"day 30", VlRad::ForbushFactor(30.0), 0.9987, 0.00005},
        {"far later", VlRad::ForbushFactor(std::numeric_limits<double>::infinity()), 1.0, 0.0},
    });
}

// Dose scales with the square of the distance ratio: 10 x (100/1000)^2 = 0.1. The distance
// function inverts this, 100 x sqrt(10 / 0.1) = 1000. A berm multiplies the dose by
// exp(-thickness/60), so the same target is met closer in.
TEST(VlRadTest, ReactorDoseFallsWithDistanceSquaredAndTheBerm)
{
    ExpectNumberCases({
        {"ten times the distance", VlRad::ReactorDoseAtDistance(10.0, 100.0, 1000.0, 0.0), 0.1, 1e-12},
        {"twice the distance", VlRad::ReactorDoseAtDistance(8.0, 100.0, 200.0, 0.0), 2.0, 1e-12},
        {"distance for a target of 0.1", VlRad::ReactorDistanceForDose(10.0, 100.0, 0.1, 0.0), 1000.0, 1e-6},
        {"berm transmission", VlRad::BermTransmission(60.0), std::exp(-1.0), 1e-15},
    });
    EXPECT_LT(VlRad::ReactorDoseAtDistance(10.0, 100.0, 500.0, 100.0),
              0.5 * VlRad::ReactorDoseAtDistance(10.0, 100.0, 500.0, 0.0));
    EXPECT_LT(VlRad::ReactorDistanceForDose(10.0, 100.0, 0.1, 100.0), 1000.0);
}

// The cover is a box around a cylinder 4 m across and 8 m long. Cover is added on both sides and
// both ends but only once in height: 7.2 x 11.2 x 5.6 = 451.58 m3. Subtracting the cylinder, 32
// pi, leaves 351.05.
TEST(VlRadTest, RegolithCoverOfALyingCylinder)
{
    ExpectNumberCases({
        {"box", VlRad::CoverBoxVolume_M3(4.0, 8.0, 1.6), 451.58, 0.005},
        {"box less the habitat", VlRad::CoverRegolithVolume_M3(4.0, 8.0, 1.6), 351.05, 0.005},
        {"mass at 1.2 t/m3", VlRad::CoverRegolithMass_t(4.0, 8.0, 1.6, 1.2), 421.26, 0.005},
        {"no cover leaves the box around the cylinder", VlRad::CoverRegolithVolume_M3(4.0, 8.0, 0.0),
         128.0 - 32.0 * 3.141592653589793, 1e-12},
    });
}
} // namespace
