/*
 * Answers questions about a day after launch by one of two routes: the ephemerides at LaunchJD +
 * Day, or a fixed delay curve. Init chooses the route and stores the conjunction day, which the
 * blackout test, the return window search and the milestones then read, so it has to run before
 * them. Distance is derived from the delay, so the two cannot disagree. The searches sample at
 * fixed steps, and their results are only as fine as those steps.
 */
#include "Vantorell/Sim/VlMissionTimeline.h"

#include "Vantorell/Sim/VlEphemerisTable.h"
#include "Vantorell/Sim/VlOrbit.h"

#include <cmath>

namespace
{
constexpr double SpeedOfLightKmPerS = 299792.458;

// The conjunction is searched from 250 days after launch over 450 days.
constexpr double ConjunctionSearchStartDay = 250.0;
constexpr double ConjunctionSearchSpanDays = 450.0;

// The return window opens when Mars leads the Earth by no more than this, well after conjunction.
constexpr double ReturnWindowMaxLeadDeg = 75.0;
constexpr double ReturnWindowMinDaysAfterConjunction = 60.0;
constexpr double ReturnWindowSearchSpanDays = 330.0;
constexpr double ReturnWindowStepDays = 0.25;

constexpr int NominalKnotCount = 10;
constexpr double NominalKnotDay[NominalKnotCount] = {0, 210, 285, 370, 470, 485, 500, 713, 780, 990};
constexpr double NominalKnotDelaySeconds[NominalKnotCount] = {450, 783, 950, 1110, 1260, 1265, 1262, 685, 370, 690};

// Slope in seconds per day of the line through the two neighbouring knots. Knot 1 gives (950 -
// 450) / (285 - 0) = 1.754; at either end the missing neighbour is replaced by the knot itself,
// which leaves a one-sided slope.
double NominalKnotTangent(int Knot)
{
    const int Before = Knot > 0 ? Knot - 1 : 0;
    const int After = Knot < NominalKnotCount - 1 ? Knot + 1 : NominalKnotCount - 1;
    return (NominalKnotDelaySeconds[After] - NominalKnotDelaySeconds[Before]) /
           (NominalKnotDay[After] - NominalKnotDay[Before]);
}
} // namespace

namespace VlOrbit
{
double NominalOneWayDelaySeconds(double Day)
{
    if (!(Day > NominalKnotDay[0]))
    {
        return NominalKnotDelaySeconds[0];
    }
    if (Day >= NominalKnotDay[NominalKnotCount - 1])
    {
        return NominalKnotDelaySeconds[NominalKnotCount - 1];
    }
    int Segment = 0;
    // The bound keeps Segment + 1 inside the arrays. A day exactly on an inner knot stays in the
    // segment before it, where T is 1 and the curve returns that knot's delay.
    while (Segment < NominalKnotCount - 2 && Day > NominalKnotDay[Segment + 1])
    {
        ++Segment;
    }
    const double H = NominalKnotDay[Segment + 1] - NominalKnotDay[Segment];
    const double T = (Day - NominalKnotDay[Segment]) / H;
    const double T2 = T * T;
    const double T3 = T2 * T;
    // The tangents are per day while T runs from 0 to 1, so both are scaled by H. Day 247.5 lies
    // midway between 783 s and 950 s and gives about 863.8 s.
    return (2 * T3 - 3 * T2 + 1) * NominalKnotDelaySeconds[Segment] + (T3 - 2 * T2 + T) * H * NominalKnotTangent(Segment) +
           (-2 * T3 + 3 * T2) * NominalKnotDelaySeconds[Segment + 1] + (T3 - T2) * H * NominalKnotTangent(Segment + 1);
}

double FindConjunctionJD(double FromJD, double SpanDays)
{
    double BestJD = FromJD;
    double BestElongation = MarsElongationFromEarthDeg(FromJD);
    for (int Day = 1; Day <= SpanDays; ++Day)
    {
        const double JD = FromJD + Day;
        const double Elongation = MarsElongationFromEarthDeg(JD);
        if (Elongation < BestElongation)
        {
            BestJD = JD;
            BestElongation = Elongation;
        }
    }

    // Forty offsets from -1 by 0.05: the accumulated sum passes 1 just before reaching it, so +1
    // itself is never sampled.
    const double DailyBestJD = BestJD;
    for (double Offset = -1.0; Offset <= 1.0; Offset += 0.05)
    {
        // Offsets count from the fixed daily best, since BestJD moves during this loop. If the
        // best daily sample is an end of the span, the result can lie up to a day outside it.
        const double JD = DailyBestJD + Offset;
        const double Elongation = MarsElongationFromEarthDeg(JD);
        if (Elongation < BestElongation)
        {
            BestJD = JD;
            BestElongation = Elongation;
        }
    }
    return BestJD;
}
} // namespace VlOrbit

