/*
 * Turns proton events, forecast arrivals and dose series into multipliers of the nominal dose
 * rates. ComputeBaselines runs first: it reduces the measured 2017 storm to a quiet level and a
 * few delays, which the factor functions then take as input. SurfaceDoseFactorAt prefers a
 * measurement and falls back on StormDoseFactor; its result is the SurfaceFactor that
 * OrbitDoseFactor expects, so the surface is computed before the orbit. The one thing kept between
 * calls is the constant storm profile.
 */
#include "Vantorell/Core/VlSpaceWeatherDose.h"

#include <algorithm>
#include <cmath>

#include "Vantorell/Data/VlRealDataSource.h"
#include "Vantorell/Sim/VlRad.h"
#include "Vantorell/Sim/VlStormProfile.h"

namespace
{
// ln 10: an exponential decay falls to 10 % after this many e-folding times.
constexpr double DecayTimesToTenPercent = 2.302585092994046;

// Built on the first call and shared from then on, so the factor functions can ask for it at each
// moment without rebuilding it.
const FVlStormProfile& SurfaceStorm()
{
    static const FVlStormProfile Profile = FVlStormProfile::FromBaseRate(VlSpaceWeatherDose::SurfaceBaseRate_mSvPerDay);
    return Profile;
}

double RiseHours()
{
    return SurfaceStorm().PeakHours - SurfaceStorm().OnsetHours;
}
} // namespace

