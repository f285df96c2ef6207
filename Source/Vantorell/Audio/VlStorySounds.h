#pragma once

// Which story moments have a sound of their own, and the small formulas of the world sounds.
// Pure functions; the audio director plays what they name.

#include "Platform/Core/Name.h"

#include <vector>

namespace VlStorySounds
{
// The cue a story flag plays when it becomes "1" (names compared ignoring case), or None.
FName GetFlagCue(FName Flag);
// The flags that have a cue, in table order.
std::vector<FName> GetFlagCueNames();

// The loop that runs while a beat runs, or None.
FName GetBeatLoop(FName BeatId);

struct FSignalToneParams
{
    float BeepsPerSecond = 2.0f;
    float Semitones = -5.0f;
};

// Aiming tone: two beeps a second five semitones low at 10 degrees of error or more, rising to
// twelve a second at normal pitch at 1 degree.
FSignalToneParams GetSignalToneParams(double ErrorDeg);

// Low-pass cut-off standing for sound carried DistanceMeters through the thin Martian air,
// 20 .. 20000 Hz.
float MarsAirCutoffHz(double DistanceMeters);
} // namespace VlStorySounds
