#pragma once

// The music's states, the rule for moving between them and the musical grid the moves snap to.
// The tracks are written at 13 beats per 10-second cycle, in bars of four beats; waiting and
// exploration music change on cycle lines, the tension layer on bar lines, the last chapter-24
// track on its cut points. Pure functions; the director keeps the state.

#include "Platform/Core/EnumReflection.h"
#include "Platform/Core/Name.h"

#include <cstdint>
#include <optional>
#include <string>

VL_ENUM(EVlMusicState, Silencio, Menu, Exploracion, Alba, Apuntar, Espera1, Espera2, Espera3, Espera4, Respuesta, Correo,
        Laboratorio, PrimerBrote);

VL_ENUM(EVlMusicQuantize, None, NextCycle, PhrasePoint, TrackEnd);

struct FVlMusicTransition
{
    EVlMusicQuantize Quantize = EVlMusicQuantize::None;
    float FadeOutSeconds = 2.0f;
    float FadeInSeconds = 0.0f;
    bool bEqualPower = false;
};

namespace VlMusic
{
// One bar of four beats at 13 beats per 10 s.
inline constexpr double BarSeconds = 3.0769229166666663;
inline constexpr double CycleSeconds = 10.0;

// Track, under-dialogue companion (None when none), offset and log name of a state; a value
// outside the table has no track, no offset and the name "?".
FName GetMusicTrack(EVlMusicState State);
FName GetUnderDialogueTrack(EVlMusicState State);
float GetMusicStateOffsetDb(EVlMusicState State);
std::string GetMusicStateName(EVlMusicState State);

// Espera1 .. Espera4.
bool IsWaitState(EVlMusicState State);

FVlMusicTransition GetMusicTransition(EVlMusicState From, EVlMusicState To);

// Where in the playing track (seconds from its start) a quantised change happens, given the time
// the track has played.
double QuantizeMusicStart(EVlMusicQuantize Quantize, FName TrackCue, double ElapsedSeconds);

// The quarter (1..4) of the light-time journey a fraction lies in; 4 past the end, 1 before it.
int32_t GetWaitStage(double Fraction);

// Offset of the tension layer while oxygen is low: -12 dB at a 20 % reserve, rising to 0 dB at 10 %.
float TensionLayerDb(double OxygenFraction);

// Low oxygen with hysteresis: becomes low under 20 %, stays low up to 25 %.
bool IsOxygenLow(bool bWasLow, double OxygenFraction);

// The state a beat asks for (by id prefix), or none.
std::optional<EVlMusicState> GetBeatMusicState(FName BeatId);

// The state a presentation cue asks for, or none.
std::optional<EVlMusicState> GetCueMusicState(FName CueType, FName Param);
} // namespace VlMusic
