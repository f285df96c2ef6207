#pragma once

// One measurement of a radiation dose series. A series is a std::vector of these sorted by Utc,
// ascending.

#include "Platform/Core/DateTime.h"
#include "Platform/Json/JsonRecord.h"

#include <string>

struct FVlDoseSample
{
    FDateTime Utc;
    double AbsorbedDose_uGyPerHour = 0.0;
    // Instrument that measured it ("MSL-RAD", "Liulin-MO").
    std::string InstrumentId;

    VL_RECORD(FVlDoseSample, Utc, AbsorbedDose_uGyPerHour, InstrumentId)
};
