#pragma once

// The story state that goes into a saved game as the section "narrativa".

#include <map>
#include <string>
#include <vector>

#include "Platform/Core/Name.h"
#include "Platform/Json/JsonRecord.h"

struct FVlNarrativeSaveState
{
    // Every story variable: flags ("1"), numbers (decimal text), decision choices, free strings.
    // Ordered by name so that equal stores save as equal text.
    std::map<FName, std::string> Variables;
    // Decision id -> chosen option.
    std::map<FName, FName> Decisions;
    // The running (or last started) chapter; None before any start.
    FName ChapterId;
    // The current beat of the running chapter; None once its script has finished.
    FName BeatId;
    // Chapters whose script has finished, in order of finishing, without repeats.
    std::vector<FName> FinishedChapters;

    VL_RECORD(FVlNarrativeSaveState, Variables, Decisions, ChapterId, BeatId, FinishedChapters)
};
