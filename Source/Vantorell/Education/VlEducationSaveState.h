#pragma once

// What the education service saves: the challenge in progress (rebuilt from its id, level and seed
// on load) and the solved challenges and unlocked notebook pages, which only grow.

#include <cstdint>
#include <vector>

#include "Platform/Core/Name.h"
#include "Platform/Json/JsonRecord.h"
#include "Vantorell/Core/VlTypes.h"

struct FVlEducationSaveState
{
    bool bActive = false;
    FName ChallengeId; // the active, or last, challenge
    EVlAcademicLevel Level = EVlAcademicLevel::Cadete;
    int32_t Seed = 0;
    int32_t Attempts = 0;
    int32_t HintsUsed = 0;
    int32_t HelpMessageId = 0; // the awaited help message from Earth; 0 for none
    bool bHelpReceived = false;
    std::vector<FName> Solved;        // each once, in solving order
    std::vector<FName> UnlockedPages; // each once, in unlocking order
    VL_RECORD(FVlEducationSaveState, bActive, ChallengeId, Level, Seed, Attempts, HintsUsed, HelpMessageId,
              bHelpReceived, Solved, UnlockedPages)
};
