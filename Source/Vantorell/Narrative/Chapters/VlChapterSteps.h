#pragma once

// Guide steps as the chapters write them: the step beat fills in the id (the beat's) and the chapter.

#include <utility>

#include "Platform/Core/Name.h"
#include "Platform/Core/Text.h"
#include "Vantorell/Narrative/VlMissionStep.h"

namespace VlChapterSteps
{
// Whether the guide demonstrates the step's action the first time it is done.
enum class EDemo : bool
{
    No,
    Yes
};

inline FVlMissionStep Make(FText Objective, FText GuideFull, FName ActionId, FName HighlightTag, FName CompletionFlag,
                           EDemo Demonstrate)
{
    FVlMissionStep Step;
    Step.Objective = std::move(Objective);
    Step.GuideFull = std::move(GuideFull);
    Step.ActionId = ActionId;
    Step.HighlightTag = HighlightTag;
    Step.bDemonstrate = Demonstrate == EDemo::Yes;
    Step.CompletionFlag = CompletionFlag;
    return Step;
}
} // namespace VlChapterSteps
