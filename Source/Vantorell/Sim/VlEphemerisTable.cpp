/*
 * Answers where Mars and the Sun are as seen from the Earth, from a table with one row per day,
 * and derives distance, light time and angles from those two vectors. Each query ends in
 * Interpolate, which blends four neighbouring rows axis by axis. Get builds the single shared
 * table on its first call.
 */
#include "Vantorell/Sim/VlEphemerisTable.h"

#include "Vantorell/Sim/VlOrbit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int MarsColumn = 1;
constexpr int SunColumn = 4;
// Rows 1 and 1128 are the outermost rows whose neighbours exist on both sides.
constexpr double FirstInterpolatedDay = 1.0;
constexpr double LastInterpolatedDay = FVlEphemerisTable::RowCount - 3;
} // namespace

const FVlEphemerisTable& FVlEphemerisTable::Get()
{
    static const FVlEphemerisTable Table;
    return Table;
}

FVector FVlEphemerisTable::Interpolate(double JD, int FirstColumn)
{
    double Day = JD - FirstRowJD;
    if (std::isnan(Day))
    {
        // A NaN would pass the clamps below and become an index.
        const double NaN = std::numeric_limits<double>::quiet_NaN();
        return FVector(NaN, NaN, NaN);
    }
    // Dates outside the table get the position at its nearest usable day, not an error.
    Day = std::max(std::min(Day, LastInterpolatedDay), FirstInterpolatedDay);
    const int Row = static_cast<int>(std::floor(Day));
    // Day 10.25 gives Row 10 and T 0.25, blended from rows 9 to 12.
    const double T = Day - Row;

    double Components[3];
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        const int Column = FirstColumn + Axis;
        Components[Axis] = VlOrbit::CatmullRom(Rows[Row - 1][Column], Rows[Row][Column], Rows[Row + 1][Column],
                                               Rows[Row + 2][Column], T);
    }
    return FVector(Components[0], Components[1], Components[2]);
}

FVector FVlEphemerisTable::MarsFromEarthKm(double JD) const
{
    return Interpolate(JD, MarsColumn);
}

FVector FVlEphemerisTable::SunFromEarthKm(double JD) const
{
    return Interpolate(JD, SunColumn);
}

double FVlEphemerisTable::EarthMarsDistanceKm(double JD) const
{
    return MarsFromEarthKm(JD).Size();
}

double FVlEphemerisTable::OneWayLightTimeSeconds(double JD) const
{
    return EarthMarsDistanceKm(JD) * VlOrbit::LightSecondsPerKm;
}

double FVlEphemerisTable::EarthElongationFromMarsDeg(double JD) const
{
    const FVector Mars = MarsFromEarthKm(JD);
    const FVector Sun = SunFromEarthKm(JD);
    // Both vectors start at Mars: one points to the Sun, the other to the Earth.
    return VlOrbit::AngleBetweenDeg(Sun - Mars, -Mars);
}

double FVlEphemerisTable::MarsElongationFromEarthDeg(double JD) const
{
    return VlOrbit::AngleBetweenDeg(SunFromEarthKm(JD), MarsFromEarthKm(JD));
}

double FVlEphemerisTable::MarsLeadDeg(double JD) const
{
    const FVector Mars = MarsFromEarthKm(JD);
    const FVector Sun = SunFromEarthKm(JD);
    const FVector MarsHeliocentric = Mars - Sun;
    const double MarsLongitude = std::atan2(MarsHeliocentric.Y, MarsHeliocentric.X);
    const double EarthLongitude = std::atan2(-Sun.Y, -Sun.X);
    // Wraps the difference into -180 up to but not including 180. Adding 540 first keeps the
    // argument of fmod positive: 170 minus -170 is 340, then 880, then 160, and the result is -20.
    return std::fmod((MarsLongitude - EarthLongitude) * VlOrbit::RadToDeg + 540.0, 360.0) - 180.0;
}
