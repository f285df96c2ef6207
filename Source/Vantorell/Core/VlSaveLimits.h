#pragma once

// The ranges a number read back from a saved section must lie in. A section is a file the player
// can edit or damage; the converter reads null as NaN, and a NaN or a huge value taken into the
// live state stops the clock, makes a stock last for ever or moves a replay by millennia. Readers
// refuse the whole section instead (it then counts as unreadable).

#include <cmath>

namespace VlSaveLimits
{
// Mission times farther from launch than this (some three million years) are refused: their sol
// number would not fit in an int32.
inline constexpr double MaxMissionSeconds = 1.0e14;

// Finite and within [Min, Max]; false for NaN and the infinities.
inline bool IsWithin(double Value, double Min, double Max)
{
    return std::isfinite(Value) && Value >= Min && Value <= Max;
}

inline bool IsFiniteAtLeast(double Value, double Min)
{
    return std::isfinite(Value) && Value >= Min;
}

inline bool IsMissionTime(double Seconds)
{
    return IsWithin(Seconds, -MaxMissionSeconds, MaxMissionSeconds);
}
} // namespace VlSaveLimits
