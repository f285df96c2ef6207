/*
 * Checks the radio link between Mars and Earth: antenna figures, the link budget built from them,
 * signal delays, and the hours in which Earth is above the horizon. MissionLink supplies one
 * reference budget input, and the budget tests change single fields of a copy so that a change in
 * data rate has one cause. The visibility tests take their date from VlOrbit and compare the
 * yes-or-no answer with the sky position it is meant to follow.
 */
#include "Vantorell/Sim/VlComms.h"

#include "Vantorell/Sim/VlOrbit.h"
#include "Vantorell/Sim/VlSky.h"
#include "NumberCases.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Beam width follows 70 * wavelength / diameter: 70 * 0.03569 m / 1 m = 2.498 degrees. Pointing
// loss is 12 * (error / beam width) squared, so half a beam width costs 12 * 0.25 = 3 dB whatever
// the dish, which is why that row can be held to 1e-9.
TEST(VlCommsAntenna, DishPathAndNoiseFigures)
{
    const double BeamWidth = VlComms::BeamWidthDeg(8.4, 1.0);
    ExpectNumberCases({
        {"X-band wavelength, cm", VlComms::WavelengthM(8.4) * 100.0, 3.57, 0.01},
        {"beam width of the base's dish", BeamWidth, 2.4983, 1e-4},
        {"one degree off", VlComms::PointingLossDb(1.0, BeamWidth), 1.92, 0.05},
        {"one and a half degrees off", VlComms::PointingLossDb(1.5, BeamWidth), 4.33, 0.05},
        {"half a beam width off", VlComms::PointingLossDb(BeamWidth / 2.0, BeamWidth), 3.0, 1e-9},
        {"base dish gain", VlComms::DishGainDbi(8.4, 1.0, 0.6), 36.67, 0.01},
        {"34 m dish gain", VlComms::DishGainDbi(8.4, 34.0, 0.69), 67.91, 0.01},
        {"free-space loss at 2.35e8 km", VlComms::FreeSpaceLossDb(2.35e8, 8.4), 278.4, 0.1},
        {"100 W", VlComms::WattsToDbw(100.0), 20.0, 1e-12},
        {"noise density at 25 K", VlComms::NoiseDensityDbwPerHz(25.0), -214.6, 0.1},
    });
}

TEST(VlCommsAntenna, PointingLossAgainstAThreeDbMargin)
{
    const double BeamWidth = VlComms::BeamWidthDeg(8.4, 1.0);
    EXPECT_FALSE(VlComms::PointingLossExceeds(1.0, BeamWidth, 3.0));
    EXPECT_TRUE(VlComms::PointingLossExceeds(1.5, BeamWidth, 3.0));
    // Exactly at the margin does not exceed it.
    EXPECT_FALSE(VlComms::PointingLossExceeds(1.0, 2.0, 3.0));
}

// The gains are rounded figures for the 1 m and 34 m dishes, and pointing error and extra loss
// start at 0, so a test that sets one of them measures that loss alone.
FVlLinkBudgetInput MissionLink()
{
    FVlLinkBudgetInput Input;
    Input.TxPower_W = 100.0;
    Input.TxGain_dBi = 36.7;
    Input.RxGain_dBi = 68.0;
    Input.Distance_km = 2.35e8;
    Input.Frequency_GHz = 8.4;
    Input.NoiseTemperature_K = 25.0;
    Input.PointingError_deg = 0.0;
    Input.BeamWidth_deg = 2.5;
    Input.ExtraLoss_dB = 0.0;
    Input.Reserve_dB = 2.0;
    Input.Margin_dB = 3.0;
    return Input;
}

// The budget is a running sum in decibels. 100 W is 20 dBW, plus 36.7 gives 56.7; less 278.36 of
// path loss and plus 68.0 gives -153.66; less the noise density of -214.62 gives 60.96; less 2 of
// reserve and 3 of margin leaves 55.96. Ten to the 5.596 is about 394.7 kbit/s.
TEST(VlCommsBudget, HundredWattsAtCaptureDistance)
{
    const FVlLinkBudget Budget = VlComms::ComputeLinkBudget(MissionLink());
    EXPECT_NEAR(Budget.Eirp_dBW, 56.7, 1e-9);
    EXPECT_NEAR(Budget.ReceivedPower_dBW, -153.7, 0.2);
    EXPECT_NEAR(Budget.CarrierToNoise_dBHz, 60.9, 0.2);
    EXPECT_NEAR(Budget.UsableCarrierToNoise_dBHz, 55.9, 0.2);
    EXPECT_NEAR(Budget.DataRate_bps / 1000.0, 390.0, 12.0);
    // The check above accepts the rounded 390; this one pins the model's own figure, so a small
    // drift in a constant shows.
    EXPECT_NEAR(Budget.DataRate_bps / 1000.0, 394.7, 0.5);
    EXPECT_EQ(Budget.PointingLoss_dB, 0.0);
}

