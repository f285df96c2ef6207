/*
 * Turns story beats and cues into music states, and states into tracks, levels and transition
 * rules. GetMusicTransition picks the fades and quantisation for a pair of states;
 * QuantizeMusicStart then takes that quantisation and the position in the playing track and gives
 * the position where the change falls. The functions keep nothing between calls: they read
 * constant tables and the audio catalogue, so the previous state, elapsed time and earlier oxygen
 * flag come in as arguments.
 */
#include "Vantorell/Audio/VlMusicState.h"

#include "Platform/Core/StringUtil.h"
#include "Vantorell/Audio/VlAudioCatalog.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// A null Track means the state plays no music; a null UnderDialogue means it has no separate
// version for speech.
struct FStateRow
{
    const char* Track;
    const char* UnderDialogue;
    float OffsetDb;
};

// Indexed by the enumerator's numeric value, so rows must keep the enum's order; a state inserted
// there without its row here would shift the later ones onto wrong tracks.
constexpr std::array<FStateRow, 13> States = {{
    {nullptr, nullptr, 0.0f},
    {"MUS_LaVentana_Titulo", nullptr, 0.0f},
    {"MUS_Zorudo_Exploracion_Base", nullptr, 0.0f},
    {"MUS_Alba_Azul", nullptr, 0.0f},
    {"MUS_Alba_Azul", nullptr, -4.0f},
    {"MUS_Espera_Tierra_1", nullptr, 0.0f},
    {"MUS_Espera_Tierra_2", nullptr, 0.0f},
    {"MUS_Espera_Tierra_3", nullptr, 0.0f},
    {"MUS_Espera_Tierra_4", nullptr, 0.0f},
    {"MUS_Respuesta_Tierra", "MUS_Respuesta_Tierra_BajoDialogo", 0.0f},
    {"MUS_Espera_Tierra_2", nullptr, -3.0f},
    {nullptr, nullptr, 0.0f},
    {"MUS_Vavad_PrimerBrote", "MUS_Vavad_PrimerBrote_BajoDialogo", 0.0f},
}};

// Null for a value beyond the table, which the getters turn into no track, 0 dB or "?".
const FStateRow* RowOf(EVlMusicState State)
{
    const size_t Index = static_cast<size_t>(State);
    return Index < States.size() ? &States[Index] : nullptr;
}

// Cut points of MUS_Vavad_PrimerBrote, seconds from its start.
constexpr std::array<double, 3> PhrasePoints = {20.0, 40.0, 84.0};
// A position this close past a boundary counts as on it.
constexpr double OnBoundarySeconds = 1e-6;

// First cycle boundary at or after Elapsed: 23 s gives ceil(2.299999) = 3 cycles. The tolerance
// keeps a position that lands on a boundary, or a hair past it, from waiting one more cycle: 20 s
// gives 2.
double NextCycle(double Elapsed)
{
    return std::ceil(Elapsed * 0.1 - OnBoundarySeconds) * VlMusic::CycleSeconds;
}

struct FBeatPrefix
{
    const char* Prefix;
    EVlMusicState State;
};

// Order matters: the longer "c12_08_enviar" before "c12_08", the chapter-24 endings before "c24_".
constexpr std::array<FBeatPrefix, 18> BeatPrefixes = {{
    {"c12_00", EVlMusicState::Exploracion},
    {"c12_01", EVlMusicState::Exploracion},
    {"c12_02", EVlMusicState::Exploracion},
    {"c12_03", EVlMusicState::Exploracion},
    {"c12_04", EVlMusicState::Exploracion},
    {"c12_05", EVlMusicState::Exploracion},
    {"c12_06", EVlMusicState::Alba},
    {"c12_07", EVlMusicState::Apuntar},
    {"c12_08_enviar", EVlMusicState::Apuntar},
    {"c12_08", EVlMusicState::Espera1},
    {"c12_09", EVlMusicState::Espera1},
    {"c12_10", EVlMusicState::Respuesta},
    {"c12_11", EVlMusicState::Correo},
    {"c12_12", EVlMusicState::Silencio},
    {"c24_10", EVlMusicState::PrimerBrote},
    {"c24_11", EVlMusicState::PrimerBrote},
    {"c24_12", EVlMusicState::PrimerBrote},
    {"c24_", EVlMusicState::Laboratorio},
}};
} // namespace

