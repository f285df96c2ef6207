#pragma once

// A challenge as posed to the player, the player's answer and its grading. The instance is rebuilt
// from its definition, level and seed whenever needed (a start, a load), so it is never saved.

#include <cstdint>
#include <vector>

#include "Platform/Core/Name.h"
#include "Platform/Core/Text.h"
#include "Vantorell/Core/VlTypes.h"
#include "Vantorell/Education/VlChallengeDefinition.h"
#include "Vantorell/Education/VlNamedValues.h"

struct FVlChallengeInstance
{
    FName ChallengeId;
    EVlAcademicLevel Level = EVlAcademicLevel::Cadete;
    EVlChallengeTemplate Template = EVlChallengeTemplate::NumeroConUnidades;
    int32_t Seed = 0;
    // Drawn parameters, live values of the mission and values the solver adds.
    FVlNamedValues Values;
    FText Prompt; // the question with the values filled in
    FText AnswerUnit;
    double ExpectedNumber = 0.0;  // azimuth in degrees for ApuntarAntena
    double ExpectedNumber2 = 0.0; // elevation in degrees for ApuntarAntena
    double Tolerance = 0.0;       // absolute; degrees of arc for ApuntarAntena
    std::vector<FText> Options;
    std::vector<int32_t> ExpectedOrder; // in use when not empty
    int32_t ExpectedChoice = -1;        // in use when 0 or more
    // Wrong values of the first number that a typical error gives, keyed by the error's id.
    FVlNamedValues TypicalWrongAnswers;
};

// Built by the display (or a world object such as the antenna).
struct FVlChallengeAnswer
{
    double Number = 0.0;
    double Number2 = 0.0;
    std::vector<int32_t> Order;
    int32_t Choice = -1;

    // The answer the instance expects, as the review tools and the skip-ahead give it.
    static FVlChallengeAnswer ExpectedFor(const FVlChallengeInstance& Instance)
    {
        FVlChallengeAnswer Answer;
        Answer.Number = Instance.ExpectedNumber;
        Answer.Number2 = Instance.ExpectedNumber2;
        Answer.Order = Instance.ExpectedOrder;
        Answer.Choice = Instance.ExpectedChoice;
        return Answer;
    }
};

struct FVlChallengeResult
{
    bool bCorrect = false;
    FText Feedback;
    FName TypicalError; // None when none matched
    int32_t Attempts = 0; // answers graded for this challenge so far
    bool bHelpAvailable = false;
};