void FVlMissionTimeline::Init(double InLaunchJD, bool bInUseEphemerides)
{
    LaunchJD = InLaunchJD;
    bUseEphemerides = bInUseEphemerides;
    // Set in both modes, so a second Init in nominal mode drops a day searched earlier.
    ConjunctionDay = NominalConjunctionDay;
    if (bUseEphemerides)
    {
        ConjunctionDay = VlOrbit::FindConjunctionJD(LaunchJD + ConjunctionSearchStartDay, ConjunctionSearchSpanDays) - LaunchJD;
    }
}

double FVlMissionTimeline::OneWayLightDelaySeconds(double Day) const
{
    if (bUseEphemerides)
    {
        return VlOrbit::OneWayLightTimeSeconds(LaunchJD + Day);
    }
    return VlOrbit::NominalOneWayDelaySeconds(Day);
}

double FVlMissionTimeline::EarthMarsDistanceKm(double Day) const
{
    return OneWayLightDelaySeconds(Day) * SpeedOfLightKmPerS;
}

bool FVlMissionTimeline::IsConjunctionBlackout(double Day) const
{
    return std::fabs(Day - ConjunctionDay) <= BlackoutHalfWidthDays;
}

double FVlMissionTimeline::ReturnWindowDay() const
{
    if (!bUseEphemerides)
    {
        return DefaultReturnWindowDay;
    }
    const double ConjunctionJD = LaunchJD + ConjunctionDay;
    // Both ends are checked before the loop because the dates it asks the table for lie between
    // them.
    if (!FVlEphemerisTable::IsInValidRange(ConjunctionJD) ||
        !FVlEphemerisTable::IsInValidRange(ConjunctionJD + ReturnWindowSearchSpanDays))
    {
        return DefaultReturnWindowDay;
    }
    const FVlEphemerisTable& Table = FVlEphemerisTable::Get();
    for (double Day = ConjunctionDay; Day < ConjunctionDay + ReturnWindowSearchSpanDays; Day += ReturnWindowStepDays)
    {
        // The day test comes first and spares the table lookups of the first 60 days. For a
        // conjunction on day 485 the candidates run from 545.25 to 814.75.
        if (Day > ConjunctionDay + ReturnWindowMinDaysAfterConjunction &&
            Table.MarsLeadDeg(LaunchJD + Day) <= ReturnWindowMaxLeadDeg)
        {
            return Day;
        }
    }
    return DefaultReturnWindowDay;
}

std::vector<FVlMilestone> FVlMissionTimeline::BuildMilestones() const
{
    // Only the conjunction entry depends on Init. The return window entry is the fixed start of
    // sol 417, so it can differ from ReturnWindowDay in ephemeris mode.
    return {
        {"L (lanzamiento)", 0.0},
        {"L+25 despega el Convoy B", 25.0},
        {"L+210 captura en orbita de Marte", 210.0},
        {"Orbita+3 DAZOZEV aterriza", 213.0},
        {"Orbita+10 antena y primera llamada", 220.0},
        {"Orbita+48 tormenta solar", 258.0},
        {"Orbita+75 ZODEZEROV aterriza (sol 1)", 285.0},
        {"Sol 85 llega el Convoy B", VlOrbit::MissionDayFromSol(85)},
        {"Conjuncion solar (sol ~195)", ConjunctionDay},
        {"Sol 417 ventana de regreso", VlOrbit::MissionDayFromSol(417)},
        {"Sol 686 llega la Tripulacion 2", VlOrbit::MissionDayFromSol(686)},
    };
}
