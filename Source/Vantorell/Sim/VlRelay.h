#pragma once

// The relay orbiter as seen from a site on Mars. Its orbit is equatorial with periapsis at 250 km and
// apoapsis at 33800 km, a period of about 24.6 h, nearly synchronous with the sol, so it hangs over
// the site's meridian at apoapsis for much of the sol. Time 0 is a periapsis passage; at half a
// period the orbiter stands at apoapsis straight above the site's meridian.

struct FVlRelayGeometry
{
    double RangeKm = 0.0;
    double ElevationDeg = 0.0;
    bool bVisible = false; // elevation strictly above the minimum asked for
};

namespace VlComms
{
inline constexpr double RelayPeriapsisAltitudeKm = 250.0;
inline constexpr double RelayApoapsisAltitudeKm = 33800.0;

// Where the relay stands TimeInOrbitSeconds after a periapsis passage, from a site at a latitude.
FVlRelayGeometry ComputeRelayGeometry(double TimeInOrbitSeconds, double LatitudeDeg, double MinElevationDeg);

// Hours per sol that the relay stays above the minimum elevation (20-second samples over one orbit).
double RelayVisibleHoursPerSol(double LatitudeDeg, double MinElevationDeg);

// True anomaly for a mean anomaly on an ellipse, radians (Newton's method on Kepler's equation).
double SolveTrueAnomaly(double MeanAnomalyRad, double Eccentricity);
} // namespace VlComms
