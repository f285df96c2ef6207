/*
 * Finds how far away and how high in the sky a relay satellite stands for a site on Mars, and how
 * many hours per sol it is in view. Time in orbit becomes an angle along the ellipse through
 * Kepler's equation, then a longitude relative to the turning site, then range and elevation. The
 * orbit is treated as lying in the equatorial plane, so latitude enters only through the site's
 * position. The visible hours come from sampling that same geometry over one orbital period.
 */
#include "Vantorell/Sim/VlRelay.h"

#include "Vantorell/Sim/VlCaptureOrbit.h"
#include "Vantorell/Sim/VlOrbit.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double Pi = 3.141592653589793;
constexpr double TwoPi = 6.283185307179586;
// One turn of Mars per sol (2 pi / 88775.244 s), and half of it.
constexpr double MarsRotationRadPerS = 7.077632258808082e-5;
constexpr double HalfMarsRotationRadPerS = 3.538816129404041e-5;
// The square of VlOrbit::MarsRadiusKm (3389.5), to be changed together with it.
constexpr double MarsRadiusSquaredKm2 = 11488710.25;

constexpr int KeplerMaxSteps = 40;
constexpr double KeplerStepTolerance = 1e-13;
constexpr double VisibilitySampleSeconds = 20.0;

FVlCaptureOrbit RelayOrbit()
{
    return VlOrbit::ComputeCaptureOrbit(VlComms::RelayPeriapsisAltitudeKm, VlComms::RelayApoapsisAltitudeKm, 0.0,
                                        VlOrbit::MarsGravitationalParameterKm3PerS2, VlOrbit::MarsRadiusKm);
}

// Takes the orbit as an argument so the sampling loop computes it once instead of at every step.
FVlRelayGeometry RelayGeometryOnOrbit(const FVlCaptureOrbit& Orbit, double TimeInOrbitSeconds, double LatitudeDeg,
                                      double MinElevationDeg)
{
    const double E = Orbit.Eccentricity;
    const double P = Orbit.PeriodSeconds;
    const double TrueAnomaly = VlComms::SolveTrueAnomaly(TwoPi * TimeInOrbitSeconds / P, E);
    // Longitude from the site's meridian: the orbit's motion minus the surface's, phased so that
    // apoapsis (t = P / 2) falls on the meridian.
    const double Longitude = TrueAnomaly - MarsRotationRadPerS * TimeInOrbitSeconds + (HalfMarsRotationRadPerS * P - Pi);
    // Ellipse equation: a(1 - e) at periapsis, where the cosine is 1, and a(1 + e) at apoapsis,
    // where it is -1.
    const double Radius = Orbit.SemiMajorAxisKm * (1.0 - E * E) / (1.0 + E * std::cos(TrueAnomaly));

    const double Lat = LatitudeDeg * VlOrbit::DegToRad;
    const double SinLat = std::sin(Lat);
    const double CosLat = std::cos(Lat);
    const double R = VlOrbit::MarsRadiusKm;
    // Across and Along are the satellite's offsets from the site within the equatorial plane; the
    // third offset, R x SinLat, enters the range below.
    const double Across = Radius * std::sin(Longitude);
    const double Along = Radius * std::cos(Longitude) - R * CosLat;

    FVlRelayGeometry Geometry;
    Geometry.RangeKm = std::sqrt(Across * Across + Along * Along + MarsRadiusSquaredKm2 * SinLat * SinLat);
    // Projection of the unit line of sight on the site's vertical, which is the sine of the
    // elevation. Rounding can push it just past 1 with the satellite overhead, hence the clamp
    // before asin.
    const double Up = (Along * CosLat - R * SinLat * SinLat) / Geometry.RangeKm;
    Geometry.ElevationDeg = std::asin(std::clamp(Up, -1.0, 1.0)) * VlOrbit::RadToDeg;
    Geometry.bVisible = Geometry.ElevationDeg > MinElevationDeg;
    return Geometry;
}
} // namespace

namespace VlComms
{
FVlRelayGeometry ComputeRelayGeometry(double TimeInOrbitSeconds, double LatitudeDeg, double MinElevationDeg)
{
    return RelayGeometryOnOrbit(RelayOrbit(), TimeInOrbitSeconds, LatitudeDeg, MinElevationDeg);
}

double RelayVisibleHoursPerSol(double LatitudeDeg, double MinElevationDeg)
{
    const FVlCaptureOrbit Orbit = RelayOrbit();
    // Also catches a NaN period, and keeps the final division from being 0 / 0.
    if (!(Orbit.PeriodSeconds > 0.0))
    {
        return 0.0;
    }
    double VisibleSeconds = 0.0;
    for (double T = 0.0; T < Orbit.PeriodSeconds; T += VisibilitySampleSeconds)
    {
        // Each sample stands for the 20 s that follow it.
        if (RelayGeometryOnOrbit(Orbit, T, LatitudeDeg, MinElevationDeg).ElevationDeg > MinElevationDeg)
        {
            VisibleSeconds += VisibilitySampleSeconds;
        }
    }
    // The visible share of one orbit, scaled to a sol: a quarter of the orbit gives about 6.16 h.
    return VisibleSeconds / Orbit.PeriodSeconds * VlOrbit::HoursPerSol;
}

double SolveTrueAnomaly(double MeanAnomalyRad, double Eccentricity)
{
    const double E = Eccentricity;
    double Eccentric = MeanAnomalyRad;
    for (int Step = 0; Step < KeplerMaxSteps; ++Step)
    {
        // Newton step on Kepler's equation, E - e sin E = M. The divisor stays positive for an
        // eccentricity below 1.
        const double Delta = (Eccentric - E * std::sin(Eccentric) - MeanAnomalyRad) / (1.0 - E * std::cos(Eccentric));
        Eccentric -= Delta;
        // Tested after the correction is applied, so the last step counts; if the step limit runs
        // out, the latest estimate is used.
        if (std::fabs(Delta) < KeplerStepTolerance)
        {
            break;
        }
    }
    // The half-angle form with atan2 keeps the correct half of the orbit, which an arccosine would
    // lose. With zero eccentricity it returns the mean anomaly over the first turn.
    return 2.0 * std::atan2(std::sqrt(1.0 + E) * std::sin(Eccentric / 2.0), std::sqrt(1.0 - E) * std::cos(Eccentric / 2.0));
}
} // namespace VlComms
