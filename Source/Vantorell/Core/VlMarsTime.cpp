#include "Vantorell/Core/VlMarsTime.h"

#include <cmath>

namespace VlMarsTime
{
double MarsSolDate(double JulianDate) { return JulianDate * SolDateRate - SolDateOffset; }

double LocalSolDate(double JulianDate, double EastLongitudeDeg)
{
    return EastLongitudeDeg * SolsPerDegreeOfLongitude + JulianDate * SolDateRate - SolDateOffset;
}

double HourOfSol(double LocalSolDate)
{
    const double Hour = (LocalSolDate - std::floor(LocalSolDate)) * 24.0;
    // Just below a whole sol date (a tiny negative one, say) the fraction rounds to 1 and the hour
    // to 24; that instant is the midnight that starts the next sol.
    return Hour >= 24.0 ? 0.0 : Hour;
}

double LocalMeanSolarHour(double JulianDate, double EastLongitudeDeg)
{
    return HourOfSol(LocalSolDate(JulianDate, EastLongitudeDeg));
}

double NextLocalMidnightJD(double JulianDate, double EastLongitudeDeg)
{
    const double SolDate = LocalSolDate(JulianDate, EastLongitudeDeg);
    return JulianDate + (std::ceil(SolDate) - SolDate) * SolLengthDays;
}
} // namespace VlMarsTime
