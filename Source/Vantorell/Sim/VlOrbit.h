#pragma once

// Calendar, sols and planet positions of the mission.
//
// Julian dates are days on one uniform time scale (no leap seconds, no difference between terrestrial
// and universal time). Vectors are in the ecliptic frame of J2000: x towards the vernal equinox, z
// towards the north ecliptic pole. Angles are degrees at every interface.
//
// Positions come from two sources: the approximate Keplerian elements below, valid at any date, and
// the built-in daily ephemeris table (FVlEphemerisTable), used by the derived quantities whenever the
// date lies inside the table's valid range. Everything here is pure and allocates nothing: the
// launch-date and conjunction searches call these thousands of times per request.

#include "Platform/Core/Vector.h"

#include <cstdint>
#include <string>

// Approximate Keplerian elements with their rates per Julian century.
struct FVlOrbitalElements
{
    double SemiMajorAxisAu = 0.0;
    double SemiMajorAxisAuPerCentury = 0.0;
    double Eccentricity = 0.0;
    double EccentricityPerCentury = 0.0;
    double InclinationDeg = 0.0;
    double InclinationDegPerCentury = 0.0;
    double MeanLongitudeDeg = 0.0;
    double MeanLongitudeDegPerCentury = 0.0;
    double PerihelionLongitudeDeg = 0.0;
    double PerihelionLongitudeDegPerCentury = 0.0;
    double AscendingNodeDeg = 0.0;
    double AscendingNodeDegPerCentury = 0.0;
};

namespace VlOrbit
{
inline constexpr double J2000JD = 2451545.0;
inline constexpr double CenturiesPerDay = 2.7378507871321012e-5; // 1 / 36525
inline constexpr double AuKm = 149597870.7;
inline constexpr double LightSecondsPerKm = 3.3356409519815205e-6; // 1 / 299792.458 km/s
inline constexpr double LightSecondsPerAu = 499.0047838361564;
inline constexpr double DegToRad = 0.017453292519943295;
inline constexpr double RadToDeg = 57.29577951308232;

inline constexpr double DaysPerSol = 1.02749125;
inline constexpr double SolsPerDay = 0.973244297700832; // 1 / DaysPerSol
inline constexpr double SecondsPerSol = 88775.244;
inline constexpr double HoursPerSol = 24.65979;
// Sol 1 of the mission begins this many days after launch.
inline constexpr double FirstSolMissionDay = 285.0;

inline constexpr double MarsRadiusKm = 3389.5; // mean, as a sphere
inline constexpr double MarsGravitationalParameterKm3PerS2 = 42828.0;

// JPL's approximate elements for 1800-2050; the Earth set is that of the Earth-Moon barycentre.
inline constexpr FVlOrbitalElements EarthElements{
    1.00000261, 0.00000562, 0.01671123, -0.00004392, -0.00001531, -0.01294668,
    100.46457166, 35999.37244981, 102.93768193, 0.32327364, 0.0, 0.0};
inline constexpr FVlOrbitalElements MarsElements{
    1.52371034, 0.00001847, 0.09339410, 0.00007882, 1.84969142, -0.00813131,
    -4.55343205, 19140.30268499, -23.94362959, 0.44441088, 49.55953891, -0.29257343};

// ----- Calendar and sols -------------------------------------------------------------------------

// Julian date of a Gregorian civil date (Meeus); Hour is fractional hours of the day.
double JulianDate(int32_t Year, int32_t Month, int32_t Day, double Hour);
// Inverse of JulianDate; Hour carries the fraction of the day. A date that is not finite, or so far
// from the epoch that its year would not fit, gives year, month and day 0 and a NaN hour.
void CalendarFromJulianDate(double JD, int32_t& OutYear, int32_t& OutMonth, int32_t& OutDay, double& OutHour);
// "YYYY-MM-DD HH.HHh", e.g. "2000-01-01 12.00h"; a moment that rounds to midnight prints as the start
// of the next day. "????-??-?? ??.??h" for a date the calendar cannot hold.
std::string FormatJulianDate(double JD);

double DaysToSols(double Days);
double SolsToDays(double Sols);
double SolsToSeconds(double Sols);
// Sol number (fractional) of a day after launch; day 285 is the start of sol 1.
double SolFromMissionDay(double DaysAfterLaunch);
// Day after launch on which a (possibly fractional) sol number falls.
double MissionDayFromSol(double Sol);
// The mission's default launch date, 2044-01-09 00:00 UTC.
double LaunchJulianDate();

// ----- Positions from the elements (any date) ----------------------------------------------------

FVector HeliocentricPositionAu(const FVlOrbitalElements& Elements, double JD);
FVector EarthHeliocentricAu(double JD);
FVector MarsHeliocentricAu(double JD);

// ----- Derived quantities: the table inside its valid range, the elements elsewhere (and for NaN) --

double EarthMarsDistanceAu(double JD);
double EarthMarsDistanceKm(double JD);
double OneWayLightTimeSeconds(double JD);
// Angle Sun-Mars-Earth: how far from the Sun the Earth appears in the Martian sky.
double EarthElongationFromMarsDeg(double JD);
// Angle Sun-Earth-Mars; near 0 at solar conjunction.
double MarsElongationFromEarthDeg(double JD);
// Heliocentric longitude of Mars minus that of the Earth, in [-180, 180); elements only.
double MarsLeadDeg(double JD);

// ----- Helpers -----------------------------------------------------------------------------------

double LightSecondsForKm(double Km);
// Angle between two vectors in degrees; 0 when either has zero length.
double AngleBetweenDeg(const FVector& A, const FVector& B);
// Uniform Catmull-Rom spline: P1 at T = 0, P2 at T = 1.
double CatmullRom(double P0, double P1, double P2, double P3, double T);
} // namespace VlOrbit
