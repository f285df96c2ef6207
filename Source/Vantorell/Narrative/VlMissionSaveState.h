#pragma once

// The mission guide's whole persistent state, saved as the section "mision".

#include <cstdint>
#include <map>
#include <vector>

#include "Platform/Core/Name.h"
#include "Platform/Json/JsonRecord.h"
#include "Vantorell/Narrative/VlMissionStep.h"

struct FVlMissionSaveState
{
    // The current step; its last contents remain when no step is current.
    FVlMissionStep Current;
    bool bHasStep = false;
    // Ids of completed steps, in completion order, each at most once.
    std::vector<FName> CompletedSteps;
    // Per action id, how many steps with that action were completed.
    std::map<FName, int32_t> ActionCounts;

    VL_RECORD(FVlMissionSaveState, Current, bHasStep, CompletedSteps, ActionCounts)
};
