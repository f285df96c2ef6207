#pragma once

// The mission's own calendar for one launch date: light delay and Earth-Mars distance per day after
// launch, the solar conjunction with its communication blackout, the return window and the list of
// milestones. Day numbers are days after launch (launch is day 0).
//
// Two modes: the ephemeris mode takes the delay from the ephemerides and searches the conjunction in
// them; the nominal mode follows a fixed ten-knot delay curve with the conjunction on day 485.

#include <string>
#include <vector>

struct FVlMilestone
{
    std::string Label;
    double Day = 0.0; // days after launch
};

struct FVlMissionTimeline
{
    static constexpr double NominalConjunctionDay = 485.0;
    static constexpr double BlackoutHalfWidthDays = 7.0;
    // Start of sol 417, the return window when none can be searched.
    static constexpr double DefaultReturnWindowDay = 712.43636;

    double LaunchJD = 0.0;
    bool bUseEphemerides = true;
    double ConjunctionDay = NominalConjunctionDay;

    // Fills the record for a launch date; in ephemeris mode this runs the conjunction search (about
    // 500 elongation evaluations).
    void Init(double InLaunchJD, bool bInUseEphemerides);

    double OneWayLightDelaySeconds(double Day) const;
    // The delay times the speed of light, in either mode.
    double EarthMarsDistanceKm(double Day) const;
    // True within seven days of the conjunction, both ends included.
    bool IsConjunctionBlackout(double Day) const;
    // First quarter-day more than 60 days after the conjunction with Mars leading the Earth by at most
    // 75 degrees; the start of sol 417 in nominal mode or when the search leaves the ephemeris table.
    double ReturnWindowDay() const;
    // The eleven milestones in story order (not sorted by day: the conjunction may move).
    std::vector<FVlMilestone> BuildMilestones() const;
};

namespace VlOrbit
{
// One-way delay on the fixed curve: a cubic Hermite spline through ten knots from 450 s at launch to
// 690 s on day 990, flat outside them (a NaN day gives 450 s).
double NominalOneWayDelaySeconds(double Day);

// Date of the smallest Sun-Earth-Mars angle: a daily scan over [From, From + SpanDays], then a
// refinement in 0.05-day steps within a day of the best daily sample. Ties keep the earliest date.
double FindConjunctionJD(double FromJD, double SpanDays);
} // namespace VlOrbit
