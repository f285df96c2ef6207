#include "Vantorell/Sim/VlLaunchEvaluation.h"

#include "Vantorell/Sim/VlMissionTimeline.h"
#include "Vantorell/Sim/VlOrbit.h"

#include <cmath>
#include <cstdint>

namespace
{
constexpr double CaptureDay = 210.0;
constexpr double FirstCallDay = 220.0;
constexpr double DaysBeforeConjunction = 14.0;
// The launch search looks for the conjunction from 300 days after launch over 400 days.
constexpr double ConjunctionSearchStartDay = 300.0;
constexpr double ConjunctionSearchSpanDays = 400.0;

// The story's reference: 783 s of delay at capture, conjunction on day 485.
constexpr double ReferenceCaptureDelaySeconds = 783.0;
constexpr double ReferenceConjunctionDay = 485.0;
constexpr double MaxCaptureDelayOffsetSeconds = 80.0;
constexpr double UnscoredScore = 1e9;
// No launch search spans more than two centuries of daily dates.
constexpr int64_t MaxSearchedDays = 73050;
} // namespace

namespace VlOrbit
{
FVlLaunchEvaluation EvaluateLaunchDate(double LaunchJD)
{
    FVlLaunchEvaluation Result;
    Result.LaunchJD = LaunchJD;
    Result.DelayAtCaptureSeconds = OneWayLightTimeSeconds(LaunchJD + CaptureDay);
    Result.DelayAtFirstCallSeconds = OneWayLightTimeSeconds(LaunchJD + FirstCallDay);
    Result.ConjunctionDay =
        FindConjunctionJD(LaunchJD + ConjunctionSearchStartDay, ConjunctionSearchSpanDays) - LaunchJD;
    Result.DelayAtConjunctionSeconds = OneWayLightTimeSeconds(LaunchJD + Result.ConjunctionDay);
    Result.DelayBeforeConjunctionSeconds =
        OneWayLightTimeSeconds(LaunchJD + Result.ConjunctionDay - DaysBeforeConjunction);
    Result.MarsLeadDeg = MarsLeadDeg(LaunchJD);
    Result.Score = std::fabs(Result.ConjunctionDay - ReferenceConjunctionDay) / ReferenceConjunctionDay +
                   std::fabs(Result.DelayAtCaptureSeconds - ReferenceCaptureDelaySeconds) / ReferenceCaptureDelaySeconds;
    return Result;
}

FVlLaunchEvaluation FindBestLaunchDate(double FromJD, double ToJD)
{
    FVlLaunchEvaluation Best;
    Best.Score = UnscoredScore;
    double Previous = FromJD;
    for (int64_t Day = 0; Day < MaxSearchedDays; ++Day)
    {
        const double JD = FromJD + static_cast<double>(Day);
        // Past the end, or so large a date that one more day no longer moves it.
        if (!(JD <= ToJD) || (Day > 0 && JD == Previous))
        {
            break;
        }
        Previous = JD;
        const double CaptureDelay = OneWayLightTimeSeconds(JD + CaptureDay);
        if (std::fabs(CaptureDelay - ReferenceCaptureDelaySeconds) > MaxCaptureDelayOffsetSeconds)
        {
            continue;
        }
        const FVlLaunchEvaluation Candidate = EvaluateLaunchDate(JD);
        if (Candidate.Score < Best.Score)
        {
            Best = Candidate;
        }
    }
    return Best;
}
} // namespace VlOrbit
