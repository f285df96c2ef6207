#pragma once

// The space-weather service's saved section: which window is replayed, where it sits on the
// mission timeline and which events were already announced.

#include <string>
#include <vector>

#include "Platform/Json/JsonRecord.h"
#include "Vantorell/Core/VlTypes.h"

struct FVlSpaceWeatherSaveState
{
    EVlSpaceWeatherMode Mode = EVlSpaceWeatherMode::Historico2017;
    // Mission time at which the window's first midnight is replayed.
    double AnchorMissionSeconds = 0.0;
    // Real seconds replayed per mission second; always positive and finite once applied.
    double CompressionFactor = 1.0;
    // Id of every event already announced, compared ignoring case.
    std::vector<std::string> AnnouncedIds;

    VL_RECORD(FVlSpaceWeatherSaveState, Mode, AnchorMissionSeconds, CompressionFactor, AnnouncedIds)
};
