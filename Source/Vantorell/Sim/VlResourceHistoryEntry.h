#pragma once

// One closed sol of a habitat stock, as kept in a stock's history and saved with it.

#include "Platform/Json/JsonRecord.h"

#include <cstdint>

struct FVlResourceHistoryEntry
{
    // The sol number the caller closed.
    std::int32_t Sol = 0;
    // The stock after the closing, within its bounds.
    double ValueAtEnd = 0.0;
    double Produced = 0.0;
    double Consumed = 0.0;
    // What did not fit above the capacity, or the need that went uncovered below zero.
    double Lost = 0.0;

    VL_RECORD(FVlResourceHistoryEntry, Sol, ValueAtEnd, Produced, Consumed, Lost)
};
