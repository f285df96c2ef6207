#pragma once

// Excess dose rate of a solar proton storm above the base rate: a quadratic rise from the onset to
// the peak, then an exponential decay. Times are hours on the caller's clock.
struct FVlStormProfile
{
    double OnsetHours = 0.0;
    double PeakHours = 10.0; // always later than OnsetHours
    double PeakRate_mSvPerHour = 30.0 / 13.0;
    double DecayHours = 14.0; // e-folding time after the peak

    // The reference storm of 1989: 40 mSv of excess dose in all.
    FVlStormProfile() = default;

    // A rise shorter than 0.01 h is taken as 0.01 h so the rise never divides by zero. The decay is
    // set so the rate has fallen to 10 % of the peak HoursToTenPercent after it.
    FVlStormProfile(double InOnsetHours, double RiseHours, double InPeakRate_mSvPerHour, double HoursToTenPercent);

    // The shape of the September 2017 storm measured on the surface, scaled to a base dose rate: with
    // 0.64 mSv/day the peak excess is 0.052 mSv/h, 1.95 times the base rate.
    static FVlStormProfile FromBaseRate(double BaseRate_mSvPerDay);

    // Excess rate in mSv/h; 0 up to the onset.
    double RateAt(double Hours) const;

    // Excess dose in mSv from the onset until Hours: the exact integral of RateAt.
    double DoseUntil(double Hours) const;

    // The full excess until the crew reaches the shelter, then ShelterFactor of what the storm adds
    // until UntilHours.
    double DoseWithShelter(double ShelterAtHours, double UntilHours, double ShelterFactor) const;
};
