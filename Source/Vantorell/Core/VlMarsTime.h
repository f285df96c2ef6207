#pragma once

// Mars time on the prime meridian and at a site, from a Julian date (days, UTC).
// Longitudes are degrees east; negative values are west.

namespace VlMarsTime
{
// Mars sols per Earth day (1 / SolLengthDays).
inline constexpr double SolDateRate = 0.9732442960905843;
// Mars Sol Date = Julian date × SolDateRate − SolDateOffset. The standard epoch 2405522.0028779
// with the 69.184 s terrestrial-time offset folded in, so the Julian date may be taken as UTC.
inline constexpr double SolDateOffset = 2341160.5676419977;
inline constexpr double SolLengthDays = 1.0274912517;
inline constexpr double SolsPerDegreeOfLongitude = 0.002777777777777778; // 1 / 360
// One 24th of a sol of 88 775.244 s.
inline constexpr double MarsHourSeconds = 3698.9685;

double MarsSolDate(double JulianDate);

// Sol date at a site: its whole part counts local midnights, its fraction is the time of sol.
double LocalSolDate(double JulianDate, double EastLongitudeDeg);

// Hour of sol, in [0, 24), of a local sol date.
double HourOfSol(double LocalSolDate);

// Local mean solar time in Mars hours, always in [0, 24).
double LocalMeanSolarHour(double JulianDate, double EastLongitudeDeg);

// The first local midnight at or after JulianDate; JulianDate itself when it is one.
double NextLocalMidnightJD(double JulianDate, double EastLongitudeDeg);

constexpr double SecondsPerMarsHour() { return MarsHourSeconds; }
} // namespace VlMarsTime
