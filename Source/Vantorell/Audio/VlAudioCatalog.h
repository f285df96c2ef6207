#pragma once

// The catalogue of the game's 102 sounds and the pure helpers around it: lookup by cue name,
// a group name's numbered variants, the pick of a variant that never repeats the last one, the
// asset path of a row, and the interface and rover-voice name tables.

#include "Platform/Core/Name.h"
#include "Vantorell/Audio/VlAudioCue.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class FRandomStream;

namespace VlAudioCatalog
{
// The whole table, in its fixed order.
std::span<const FVlAudioCue> GetAudioCatalog();

// The row whose asset name is the cue name (case ignored), or null. Hash lookup.
const FVlAudioCue* FindAudioCue(FName Cue);

// The cue itself when it is a row; else its variants "<cue>_01" .. "<cue>_09" that are rows, in
// number order (gaps skipped); empty for the empty name or a name without rows.
std::vector<FName> ResolveCueVariants(FName Cue);

// An index in 0..Count-1 that differs from Last (when Last is in range); advances the stream once
// unless Count <= 1. On a first pick (Last = -1) the last variant is never chosen.
int32_t PickVariant(int32_t Count, int32_t Last, FRandomStream& Random);

// "/Game/Audio/<Folder>/SW_<Asset>.SW_<Asset>".
std::string MakeAudioAssetPath(const FVlAudioCue& Row);

// Interface sounds by kind 0..7 ("UI_Foco" .. "UI_Contador_Tic"); None for any other kind.
FName GetUiSoundCue(int32_t Kind);

// Rover voice groups by number 0..8 ("REVU_Acuse" .. "REVU_Motivo_Incompleto"); None otherwise.
FName GetRevuVoiceCue(int32_t Group);
} // namespace VlAudioCatalog
