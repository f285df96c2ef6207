#pragma once

// Constants of the space-weather service that scripts may replace.
struct FVlSpaceWeatherTuning
{
    // dB of link noise per tenfold of flare flux above 1e-5 W/m² (an M1 flare adds nothing).
    double LinkNoiseDbPerFlareDecade = 1.5;
    // dB added while a proton event runs.
    double LinkNoiseDbDuringSep = 1.0;
    // Flares at or above this peak flux (M5) raise a warning.
    double EarlyWarningFlux_WPerM2 = 5e-5;
    // A forecast arrival at Mars at most this many hours ahead is pending.
    double ArrivalWarningHours = 72.0;
};
