/*
 * Describes a storm's excess dose rate by four numbers and integrates it in closed form. RateAt
 * evaluates the curve, DoseUntil gives the area under it up to a time, and DoseWithShelter
 * combines two such areas, so a change to the curve in RateAt needs the matching change in
 * DoseUntil.
 */
#include "Vantorell/Sim/VlStormProfile.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double MinRiseHours = 0.01;
constexpr double InverseLn10 = 0.43429448190325176;

// Peak excess of the September 2017 storm per unit of base rate (mSv/h per mSv/day).
constexpr double Sep2017PeakPerBaseRate = 0.08125;
constexpr double Sep2017PeakHours = 10.0;
constexpr double Sep2017DecayHours = 14.0;
} // namespace

// Multiplying by 1 / ln 10 solves exp(-t / DecayHours) = 0.1 for the decay time: 23 h to ten
// percent gives an e-folding time of about 10 h.
FVlStormProfile::FVlStormProfile(double InOnsetHours, double RiseHours, double InPeakRate_mSvPerHour,
                                 double HoursToTenPercent)
    : OnsetHours(InOnsetHours)
    , PeakHours(InOnsetHours + std::max(RiseHours, MinRiseHours))
    , PeakRate_mSvPerHour(InPeakRate_mSvPerHour)
    , DecayHours(HoursToTenPercent * InverseLn10)
{
}

FVlStormProfile FVlStormProfile::FromBaseRate(double BaseRate_mSvPerDay)
{
    FVlStormProfile Profile;
    Profile.OnsetHours = 0.0;
    Profile.PeakHours = Sep2017PeakHours;
    Profile.PeakRate_mSvPerHour = BaseRate_mSvPerDay * Sep2017PeakPerBaseRate;
    Profile.DecayHours = Sep2017DecayHours;
    return Profile;
}

double FVlStormProfile::RateAt(double Hours) const
{
    if (Hours <= OnsetHours)
    {
        return 0.0;
    }
    if (Hours < PeakHours)
    {
        const double U = (Hours - OnsetHours) / (PeakHours - OnsetHours);
        return PeakRate_mSvPerHour * (U * U);
    }
    return PeakRate_mSvPerHour * std::exp((PeakHours - Hours) / DecayHours);
}

double FVlStormProfile::DoseUntil(double Hours) const
{
    if (Hours <= OnsetHours)
    {
        return 0.0;
    }
    const double RiseDose = (PeakHours - OnsetHours) * PeakRate_mSvPerHour;
    if (Hours < PeakHours)
    {
        const double U = (Hours - OnsetHours) / (PeakHours - OnsetHours);
        return RiseDose * (U * U * U) / 3.0;
    }
    // A quadratic rise covers a third of its bounding box, and the tail approaches DecayHours
    // times the peak rate. The default storm tends to 7.69 + 32.31 = 40 mSv.
    return RiseDose / 3.0 + DecayHours * PeakRate_mSvPerHour * (1.0 - std::exp((PeakHours - Hours) / DecayHours));
}

double FVlStormProfile::DoseWithShelter(double ShelterAtHours, double UntilHours, double ShelterFactor) const
{
    const double DoseBeforeShelter = DoseUntil(ShelterAtHours);
    // Doses are cumulative, so the difference is what arrives after sheltering: 10 mSv before, 40
    // in all and a factor of 0.25 give 17.5.
    return DoseBeforeShelter + (DoseUntil(UntilHours) - DoseBeforeShelter) * ShelterFactor;
}