namespace VlSpaceWeatherDose
{
// The decay constant is an e-folding time: after DecayHours × 2.3026 the excess is exp(-2.3026) =
// 0.1 of its peak. The rise is added because the count starts at the onset.
double ProtonEventHours()
{
    return RiseHours() + SurfaceStorm().DecayHours * DecayTimesToTenPercent;
}

FVlDoseBaselines ComputeBaselines(const FVlDoseBaselines& Previous, const std::vector<FVlSpaceWeatherEvent>& HistoricEvents,
                                  const std::vector<FVlDoseSample>& RawSurface,
                                  const std::vector<FVlDoseSample>& SmoothedSurface)
{
    // Starting from Previous keeps the storm timing when there is no surface series; just the rate
    // figures are reset below.
    FVlDoseBaselines Result = Previous;
    Result.SurfaceBaseline_uGyPerHour = 0.0;
    Result.MeasuredPeakFactor = 1.0;
    Result.MeasuredMinFactor = 1.0;
    if (RawSurface.empty())
    {
        return Result;
    }

    const FVlDoseSample* Peak = &RawSurface.front();
    for (const FVlDoseSample& Sample : RawSurface)
    {
        if (Sample.AbsorbedDose_uGyPerHour > Peak->AbsorbedDose_uGyPerHour)
        {
            Peak = &Sample;
        }
    }

    bool bFoundProtons = false;
    FDateTime Anchor;
    for (const FVlSpaceWeatherEvent& Event : HistoricEvents)
    {
        // Takes the latest proton event strictly before the peak, whatever the order of the
        // events. With starts 30 h and 8 h before the peak, the one at 8 h becomes the anchor.
        if (Event.Kind == EVlSpaceWeatherKind::Protones && Event.StartUtc < Peak->Utc &&
            (!bFoundProtons || Event.StartUtc > Anchor))
        {
            Anchor = Event.StartUtc;
            bFoundProtons = true;
        }
    }
    if (!bFoundProtons)
    {
        Anchor = Peak->Utc - FTimespan::FromHours(QuietFallbackHours);
    }
    Result.StormAnchorUtc = Anchor;

    // The anchor has to be settled first, because it bounds the quiet period the median is taken
    // from.
    const double Baseline = FVlRealDataSource::MedianDoseRate(RawSurface, Anchor);
    Result.SurfaceBaseline_uGyPerHour = Baseline;
    // Written as a negation so that NaN is refused along with zero and negative values; both
    // factors below divide by the baseline. The new anchor is kept, the other delays stay as in
    // Previous.
    if (!(Baseline > 0.0))
    {
        return Result;
    }

    Result.MeasuredPeakFactor = Peak->AbsorbedDose_uGyPerHour / Baseline;
    bool bFoundAfter = false;
    double Lowest = 0.0;
    for (const FVlDoseSample& Sample : SmoothedSurface)
    {
        if (Sample.Utc > Anchor && (!bFoundAfter || Sample.AbsorbedDose_uGyPerHour < Lowest))
        {
            Lowest = Sample.AbsorbedDose_uGyPerHour;
            bFoundAfter = true;
        }
    }
    Result.MeasuredMinFactor = bFoundAfter ? Lowest / Baseline : 1.0;

    // The onset is counted back from the peak by the profile's rise time, which lines the model's
    // peak up with the measured one.
    const FDateTime Onset = Peak->Utc - FTimespan::FromHours(RiseHours());
    Result.SepToStormOnsetHours = (Onset - Anchor).GetTotalHours();

    Result.FirstArrivalUtc = FDateTime();
    Result.StormOnsetToArrivalDays = 0.0;
    for (const FVlSpaceWeatherEvent& Event : HistoricEvents)
    {
        if (Event.Kind == EVlSpaceWeatherKind::ImpactoMarte && Event.StartUtc > Anchor)
        {
            Result.FirstArrivalUtc = Event.StartUtc;
            Result.StormOnsetToArrivalDays = (Event.StartUtc - Onset).GetTotalDays();
            // Stopping at the first match gives the earliest arrival only because the events come
            // sorted by start.
            break;
        }
    }
    return Result;
}

double StormDoseFactor(const std::vector<FVlSpaceWeatherEvent>& Events, const FVlDoseBaselines& Baselines,
                       FDateTime ReplayUtc, bool& bOutProtonEvent)
{
    const FVlStormProfile& Profile = SurfaceStorm();
    const double EventHours = ProtonEventHours();
    double Excess = 0.0;
    double ForbushMinimum = 1.0;
    bOutProtonEvent = false;
    for (const FVlSpaceWeatherEvent& Event : Events)
    {
        if (Event.Kind == EVlSpaceWeatherKind::Protones)
        {
            const double HoursSinceEvent = (ReplayUtc - Event.StartUtc).GetTotalHours();
            const double HoursSinceOnset = HoursSinceEvent - Baselines.SepToStormOnsetHours;
            // The event counts as running from its own start, before the surface dose rises, until
            // the modelled excess has faded to 10 %.
            if (HoursSinceEvent >= 0.0 && HoursSinceOnset <= EventHours)
            {
                bOutProtonEvent = true;
            }
            if (HoursSinceOnset >= 0.0)
            {
                // Overlapping storms do not add up: the largest excess and the deepest decrease
                // win. Excesses of 3.0 and 1.0 with decreases of 0.8 and 0.9 give (1 + 3.0) × 0.8
                // = 3.2.
                Excess = std::max(Excess, Profile.RateAt(Profile.OnsetHours + HoursSinceOnset) * ExcessToFactor);
                ForbushMinimum = std::min(ForbushMinimum, VlRad::ForbushFactor(HoursSinceOnset / 24.0));
            }
        }
        else if (Event.Kind == EVlSpaceWeatherKind::ImpactoMarte)
        {
            // The 2017 decrease began StormOnsetToArrivalDays before its arrival at Mars.
            const double DaysSinceOnset = (ReplayUtc - Event.StartUtc).GetTotalDays() + Baselines.StormOnsetToArrivalDays;
            // With a lag of 2 days, an arrival still 1 day ahead is already 1 day into its
            // decrease.
            if (DaysSinceOnset >= 0.0)
            {
                ForbushMinimum = std::min(ForbushMinimum, VlRad::ForbushFactor(DaysSinceOnset));
            }
        }
    }
    return (1.0 + Excess) * ForbushMinimum;
}

double SurfaceDoseFactorAt(const std::vector<FVlSpaceWeatherEvent>& Events, const FVlDoseBaselines& Baselines,
                           const std::vector<FVlDoseSample>& SurfaceSeries, FDateTime ReplayUtc, bool& bOutMeasured)
{
    bOutMeasured = false;
    if (!(Baselines.SurfaceBaseline_uGyPerHour > 0.0))
    {
        return 1.0;
    }
    const double Measured = FVlRealDataSource::InterpolateDoseRate(SurfaceSeries, ReplayUtc, MaxGapHours);
    if (Measured > 0.0)
    {
        bOutMeasured = true;
        return Measured / Baselines.SurfaceBaseline_uGyPerHour;
    }
    bool bProtonEvent = false;
    return StormDoseFactor(Events, Baselines, ReplayUtc, bProtonEvent);
}

double OrbitExcessScale()
{
    // A surface excess is divided by the transmission to undo the atmosphere, then by the transit
    // rate to express it in nominal orbit doses. The 1e-6 floor prevents a division by zero.
    const double Transmission =
        VlRad::ShieldTransmission(VlRad::AtmosphereColumnGPerCm2(SurfacePressure_Pa, MarsGravity));
    return VlRad::SurfaceDoseRate(1.0) / (std::max(Transmission, 1e-6) * VlRad::TransitDoseRate(1.0));
}

double OrbitDoseFactor(const std::vector<FVlDoseSample>& OrbitSeries, double OrbitBaseline_uGyPerHour,
                       FDateTime ReplayUtc, double SurfaceFactor)
{
    if (OrbitBaseline_uGyPerHour > 0.0)
    {
        const double Measured = FVlRealDataSource::InterpolateDoseRate(OrbitSeries, ReplayUtc, MaxGapHours);
        if (Measured > 0.0)
        {
            return Measured / OrbitBaseline_uGyPerHour;
        }
    }
    // Only the excess is scaled: 0.8 stays 0.8, while 3.0 becomes 1 + 2 × 2.6845 = 6.369.
    if (SurfaceFactor <= 1.0)
    {
        return SurfaceFactor;
    }
    return 1.0 + (SurfaceFactor - 1.0) * OrbitExcessScale();
}
} // namespace VlSpaceWeatherDose
