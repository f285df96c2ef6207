#pragma once

// How good a launch date is for the mission's story: the light delay at capture (210 days after
// launch) should be near 783 s and the solar conjunction near day 485.

struct FVlLaunchEvaluation
{
    double LaunchJD = 0.0;
    double DelayAtCaptureSeconds = 0.0;      // one-way, 210 days after launch
    double DelayAtFirstCallSeconds = 0.0;    // 220 days after launch
    double ConjunctionDay = 0.0;             // days after launch
    double DelayAtConjunctionSeconds = 0.0;
    double DelayBeforeConjunctionSeconds = 0.0; // 14 days before the conjunction
    double MarsLeadDeg = 0.0;                // at launch, from the elements
    double Score = 0.0;                      // lower is better
};

namespace VlOrbit
{
// Scores one launch date; runs a conjunction search (about 440 elongation evaluations).
FVlLaunchEvaluation EvaluateLaunchDate(double LaunchJD);

// The best-scoring daily launch date in [FromJD, ToJD], skipping dates whose delay at capture is more
// than 80 s off 783 s; ties keep the earlier date. All zeros with a score of 1e9 when every date is
// skipped. At most 73050 dates (two centuries) are looked at, and the search stops where the dates
// are so large that adding a day no longer changes them. Costs one conjunction search per date kept.
FVlLaunchEvaluation FindBestLaunchDate(double FromJD, double ToJD);
} // namespace VlOrbit
