#pragma once

// One step of the mission guide: what the player should do next and what completes it.

#include "Platform/Core/Name.h"
#include "Platform/Core/Text.h"
#include "Platform/Json/JsonRecord.h"

struct FVlMissionStep
{
    // Steps are compared and recorded by this.
    FName Id;
    FName ChapterId;
    // Shown whenever the guide is visible.
    FText Objective;
    // How to do it; may be empty.
    FText GuideFull;
    // Counted when the step completes; None for a step without an action.
    FName ActionId;
    // Tag of the world objects to highlight for this step.
    FName HighlightTag;
    // The step wants a demonstration the first time its action is done.
    bool bDemonstrate = false;
    // The story flag whose setting completes the step; None when only code completes it.
    FName CompletionFlag;
    // The science challenge that belongs to the step, if any.
    FName ChallengeId;

    VL_RECORD(FVlMissionStep, Id, ChapterId, Objective, GuideFull, ActionId, HighlightTag, bDemonstrate,
              CompletionFlag, ChallengeId)
};
