#pragma once

// Engineering of the radio link between the base on Mars and the Earth: dish gain, beam width and
// pointing loss, free-space loss and noise, the link budget down to the data rate, light time, the
// timing of a send, and how long the Earth stays above the base's horizon.
//
// Frequencies in GHz, dish diameters in m, distances in km, powers in W or dBW. Nothing is clamped:
// a zero or negative argument under a logarithm gives the floating-point infinity or NaN.

// What goes into a link budget.
struct FVlLinkBudgetInput
{
    double TxPower_W = 0.0;
    double TxGain_dBi = 0.0;
    double RxGain_dBi = 0.0;
    double Distance_km = 0.0;
    double Frequency_GHz = 0.0;
    double NoiseTemperature_K = 0.0; // system noise temperature of the receiver
    double PointingError_deg = 0.0;
    double BeamWidth_deg = 0.0;
    double ExtraLoss_dB = 0.0; // added loss, such as space-weather noise
    double Reserve_dB = 0.0;
    double Margin_dB = 0.0;
};

struct FVlLinkBudget
{
    double Eirp_dBW = 0.0;
    double FreeSpaceLoss_dB = 0.0;
    double PointingLoss_dB = 0.0;
    double ReceivedPower_dBW = 0.0;
    double NoiseDensity_dBWPerHz = 0.0;
    double CarrierToNoise_dBHz = 0.0;
    double UsableCarrierToNoise_dBHz = 0.0; // after reserve and margin
    double DataRate_bps = 0.0;              // not floored at 0
};

namespace VlComms
{
// The mission's link: X band, the base's 1 m dish, a 34 m dish on the Earth.
inline constexpr double LinkFrequencyGHz = 8.4;
inline constexpr double BaseDishDiameterM = 1.0;
inline constexpr double BaseDishEfficiency = 0.6;
inline constexpr double EarthDishDiameterM = 34.0;
inline constexpr double EarthDishEfficiency = 0.69;
inline constexpr double EarthNoiseTemperatureK = 25.0;
inline constexpr double LinkReserveDb = 2.0;
inline constexpr double LinkMarginDb = 3.0;

// eta (pi D / lambda)^2 in dBi.
double DishGainDbi(double FrequencyGHz, double DiameterM, double ApertureEfficiency);
// Half-power beam width, 70 lambda / D, degrees.
double BeamWidthDeg(double FrequencyGHz, double DiameterM);
double WavelengthM(double FrequencyGHz);
// 12 dB at one beam width of error; half a beam width costs 3 dB.
double PointingLossDb(double PointingErrorDeg, double BeamWidthDeg);
// True when the pointing loss is strictly above the margin.
bool PointingLossExceeds(double PointingErrorDeg, double BeamWidthDeg, double MarginDb);
double FreeSpaceLossDb(double DistanceKm, double FrequencyGHz);
double NoiseDensityDbwPerHz(double NoiseTemperatureK);
double WattsToDbw(double PowerW);
// One bit per second for every hertz of usable C/N0.
FVlLinkBudget ComputeLinkBudget(const FVlLinkBudgetInput& Input);

double OneWayDelaySeconds(double DistanceKm);
double LightTimeSeconds(double DistanceKm);
double RoundTripDelaySeconds(double DistanceKm);
// Latest send time for a message that must arrive by the target time with a reserve.
double SendTimeSeconds(double TargetSeconds, double OneWayDelaySeconds, double ReserveSeconds);
// How long Mars takes to turn an angle, on the sol's 24.65979 hours.
double RotationHoursForDeg(double Degrees);

// Hours during about one sol from JD (295 samples five minutes apart) with the Earth at or above the
// minimum elevation at the site.
double EarthVisibleHours(double JD, double MinElevationDeg, double LatitudeDeg, double EastLongitudeDeg);
bool IsEarthAboveElevation(double JD, double MinElevationDeg, double LatitudeDeg, double EastLongitudeDeg);
} // namespace VlComms
