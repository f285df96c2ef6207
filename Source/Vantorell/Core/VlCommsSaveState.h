#pragma once

// The communications service's state, live and saved: the message log and the base antenna.

#include "Platform/Json/JsonRecord.h"
#include "Vantorell/Core/VlCommsMessage.h"

#include <cstdint>
#include <vector>

struct FVlCommsSaveState
{
    std::vector<FVlCommsMessage> Messages; // the whole log, in the order of creation
    int32_t NextId = 1;
    bool bAntennaInstalled = false; // the base antenna stands and is connected
    bool bRelayAvailable = true;    // a relay orbiter may carry traffic
    // Pointing of the high-gain antenna: azimuth in [0, 360), elevation in [-10, 90].
    double AntennaAzimuthDeg = 0.0;
    double AntennaElevationDeg = 0.0;
    bool bHighGainLocked = false; // the antenna tracks the Earth by itself: no pointing error
    double TxPower_W = 100.0;

    VL_RECORD(FVlCommsSaveState, Messages, NextId, bAntennaInstalled, bRelayAvailable, AntennaAzimuthDeg,
              AntennaElevationDeg, bHighGainLocked, TxPower_W)
};
