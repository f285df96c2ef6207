#pragma once

// Checks an answer against the challenge as posed, in this order: an expected order, an expected
// choice, an aim on the sky (ApuntarAntena), else the numbers with their tolerances. A wrong first
// number is compared with the solver's typical wrong answers, in the order the solver added them,
// to name the player's likely mistake.

#include "Platform/Core/Name.h"
#include "Vantorell/Education/VlChallengeInstance.h"

namespace VlChallengeGrading
{
// Whether the answer is correct; OutTypicalError is the recognised mistake or None. A first number
// inside tolerance with a second number outside "tolerancia_2" is wrong with "elevacion".
bool CheckAnswer(const FVlChallengeInstance& Instance, const FVlChallengeAnswer& Answer, FName& OutTypicalError);
} // namespace VlChallengeGrading
