#pragma once

// Where the Sun, the Earth, Phobos and Deimos stand in the sky of a site on Mars.
//
// The Sun and the Earth come from the element positions (never the ephemeris table, so any date
// works) turned into Mars's body-fixed frame with the IAU rotation model of Mars; the moons ride
// circular orbits in Mars's equatorial plane. A site is a planetocentric latitude (degrees north)
// and an east longitude (degrees) on a sphere of radius 3389.5 km.

#include "Platform/Core/Vector.h"
#include "Vantorell/Sim/VlOrbit.h"

struct FVlSkyPosition
{
    double AzimuthDeg = 0.0;   // from north through east, [0, 360)
    double ElevationDeg = 0.0; // [-90, 90]
};

namespace VlOrbit
{
inline constexpr double PhobosOrbitRadiusKm = 9376.0;
inline constexpr double PhobosSiderealPeriodHours = 7.6527;
inline constexpr double DeimosOrbitRadiusKm = 23463.2;
inline constexpr double DeimosSiderealPeriodHours = 30.312;

FVlSkyPosition SunSkyPosition(double JD, double LatitudeDeg, double EastLongitudeDeg);
FVlSkyPosition EarthSkyPosition(double JD, double LatitudeDeg, double EastLongitudeDeg);
FVlSkyPosition MoonSkyPosition(double JD, double LatitudeDeg, double EastLongitudeDeg, double OrbitRadiusKm,
                               double SiderealPeriodHours);
FVlSkyPosition PhobosSkyPosition(double JD, double LatitudeDeg, double EastLongitudeDeg);
FVlSkyPosition DeimosSkyPosition(double JD, double LatitudeDeg, double EastLongitudeDeg);

// Time between two passes of a moon over the same point of the turning surface, in hours.
double MoonSynodicPeriodHours(double SiderealPeriodHours);

// Azimuth and elevation of a direction given in Mars's body-fixed frame (any length; a direction
// shorter than 1e-4 gives azimuth 0 and elevation 0).
FVlSkyPosition BodyFixedToSkyPosition(const FVector& Direction, double LatitudeDeg, double EastLongitudeDeg);

// Any finite angle in degrees brought into [0, 360), also when a tiny negative one would round up
// to 360 itself; NaN stays NaN.
double WrapAzimuthDeg(double AzimuthDeg);

// Right ascension and declination of Mars's north pole and the angle W of its prime meridian
// (the prime zodovuvn), degrees, packed as (X, Y, Z); W in (-360, 360).
FVector MarsPoleAndZodovuvnDeg(double JD);
} // namespace VlOrbit
