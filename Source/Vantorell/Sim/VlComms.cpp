/*
 * Works out radio link budgets, signal delays and how long Earth stays above a given elevation.
 * ComputeLinkBudget chains the decibel helpers from transmitter to data rate, but takes antenna
 * gains and beam width from its input, so a caller must obtain them first, for instance from
 * DishGainDbi and BeamWidthDeg. EarthVisibleHours samples IsEarthAboveElevation over time, which
 * relies on VlOrbit for Earth's place in the sky.
 */
#include "Vantorell/Sim/VlComms.h"

#include "Vantorell/Sim/VlOrbit.h"
#include "Vantorell/Sim/VlSky.h"

#include <cmath>

namespace
{
constexpr double SpeedOfLightMPerNs = 0.299792458; // wavelength in m = this / frequency in GHz
constexpr double GainFactorPerGHzM = 10.47922510975841; // pi / 0.299792458
constexpr double BeamWidthFactorDegGHzM = 20.98547206;  // 70 degrees x 0.299792458
constexpr double FreeSpaceLossConstantDb = 92.45;     // for km and GHz
constexpr double BoltzmannJPerK = 1.380649e-23;
constexpr double PointingLossAtOneBeamWidthDb = 12.0;
constexpr double RotationHoursPerDeg = 0.06849941666666667; // 24.65979 / 360
// Twice the light time for one km, 2 / 299792.458, so the round trip needs no further doubling.
constexpr double RoundTripSecondsPerKm = 6.671281903963041e-6;

// About one sol of five-minute samples.
constexpr int EarthVisibilitySamples = 295;
constexpr double EarthVisibilitySamplesPerDay = 288.0;
constexpr double EarthVisibilitySamplesPerHour = 12.0;
} // namespace

namespace VlComms
{
double DishGainDbi(double FrequencyGHz, double DiameterM, double ApertureEfficiency)
{
    // This is pi x diameter / wavelength, squared below because gain grows with dish area. At 8.4
    // GHz, 1 m and efficiency 0.55 the ratio is about 88 and the gain about 36.3 dBi.
    const double Ratio = GainFactorPerGHzM * FrequencyGHz * DiameterM;
    return 10.0 * std::log10(ApertureEfficiency * Ratio * Ratio);
}

double BeamWidthDeg(double FrequencyGHz, double DiameterM)
{
    return BeamWidthFactorDegGHzM / (FrequencyGHz * DiameterM);
}

double WavelengthM(double FrequencyGHz)
{
    return SpeedOfLightMPerNs / FrequencyGHz;
}

double PointingLossDb(double PointingErrorDeg, double BeamWidthDeg)
{
    const double Ratio = PointingErrorDeg / BeamWidthDeg;
    // The loss is quadratic in the error, so its sign does not matter: half a beam width costs 3
    // dB, a full one 12 dB.
    return PointingLossAtOneBeamWidthDb * Ratio * Ratio;
}

bool PointingLossExceeds(double PointingErrorDeg, double BeamWidthDeg, double MarginDb)
{
    // Strict comparison: a loss exactly equal to the margin does not count as exceeding it.
    return MarginDb < PointingLossDb(PointingErrorDeg, BeamWidthDeg);
}

double FreeSpaceLossDb(double DistanceKm, double FrequencyGHz)
{
    // Doubling either the distance or the frequency adds about 6 dB; a zero in either gives minus
    // infinity.
    return 20.0 * (std::log10(DistanceKm) + std::log10(FrequencyGHz)) + FreeSpaceLossConstantDb;
}

double NoiseDensityDbwPerHz(double NoiseTemperatureK)
{
    return 10.0 * std::log10(BoltzmannJPerK * NoiseTemperatureK);
}

double WattsToDbw(double PowerW)
{
    return 10.0 * std::log10(PowerW);
}

FVlLinkBudget ComputeLinkBudget(const FVlLinkBudgetInput& Input)
{
    FVlLinkBudget Budget;
    Budget.Eirp_dBW = WattsToDbw(Input.TxPower_W) + Input.TxGain_dBi;
    Budget.FreeSpaceLoss_dB = FreeSpaceLossDb(Input.Distance_km, Input.Frequency_GHz);
    Budget.PointingLoss_dB = PointingLossDb(Input.PointingError_deg, Input.BeamWidth_deg);
    Budget.ReceivedPower_dBW =
        Budget.Eirp_dBW + Input.RxGain_dBi - Budget.FreeSpaceLoss_dB - Budget.PointingLoss_dB - Input.ExtraLoss_dB;
    Budget.NoiseDensity_dBWPerHz = NoiseDensityDbwPerHz(Input.NoiseTemperature_K);
    Budget.CarrierToNoise_dBHz = Budget.ReceivedPower_dBW - Budget.NoiseDensity_dBWPerHz;
    // Reserve and margin lower only the usable ratio and the rate; CarrierToNoise_dBHz stays free
    // of them.
    Budget.UsableCarrierToNoise_dBHz = Budget.CarrierToNoise_dBHz - Input.Reserve_dB - Input.Margin_dB;
    // Undoes the decibel scale: 40 dBHz gives 10000 bit/s, and each 10 dB lost cuts the rate
    // tenfold.
    Budget.DataRate_bps = std::pow(10.0, Budget.UsableCarrierToNoise_dBHz / 10.0);
    return Budget;
}

double OneWayDelaySeconds(double DistanceKm)
{
    return DistanceKm * VlOrbit::LightSecondsPerKm;
}

double LightTimeSeconds(double DistanceKm)
{
    return DistanceKm * VlOrbit::LightSecondsPerKm;
}

double RoundTripDelaySeconds(double DistanceKm)
{
    return DistanceKm * RoundTripSecondsPerKm;
}

double SendTimeSeconds(double TargetSeconds, double OneWayDelaySeconds, double ReserveSeconds)
{
    return TargetSeconds - OneWayDelaySeconds - ReserveSeconds;
}

double RotationHoursForDeg(double Degrees)
{
    return Degrees * RotationHoursPerDeg;
}

double EarthVisibleHours(double JD, double MinElevationDeg, double LatitudeDeg, double EastLongitudeDeg)
{
    int VisibleSamples = 0;
    for (int Sample = 0; Sample < EarthVisibilitySamples; ++Sample)
    {
        // The divisor is a double, so the sample index is not cut to whole days; consecutive
        // samples lie five minutes apart.
        const double SampleJD = JD + Sample / EarthVisibilitySamplesPerDay;
        if (IsEarthAboveElevation(SampleJD, MinElevationDeg, LatitudeDeg, EastLongitudeDeg))
        {
            ++VisibleSamples;
        }
    }
    // Each visible sample counts as a twelfth of an hour, and separate passes are added together.
    // If all 295 are visible the result is about 24.58 hours, the most this can return.
    return VisibleSamples / EarthVisibilitySamplesPerHour;
}

bool IsEarthAboveElevation(double JD, double MinElevationDeg, double LatitudeDeg, double EastLongitudeDeg)
{
    return VlOrbit::EarthSkyPosition(JD, LatitudeDeg, EastLongitudeDeg).ElevationDeg >= MinElevationDeg;
}
} // namespace VlComms
