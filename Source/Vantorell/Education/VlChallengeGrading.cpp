#include "Vantorell/Education/VlChallengeGrading.h"

#include <algorithm>
#include <cmath>

#include "Vantorell/Core/VlTypesLibrary.h"

namespace
{
// A typical wrong value matches within the expected answer's relative tolerance, never narrower
// than this.
constexpr double MinMatchWidth = 1e-9;

FName MatchTypicalWrongAnswer(const FVlChallengeInstance& Instance, double Number)
{
    const double Relative =
        Instance.ExpectedNumber != 0.0 ? Instance.Tolerance / std::abs(Instance.ExpectedNumber) : 0.0;
    for (const auto& [Id, Wrong] : Instance.TypicalWrongAnswers)
    {
        double Width = std::max(std::abs(Wrong) * Relative, MinMatchWidth);
        if (Relative == 0.0)
        {
            Width += Instance.Tolerance;
        }
        if (std::abs(Number - Wrong) <= Width)
        {
            return Id;
        }
    }
    return FName();
}
} // namespace

bool VlChallengeGrading::CheckAnswer(const FVlChallengeInstance& Instance, const FVlChallengeAnswer& Answer,
                                     FName& OutTypicalError)
{
    OutTypicalError = FName();
    if (!Instance.ExpectedOrder.empty())
    {
        return Answer.Order == Instance.ExpectedOrder;
    }
    if (Instance.ExpectedChoice >= 0)
    {
        return Answer.Choice == Instance.ExpectedChoice;
    }
    if (Instance.Template == EVlChallengeTemplate::ApuntarAntena)
    {
        return UVlTypesLibrary::AngularSeparationDeg(Answer.Number, Answer.Number2, Instance.ExpectedNumber,
                                                     Instance.ExpectedNumber2) <= Instance.Tolerance;
    }

    if (std::abs(Answer.Number - Instance.ExpectedNumber) <= Instance.Tolerance)
    {
        const double* SecondTolerance = Instance.Values.Find("tolerancia_2");
        if (SecondTolerance == nullptr || std::abs(Answer.Number2 - Instance.ExpectedNumber2) <= *SecondTolerance)
        {
            return true;
        }
        OutTypicalError = FName("elevacion");
        return false;
    }
    OutTypicalError = MatchTypicalWrongAnswer(Instance, Answer.Number);
    return false;
}
