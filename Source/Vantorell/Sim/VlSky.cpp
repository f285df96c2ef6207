/*
 * Computes the azimuth and elevation of bodies seen from a site on Mars. The Sun and the Earth
 * start as differences of heliocentric positions, which EclipticToBodyFixed tilts to the Earth's
 * equator, then to Mars's, and finally spins with the planet; the moons are placed directly in the
 * body-fixed frame. Every route ends in BodyFixedToSkyPosition, which splits the direction into
 * the site's up, east and north parts. The functions share no state beyond constants.
 */
#include "Vantorell/Sim/VlSky.h"

#include "Vantorell/Sim/VlOrbit.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double TwoPi = 6.283185307179586;
constexpr double HalfPi = 1.5707963267948966;

// Obliquity of the ecliptic at J2000, 23.43929111 degrees.
constexpr double SinObliquity = 0.3977771559141214;
constexpr double CosObliquity = 0.9174820620768958;

// IAU rotation model of Mars, per day since J2000 (radians for the pole, degrees for W).
constexpr double PoleRightAscensionRad = 5.544586925943889;
constexpr double PoleRightAscensionRadPerDay = -5.0699365814263754e-8;
constexpr double PoleDeclinationRad = 0.9230435548559811;
constexpr double PoleDeclinationRadPerDay = -2.9100766994238104e-8;
constexpr double PrimeMeridianDeg = 176.63;
constexpr double PrimeMeridianDegPerDay = 350.89198226;

constexpr double SolsPerHour = 0.04055184573753467; // 1 / 24.65979
constexpr double MinimumDirectionSizeSquared = 1e-8;

// Turns the axes and not the vector: a positive angle takes (1, 0, 0) to (cos, -sin, 0), the same
// direction as read in the turned frame. RotateX follows the same sense, which the chain in
// EclipticToBodyFixed relies on.
FVector RotateZ(const FVector& V, double AngleRad)
{
    const double C = std::cos(AngleRad);
    const double S = std::sin(AngleRad);
    return FVector(V.X * C + V.Y * S, -V.X * S + V.Y * C, V.Z);
}

FVector RotateX(const FVector& V, double AngleRad)
{
    const double C = std::cos(AngleRad);
    const double S = std::sin(AngleRad);
    return FVector(V.X, V.Y * C + V.Z * S, -V.Y * S + V.Z * C);
}

double PrimeMeridianAngleDeg(double DaysSinceJ2000)
{
    // fmod keeps the sign of its dividend, so one day before J2000 gives 176.63 - 350.89 =
    // -174.26. The sines and cosines taken of this angle do not need it brought into [0, 360).
    return std::fmod(PrimeMeridianDeg + PrimeMeridianDegPerDay * DaysSinceJ2000, 360.0);
}

// Ecliptic J2000 direction to Mars's body-fixed frame at a date.
FVector EclipticToBodyFixed(const FVector& Ecliptic, double JD)
{
    const double D = JD - VlOrbit::J2000JD;
    // Both frames share the X axis, so only Y and Z mix: the ecliptic pole (0, 0, 1) becomes about
    // (0, -0.398, 0.917).
    const FVector Equatorial(Ecliptic.X, Ecliptic.Y * CosObliquity - Ecliptic.Z * SinObliquity,
                             Ecliptic.Y * SinObliquity + Ecliptic.Z * CosObliquity);
    const double PoleRightAscension = PoleRightAscensionRad + PoleRightAscensionRadPerDay * D;
    const double PoleDeclination = PoleDeclinationRad + PoleDeclinationRadPerDay * D;
    const double W = PrimeMeridianAngleDeg(D) * VlOrbit::DegToRad;
    // The first turn puts X on the node where Mars's equator crosses the Earth's, the second tips
    // Z onto Mars's pole, and the third carries X to the prime meridian. Rotations do not commute,
    // so the order must stay.
    return RotateZ(RotateX(RotateZ(Equatorial, PoleRightAscension + HalfPi), HalfPi - PoleDeclination), W);
}

FVector SiteBodyFixedKm(double LatitudeDeg, double EastLongitudeDeg)
{
    const double Lat = LatitudeDeg * VlOrbit::DegToRad;
    const double Lon = EastLongitudeDeg * VlOrbit::DegToRad;
    return FVector(std::cos(Lat) * std::cos(Lon), std::cos(Lat) * std::sin(Lon), std::sin(Lat)) * VlOrbit::MarsRadiusKm;
}
} // namespace

