#pragma once

// A science challenge as the content folder defines it: one variant per academic level, each with
// its answer form, its question and help texts, the parameters to draw and the solver that works
// out the expected answer. Definitions are read from the challenge files and never saved.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Core/EnumReflection.h"
#include "Platform/Core/Name.h"
#include "Platform/Core/Text.h"
#include "Vantorell/Core/VlTypes.h"

// The answer form the display shows. Of the service only grading looks at it: ApuntarAntena is
// graded by the angle on the sky between the aim and the target.
VL_ENUM(EVlChallengeTemplate, ApuntarAntena, NumeroConUnidades, OrdenarLista, CompararImagenes, CurvaCalibracion,
        RepartirPotencia, EleccionMultiple, Codigo);

// One drawn parameter of a variant.
struct FVlChallengeParam
{
    FName Name; // placeholder and value name
    double Min = 0.0;
    double Max = 0.0;
    double Step = 0.0;       // grid of the draw; 0 or less: no grid
    double CanonValue = 0.0; // the value of the reference text, which a draw avoids
    FText Unit;
};

struct FVlTypicalError
{
    FName Id; // one of the solver's typical wrong answers
    FText Explanation;
};

// One level's version of a challenge.
struct FVlChallengeVariant
{
    EVlAcademicLevel Level = EVlAcademicLevel::Cadete;
    EVlChallengeTemplate Template = EVlChallengeTemplate::NumeroConUnidades;
    FText BibleTask; // the task as the content's reference document words it; shown, not used
    FText Prompt;    // named placeholders: parameters and values the solver adds
    FText WorkedExample;
    std::vector<FText> Steps;
    std::vector<FVlChallengeParam> Params; // drawn in this order
    FName Solver;
    FText AnswerUnit;
    std::vector<std::string> Pool; // material of the option solvers: "kind|shown text"
    std::vector<FText> Hints;      // given in this order
    std::vector<FVlTypicalError> TypicalErrors;
    FText GenericError;
    FText Solution; // the help text; placeholders as Prompt plus "respuesta"
};

struct FVlChallengeDefinition
{
    FName Id;
    FName ChapterId;
    FText Title;
    FName NotebookPage; // unlocked when solved; None for none
    int32_t BibleLine = 0;
    std::vector<FVlChallengeVariant> Variants; // at least one once stored
};
