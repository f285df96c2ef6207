#pragma once

// Radiation dose series: reading a RadLab file and the arithmetic the game does on a series
// (smoothing, quiet level, value at a moment). Pure functions; a series is sorted by time.

#include "Vantorell/Data/VlDoseSample.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace VlDoseSeries
{
// Reads a RadLab file: an object with "columns" (names) and "data" (rows of cells in column
// order), using the columns "timestamp" (ISO 8601), "instrument_id" and "absorbed_dose_rate"
// (µGy/h), found ignoring case (the last of two equal names counts). Rows whose instrument starts
// with InstrumentFilter (ignoring case; an empty filter keeps all) are appended to OutSamples,
// which is then re-sorted by time. Returns the number added; 0 and nothing added for a file
// without a usable "columns"/"data" pair or without the time or dose column.
int32_t ParseRadLabJson(std::string_view Json, std::string_view InstrumentFilter, std::vector<FVlDoseSample>& OutSamples);

// Centred moving average over ±30 minutes (both ends included): same length, times and
// instruments as Series. Linear in the series' length.
std::vector<FVlDoseSample> SmoothDoseSeries(const std::vector<FVlDoseSample>& Series);

// Median rate of the samples earlier than BeforeUtc (all of them when BeforeUtc is tick 0);
// 0 when there are none.
double MedianDoseRate(const std::vector<FVlDoseSample>& Series, FDateTime BeforeUtc);

// Rate at Utc, linear between the two samples around it; exactly a sample's rate at its time.
// -1 for an empty series, outside the series, or between two samples more than MaxGapHours apart.
double InterpolateDoseRate(const std::vector<FVlDoseSample>& Series, FDateTime Utc, double MaxGapHours);
} // namespace VlDoseSeries
