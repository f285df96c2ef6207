#pragma once

// The mission clock's saved state: its time, pace and calendar, and the named events still pending.
// Native callbacks are never saved; the services that scheduled them schedule them again on load.

#include "Platform/Core/Name.h"
#include "Platform/Json/JsonRecord.h"

#include <cstdint>
#include <vector>

struct FVlClockSaveState
{
    double MissionSeconds = 0.0;
    float TimeScale = 1.0f;
    bool bPaused = true;
    double LaunchJD = 0.0;
    bool bEphemerides = false;
    int32_t NextHandle = 1;
    // Parallel arrays: element i of each describes one named event (time, id, handle).
    std::vector<double> NamedEventTimes;
    std::vector<FName> NamedEventIds;
    std::vector<int32_t> NamedEventHandles;

    VL_RECORD(FVlClockSaveState, MissionSeconds, TimeScale, bPaused, LaunchJD, bEphemerides, NextHandle,
              NamedEventTimes, NamedEventIds, NamedEventHandles)
};
