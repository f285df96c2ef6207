#pragma once

// The chapter-script beat that poses a science challenge and waits until it is solved:
//
//   VlChallengeBeat::AddChallengeBeat(*this, "c12_07_apuntar", "apuntar_y_esperar");
//
// On entry it starts the challenge at the player's level with a fresh seed, unless the challenge is
// already solved or already the active one (a resumed game keeps its instance). Its test is the
// challenge's solved flag, so a challenge solved before completes the beat at once. A challenge that
// cannot be started is logged and the beat waits for a flag nothing sets: the chapter stops there.

#include "Platform/Core/Name.h"
#include "Vantorell/Narrative/VlChapterBeat.h"

class UVlChapterScript;

namespace VlChallengeBeat
{
// Appends the beat to Script and returns it (good until the next beat is added).
FVlChapterBeat& AddChallengeBeat(UVlChapterScript& Script, FName Id, FName ChallengeId);
} // namespace VlChallengeBeat
