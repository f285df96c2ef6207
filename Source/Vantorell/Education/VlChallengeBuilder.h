#pragma once

// Builds the challenge the player sees from a definition: the variant nearest to the level, the
// parameters drawn from a stream seeded with the instance's seed (so a saved challenge comes back
// with the same values), the live values of the mission, the solver's expected answer and the
// question with the values filled in.

#include <cstdint>

#include "Platform/Core/RandomStream.h"
#include "Platform/Core/Text.h"
#include "Vantorell/Core/VlTypes.h"
#include "Vantorell/Education/VlChallengeDefinition.h"
#include "Vantorell/Education/VlChallengeInstance.h"
#include "Vantorell/Education/VlNamedValues.h"

namespace VlChallengeBuild
{
// Index of the variant whose level is nearest to Level; on equal distance the one listed first.
// -1 when the definition has no variants.
int32_t ChooseVariantIndex(const FVlChallengeDefinition& Definition, EVlAcademicLevel Level);

// One parameter's value: on its grid inside its range, redrawn (at most 8 more times) while it
// equals the canonical value, unless the range is a single value.
double DrawParamValue(const FVlChallengeParam& Param, FRandomStream& Stream);

// Pattern with every named value as a number (grouping, at most 3 decimals, half to even).
FText FormatWithValues(const FText& Pattern, const FVlNamedValues& Values);

// Fills Out for the definition at Level and Seed. Live values replace drawn parameters of the same
// name and are otherwise ignored. False, with Out untouched, when there is no variant or its solver
// is unknown (logged); false, with Out partly filled, when the solver cannot build.
bool BuildInstance(const FVlChallengeDefinition& Definition, EVlAcademicLevel Level, int32_t Seed,
                   const FVlNamedValues& LiveValues, FVlChallengeInstance& Out);
} // namespace VlChallengeBuild