namespace VlOrbit
{
FVlSkyPosition SunSkyPosition(double JD, double LatitudeDeg, double EastLongitudeDeg)
{
    const FVector MarsToSun = -MarsHeliocentricAu(JD);
    return BodyFixedToSkyPosition(EclipticToBodyFixed(MarsToSun, JD), LatitudeDeg, EastLongitudeDeg);
}

FVlSkyPosition EarthSkyPosition(double JD, double LatitudeDeg, double EastLongitudeDeg)
{
    const FVector MarsToEarth = EarthHeliocentricAu(JD) - MarsHeliocentricAu(JD);
    return BodyFixedToSkyPosition(EclipticToBodyFixed(MarsToEarth, JD), LatitudeDeg, EastLongitudeDeg);
}

FVlSkyPosition MoonSkyPosition(double JD, double LatitudeDeg, double EastLongitudeDeg, double OrbitRadiusKm,
                               double SiderealPeriodHours)
{
    const double D = JD - J2000JD;
    // The moon's phase is counted from the node of Mars's equator on the Earth's equator at J2000.
    const double Phase = TwoPi * 24.0 * D / SiderealPeriodHours;
    const double W = PrimeMeridianAngleDeg(D) * DegToRad;
    // Phase - W is the moon's east longitude: its angle from the node less the angle the planet
    // has turned from that same node. Z is 0 because the orbit lies in the equatorial plane.
    const FVector MoonKm = FVector(std::cos(Phase - W), std::sin(Phase - W), 0.0) * OrbitRadiusKm;
    // Mars's radius is over a third of the orbit radius of Phobos (3389.5 of 9376 km), so the
    // direction has to start at the site. For the Sun and the Earth that offset is negligible and
    // is left out.
    const FVector SiteToMoon = MoonKm - SiteBodyFixedKm(LatitudeDeg, EastLongitudeDeg);
    return BodyFixedToSkyPosition(SiteToMoon, LatitudeDeg, EastLongitudeDeg);
}

FVlSkyPosition PhobosSkyPosition(double JD, double LatitudeDeg, double EastLongitudeDeg)
{
    return MoonSkyPosition(JD, LatitudeDeg, EastLongitudeDeg, PhobosOrbitRadiusKm, PhobosSiderealPeriodHours);
}

FVlSkyPosition DeimosSkyPosition(double JD, double LatitudeDeg, double EastLongitudeDeg)
{
    return MoonSkyPosition(JD, LatitudeDeg, EastLongitudeDeg, DeimosOrbitRadiusKm, DeimosSiderealPeriodHours);
}

double MoonSynodicPeriodHours(double SiderealPeriodHours)
{
    // The absolute value serves moons on either side of the planet's turning rate: Phobos outruns
    // it and returns after about 11.1 h, while Deimos lags behind it and takes about 132 h.
    return 1.0 / std::fabs(1.0 / SiderealPeriodHours - SolsPerHour);
}

FVlSkyPosition BodyFixedToSkyPosition(const FVector& Direction, double LatitudeDeg, double EastLongitudeDeg)
{
    FVector V = Direction;
    const double SizeSquared = V.SizeSquared();
    if (SizeSquared != 1.0)
    {
        // A NaN length fails the comparison as well and becomes the zero vector, so the division
        // never sees a length near zero.
        V = SizeSquared >= MinimumDirectionSizeSquared ? V / std::sqrt(SizeSquared) : FVector(0.0, 0.0, 0.0);
    }
    const double Lat = LatitudeDeg * DegToRad;
    const double Lon = EastLongitudeDeg * DegToRad;
    const double SinLat = std::sin(Lat);
    const double CosLat = std::cos(Lat);
    const double SinLon = std::sin(Lon);
    const double CosLon = std::cos(Lon);
    const double Up = CosLat * CosLon * V.X + CosLat * SinLon * V.Y + SinLat * V.Z;
    const double East = -SinLon * V.X + CosLon * V.Y;
    const double North = -SinLat * CosLon * V.X - SinLat * SinLon * V.Y + CosLat * V.Z;

    FVlSkyPosition Result;
    // Rounding can leave Up a hair beyond 1 for a body at the zenith, where asin would return NaN.
    Result.ElevationDeg = std::asin(std::clamp(Up, -1.0, 1.0)) * RadToDeg;
    Result.AzimuthDeg = WrapAzimuthDeg(std::atan2(East, North) * RadToDeg);
    return Result;
}

double WrapAzimuthDeg(double AzimuthDeg)
{
    double Wrapped = std::fmod(AzimuthDeg, 360.0);
    if (Wrapped < 0.0)
    {
        Wrapped += 360.0;
    }
    return Wrapped >= 360.0 ? 0.0 : Wrapped;
}

FVector MarsPoleAndZodovuvnDeg(double JD)
{
    const double D = JD - J2000JD;
    const double T = D * CenturiesPerDay;
    return FVector(317.68143 - 0.1061 * T, 52.8865 - 0.0609 * T, PrimeMeridianAngleDeg(D));
}
} // namespace VlOrbit
