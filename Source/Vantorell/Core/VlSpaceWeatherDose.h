#pragma once

// How real space weather turns into dose factors for the crew. The surface factor is the dose
// measured on Mars during the September 2017 storm while the replayed moment is covered by the
// measurements; elsewhere a storm model replays the measured 2017 response around every proton
// event and every forecast arrival at Mars of the loaded window. The orbit factor is a measured
// orbit series where it covers the moment, else the surface factor corrected for the shielding
// of the Martian atmosphere.
//
// Pure functions over the caller's events and series; they keep no state and log nothing.

#include <vector>

#include "Platform/Core/DateTime.h"
#include "Vantorell/Data/VlDoseSample.h"
#include "Vantorell/Data/VlSpaceWeatherEvent.h"

// The quiet level, the extremes and the timing of the measured 2017 storm.
struct FVlDoseBaselines
{
    // Median surface rate before the storm; 0 without a surface series.
    double SurfaceBaseline_uGyPerHour = 0.0;
    // Highest raw surface rate / baseline.
    double MeasuredPeakFactor = 1.0;
    // Lowest smoothed surface rate after the storm's anchor / baseline (the Forbush decrease).
    double MeasuredMinFactor = 1.0;
    // The proton event that started the storm (the last one before the peak), else 12 h before it.
    FDateTime StormAnchorUtc;
    // First forecast arrival at Mars after the anchor; 0 when none.
    FDateTime FirstArrivalUtc;
    // Hours from the anchor to the storm's onset on the surface.
    double SepToStormOnsetHours = 0.0;
    // Days from the onset to the first arrival; 0 when none.
    double StormOnsetToArrivalDays = 0.0;
};

namespace VlSpaceWeatherDose
{
// Largest gap between the two samples around a moment for the series to count as measured there.
inline constexpr double MaxGapHours = 3.0;
// Where no proton event precedes the measured peak, the storm is anchored this long before it.
inline constexpr double QuietFallbackHours = 12.0;
// Surface base rate the 2017 storm profile is scaled to.
inline constexpr double SurfaceBaseRate_mSvPerDay = 0.64;
// An excess in mSv/h as a multiple of the surface base rate per hour (24 / 0.64).
inline constexpr double ExcessToFactor = 37.5;
// Martian atmosphere over the base, for the orbit correction.
inline constexpr double SurfacePressure_Pa = 600.0;
inline constexpr double MarsGravity = 3.71;

// From the storm's onset until its excess has fallen to 10 % of the peak: 42.24 h.
double ProtonEventHours();

// Baselines from the historic events (sorted by start) and the raw and smoothed surface series.
// With an empty series the rate figures reset and the storm timing stays as in Previous.
FVlDoseBaselines ComputeBaselines(const FVlDoseBaselines& Previous, const std::vector<FVlSpaceWeatherEvent>& HistoricEvents,
                                  const std::vector<FVlDoseSample>& RawSurface,
                                  const std::vector<FVlDoseSample>& SmoothedSurface);

// The storm model at a replayed moment: (1 + largest excess) × deepest Forbush decrease over the
// window's proton events and forecast arrivals. bOutProtonEvent tells whether a replayed proton
// event runs then. Walks all events.
double StormDoseFactor(const std::vector<FVlSpaceWeatherEvent>& Events, const FVlDoseBaselines& Baselines,
                       FDateTime ReplayUtc, bool& bOutProtonEvent);

// The measured factor where the surface series covers the moment, else the storm model; 1 without
// a baseline.
double SurfaceDoseFactorAt(const std::vector<FVlSpaceWeatherEvent>& Events, const FVlDoseBaselines& Baselines,
                           const std::vector<FVlDoseSample>& SurfaceSeries, FDateTime ReplayUtc, bool& bOutMeasured);

// How much more of a surface excess reaches an unshielded crew in orbit: 2.6845.
double OrbitExcessScale();

// The measured orbit factor where the orbit series covers the moment; else a decrease as on the
// surface and an excess scaled up by OrbitExcessScale.
double OrbitDoseFactor(const std::vector<FVlDoseSample>& OrbitSeries, double OrbitBaseline_uGyPerHour,
                       FDateTime ReplayUtc, double SurfaceFactor);
} // namespace VlSpaceWeatherDose