namespace VlMusic
{
FName GetMusicTrack(EVlMusicState State)
{
    const FStateRow* Row = RowOf(State);
    return Row != nullptr && Row->Track != nullptr ? FName(Row->Track) : NAME_None;
}

FName GetUnderDialogueTrack(EVlMusicState State)
{
    const FStateRow* Row = RowOf(State);
    return Row != nullptr && Row->UnderDialogue != nullptr ? FName(Row->UnderDialogue) : NAME_None;
}

float GetMusicStateOffsetDb(EVlMusicState State)
{
    const FStateRow* Row = RowOf(State);
    return Row != nullptr ? Row->OffsetDb : 0.0f;
}

std::string GetMusicStateName(EVlMusicState State)
{
    return RowOf(State) != nullptr ? std::string(VlEnum::ValueName(State)) : std::string("?");
}

// Relies on the four wait states being contiguous in the enum.
bool IsWaitState(EVlMusicState State)
{
    return State >= EVlMusicState::Espera1 && State <= EVlMusicState::Espera4;
}

// The first matching rule wins, so the order is part of the behaviour. Going to Menu overrides
// whatever is playing, and going to Respuesta is tested before the rules for leaving a state, so
// it does not wait for a phrase point of PrimerBrote. Fields not set keep the defaults of
// FVlMusicTransition.
FVlMusicTransition GetMusicTransition(EVlMusicState From, EVlMusicState To)
{
    using S = EVlMusicState;
    FVlMusicTransition T;
    if (From == To)
    {
        T.FadeOutSeconds = 0.0f;
        return T;
    }
    if (To == S::Menu)
    {
        T.FadeInSeconds = 1.0f;
        return T;
    }
    if (From == S::Menu)
    {
        return T;
    }
    if (To == S::Respuesta)
    {
        T.FadeOutSeconds = 0.5f;
        return T;
    }
    if (From == S::Respuesta)
    {
        return {EVlMusicQuantize::TrackEnd, 0.0f, To == S::Correo ? 10.0f : 0.0f, true};
    }
    if (From == S::PrimerBrote)
    {
        return {EVlMusicQuantize::PhrasePoint, 1.0f, 0.0f, false};
    }
    if (From == S::Correo)
    {
        T.FadeOutSeconds = 4.0f;
        return T;
    }
    const auto IsRoaming = [](S State) { return State >= S::Exploracion && State <= S::Espera4; };
    if (IsRoaming(From) && IsRoaming(To))
    {
        // Two roaming rows share MUS_Alba_Azul and differ by 4 dB, so a change between them needs
        // no fade-out or cycle boundary.
        if (GetMusicTrack(From) == GetMusicTrack(To))
        {
            T.FadeOutSeconds = 0.0f;
            return T;
        }
        return {EVlMusicQuantize::NextCycle, 10.0f, 10.0f, true};
    }
    if (To == S::Correo)
    {
        return {EVlMusicQuantize::NextCycle, 10.0f, 10.0f, true};
    }
    if (To == S::Laboratorio || To == S::Silencio)
    {
        T.FadeOutSeconds = 4.0f;
    }
    return T;
}

double QuantizeMusicStart(EVlMusicQuantize Quantize, FName TrackCue, double ElapsedSeconds)
{
    const FVlAudioCue* Row = VlAudioCatalog::FindAudioCue(TrackCue);
    switch (Quantize)
    {
    case EVlMusicQuantize::NextCycle:
        return NextCycle(ElapsedSeconds);
    case EVlMusicQuantize::PhrasePoint:
        for (const double Point : PhrasePoints)
        {
            if (Point >= ElapsedSeconds - OnBoundarySeconds)
            {
                return Point;
            }
        }
        // Past the last phrase point the track's end is the next cut: at 50 s the answer is 84, at
        // 90 s the catalogue length. The max keeps the result from falling before the current
        // position.
        return Row != nullptr ? std::max(static_cast<double>(Row->Seconds), ElapsedSeconds) : ElapsedSeconds;
    case EVlMusicQuantize::TrackEnd:
        if (Row == nullptr)
        {
            return ElapsedSeconds;
        }
        // A looping track has no end to wait for, so it changes at a cycle boundary instead.
        return Row->bLoop ? NextCycle(ElapsedSeconds) : std::max(static_cast<double>(Row->Seconds), ElapsedSeconds);
    case EVlMusicQuantize::None:
    default:
        return ElapsedSeconds;
    }
}

int32_t GetWaitStage(double Fraction)
{
    // Rounding 8f - 0.5 to even and halving gives floor(4f) without the float edge at exact
    // quarters going the wrong way.
    const double Rounded = std::nearbyint(8.0 * Fraction - 0.5);
    // At 0.25 the rounding takes 1.5 to 2, giving quarter 1 and stage 2; at 0.2 it takes 1.1 to 1,
    // giving stage 1. A fraction of 1 gives quarter 4, which the clamp brings back to stage 4.
    const int32_t Quarter = static_cast<int32_t>(std::floor(Rounded / 2.0));
    return std::clamp(Quarter, 0, 3) + 1;
}

float TensionLayerDb(double OxygenFraction)
{
    // Rises from -12 dB at 20 % oxygen to 0 dB at 10 % and below; 15 % gives a depth of 0.5 and -6
    // dB.
    const double Depth = std::clamp((0.2 - OxygenFraction) * 10.0, 0.0, 1.0);
    return static_cast<float>(Depth * 12.0 - 12.0);
}

bool IsOxygenLow(bool bWasLow, double OxygenFraction)
{
    // Two thresholds stop the flag flickering near the limit: it sets below 0.2 and clears only
    // above 0.25, so 0.22 keeps whichever value it had.
    return bWasLow ? OxygenFraction <= 0.25 : OxygenFraction < 0.2;
}

std::optional<EVlMusicState> GetBeatMusicState(FName BeatId)
{
    const std::string Beat = BeatId.ToString();
    for (const FBeatPrefix& Entry : BeatPrefixes)
    {
        if (VlString::StartsWithIgnoreCase(Beat, Entry.Prefix))
        {
            return Entry.State;
        }
    }
    // No value means the beat names no music state, unlike Silencio, which is itself a state to
    // change to.
    return std::nullopt;
}

std::optional<EVlMusicState> GetCueMusicState(FName CueType, FName Param)
{
    if (CueType == FName("Music"))
    {
        if (Param == FName("tema_zorudo"))
        {
            return EVlMusicState::Exploracion;
        }
        if (Param == FName("llamada_ecos"))
        {
            return EVlMusicState::Espera1;
        }
        if (Param == FName("tema_vavad"))
        {
            return EVlMusicState::PrimerBrote;
        }
        if (Param == FName("titulo"))
        {
            return EVlMusicState::Menu;
        }
        if (Param == FName("silencio"))
        {
            return EVlMusicState::Silencio;
        }
        return std::nullopt;
    }
    if (CueType == FName("Cut") && Param == FName("tierra_control"))
    {
        return EVlMusicState::Respuesta;
    }
    return std::nullopt;
}
} // namespace VlMusic