// The computed gains, 36.67 and 67.91, are together 0.12 dB below the rounded ones, which lowers
// the rate by about 2.6 %.
TEST(VlCommsBudget, ComputedGainsGiveTheSameRate)
{
    FVlLinkBudgetInput Input = MissionLink();
    Input.TxGain_dBi = VlComms::DishGainDbi(8.4, 1.0, 0.6);
    Input.RxGain_dBi = VlComms::DishGainDbi(8.4, 34.0, 0.69);
    EXPECT_NEAR(VlComms::ComputeLinkBudget(Input).DataRate_bps / 1000.0, 390.0, 12.0);
    EXPECT_NEAR(VlComms::ComputeLinkBudget(Input).DataRate_bps / 1000.0, 384.3, 0.5);
}

TEST(VlCommsBudget, PointingErrorDistanceAndNoiseCutTheRate)
{
    // Cases are judged as fractions of this rate, so they test how each loss scales and not the
    // absolute budget.
    const double Reference = VlComms::ComputeLinkBudget(MissionLink()).DataRate_bps;
    struct FCase
    {
        const char* Why;
        FVlLinkBudgetInput Input;
        double MaxFraction;
    };
    FVlLinkBudgetInput OffPointed = MissionLink();
    OffPointed.PointingError_deg = 1.0;
    FVlLinkBudgetInput Far = MissionLink();
    Far.Distance_km = 4.01e8;
    FVlLinkBudgetInput Noisy = MissionLink();
    Noisy.ExtraLoss_dB = 3.0;
    const FCase Cases[] = {
        {"one degree of pointing error", OffPointed, 0.7},
        {"Mars near its farthest", Far, 0.4},
        {"3 dB of space-weather noise halves it", Noisy, 0.51},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_LT(VlComms::ComputeLinkBudget(Case.Input).DataRate_bps, Case.MaxFraction * Reference) << Case.Why;
    }
    // One degree in a 2.5 degree beam costs 1.92 dB, a factor of 0.64. Distance acts by its
    // square: (2.35 / 4.01) squared is 0.34.
    EXPECT_NEAR(VlComms::ComputeLinkBudget(OffPointed).DataRate_bps / Reference, 0.64, 0.01);
    EXPECT_NEAR(VlComms::ComputeLinkBudget(Far).DataRate_bps / Reference, 0.34, 0.01);
}

TEST(VlCommsTiming, DelaysAndSendTimes)
{
    EXPECT_NEAR(VlComms::OneWayDelaySeconds(2.35e8), 783.0, 1.5);
    EXPECT_EQ(VlComms::LightTimeSeconds(2.35e8), VlComms::OneWayDelaySeconds(2.35e8));
    EXPECT_NEAR(VlComms::RoundTripDelaySeconds(2.35e8), 1566.0, 3.0);
    EXPECT_NEAR(VlComms::RoundTripDelaySeconds(2.35e8), 2.0 * VlComms::OneWayDelaySeconds(2.35e8), 1e-9);
    // Arrive by 14:00 with 16 minutes of delay and 10 of reserve: send by 13:34.
    EXPECT_EQ(VlComms::SendTimeSeconds(50400.0, 960.0, 600.0), 48840.0);
    EXPECT_NEAR(VlComms::RotationHoursForDeg(30.0), 2.05, 0.05);
    EXPECT_NEAR(1.0 / VlComms::RotationHoursForDeg(1.0), 14.6, 0.05);
    // A full turn is one sol in Earth hours, so 30 degrees take a twelfth of it, 2.05 hours.
    EXPECT_NEAR(VlComms::RotationHoursForDeg(360.0), 24.65979, 1e-9);
}

TEST(VlCommsEarthVisibility, EarthIsUpForPartOfTheSol)
{
    const double JD = VlOrbit::JulianDate(2029, 10, 1, 0.0);
    const double Hours = VlComms::EarthVisibleHours(JD, 5.0, 54.1473, 212.1051);
    EXPECT_GT(Hours, 0.0);
    EXPECT_LT(Hours, 24.0);
    // Counted in five-minute samples.
    EXPECT_DOUBLE_EQ(Hours * 12.0, std::round(Hours * 12.0));
    // No elevation reaches 91 degrees and none falls below -90, so these two thresholds give the
    // empty and the full count. The full count is 295 samples because 24.65979 hours hold 295.9
    // five-minute steps and the part step is dropped.
    EXPECT_EQ(VlComms::EarthVisibleHours(JD, 91.0, 54.1473, 212.1051), 0.0);
    EXPECT_NEAR(VlComms::EarthVisibleHours(JD, -91.0, 54.1473, 212.1051), 295.0 / 12.0, 1e-12);
}

// Samples one day hour by hour, so both answers can be compared with the computed elevation. The
// threshold itself counts as above.
TEST(VlCommsEarthVisibility, AboveElevationAgreesWithTheSkyPosition)
{
    const double JD = VlOrbit::JulianDate(2029, 10, 1, 0.0);
    for (int Hour = 0; Hour < 25; ++Hour)
    {
        const double SampleJD = JD + Hour / 24.0;
        const bool Above = VlComms::IsEarthAboveElevation(SampleJD, 5.0, 54.1473, 212.1051);
        EXPECT_EQ(Above, VlOrbit::EarthSkyPosition(SampleJD, 54.1473, 212.1051).ElevationDeg >= 5.0);
    }
}
} // namespace
