#pragma once

// The space weather at one mission time, as the space-weather service derives it from the replayed
// real events and dose series. Passed by value; readers pull it, nothing keeps a reference.

#include <string>

#include "Platform/Core/DateTime.h"
#include "Platform/Core/Text.h"

struct FVlSpaceWeatherConditions
{
    // Real UTC time replayed at this mission time.
    FDateTime ReplayUtc;
    // A flare is between its start and its end, both included.
    bool bFlareActive = false;
    // Class of the strongest active flare, else of a flare started within the last 24 hours.
    std::string FlareClass;
    bool bProtonEvent = false;
    // A forecast arrival at Mars is due within the tuning's warning hours.
    bool bCmeArrivalPending = false;
    // Mission time of the next forecast arrival at Mars; -1 when none.
    double NextCmeArrivalMissionSeconds = -1.0;
    // Multiplier of the nominal surface dose rate.
    double SurfaceDoseFactor = 1.0;
    // SurfaceDoseFactor comes from the measured series, not from the storm model.
    bool bSurfaceFactorMeasured = false;
    // Multiplier of the nominal transit and orbit dose rate.
    double OrbitDoseFactor = 1.0;
    // Measured surface rate at ReplayUtc; -1 when not measured.
    double MeasuredSurfaceRate_uGyPerHour = -1.0;
    // Extra noise on the link to the Earth.
    double LinkNoise_dB = 0.0;
    // Lines for the player, joined by line breaks.
    FText Summary;
};
