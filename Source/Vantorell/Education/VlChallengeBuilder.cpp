#include "Vantorell/Education/VlChallengeBuilder.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "Vantorell/Core/VlLog.h"
#include "Vantorell/Education/VlChallengeSolvers.h"

namespace
{
// A drawn value this close to the canonical one counts as equal to it.
constexpr double CanonEpsilon = 1e-9;
constexpr int32_t MaxCanonRedraws = 8;

double DrawOnce(const FVlChallengeParam& Param, FRandomStream& Stream)
{
    const double Delta = static_cast<double>(Stream.GetFraction()) * (Param.Max - Param.Min);
    double Value = Param.Step > 0.0 ? Param.Min + Param.Step * std::floor(Delta / Param.Step + 0.5)
                                    : Param.Min + Delta;
    if (Value > Param.Max)
    {
        Value = Param.Max;
    }
    if (Value < Param.Min)
    {
        Value = Param.Min;
    }
    return Value;
}
} // namespace

int32_t VlChallengeBuild::ChooseVariantIndex(const FVlChallengeDefinition& Definition, EVlAcademicLevel Level)
{
    int32_t Best = -1;
    int32_t BestDistance = 0;
    for (std::size_t Index = 0; Index < Definition.Variants.size(); ++Index)
    {
        const int32_t Distance =
            std::abs(static_cast<int32_t>(Definition.Variants[Index].Level) - static_cast<int32_t>(Level));
        if (Best < 0 || Distance < BestDistance)
        {
            Best = static_cast<int32_t>(Index);
            BestDistance = Distance;
        }
    }
    return Best;
}

double VlChallengeBuild::DrawParamValue(const FVlChallengeParam& Param, FRandomStream& Stream)
{
    double Value = DrawOnce(Param, Stream);
    if (Param.Min < Param.Max)
    {
        for (int32_t Redraw = 0; Redraw < MaxCanonRedraws && std::abs(Value - Param.CanonValue) <= CanonEpsilon; ++Redraw)
        {
            Value = DrawOnce(Param, Stream);
        }
    }
    return Value;
}

FText VlChallengeBuild::FormatWithValues(const FText& Pattern, const FVlNamedValues& Values)
{
    FFormatNamedArguments Arguments;
    for (const auto& [Name, Value] : Values)
    {
        Arguments[Name.ToString()] = FText::AsNumber(Value, &FNumberFormattingOptions::DefaultWithGrouping());
    }
    return FText::Format(Pattern, Arguments);
}

bool VlChallengeBuild::BuildInstance(const FVlChallengeDefinition& Definition, EVlAcademicLevel Level, int32_t Seed,
                                     const FVlNamedValues& LiveValues, FVlChallengeInstance& Out)
{
    const int32_t VariantIndex = ChooseVariantIndex(Definition, Level);
    if (VariantIndex < 0)
    {
        return false;
    }
    const FVlChallengeVariant& Variant = Definition.Variants[static_cast<std::size_t>(VariantIndex)];
    const FVlChallengeSolver Solver = VlChallengeSolvers::FindSolver(Variant.Solver);
    if (Solver == nullptr)
    {
        UE_LOG(LogVantorell, Error, "Retos: el resolutor '%s' del reto '%s' no existe.",
               Variant.Solver.ToString().c_str(), Definition.Id.ToString().c_str());
        return false;
    }

    Out = FVlChallengeInstance();
    Out.ChallengeId = Definition.Id;
    Out.Level = Variant.Level;
    Out.Template = Variant.Template;
    Out.Seed = Seed;
    Out.AnswerUnit = Variant.AnswerUnit;

    FRandomStream Stream(Seed);
    for (const FVlChallengeParam& Param : Variant.Params)
    {
        Out.Values.Set(Param.Name, DrawParamValue(Param, Stream));
    }
    for (const auto& [Name, Value] : LiveValues)
    {
        if (Out.Values.Contains(Name))
        {
            Out.Values.Set(Name, Value);
        }
    }

    if (!Solver(Variant, Out))
    {
        return false;
    }
    Out.Prompt = FormatWithValues(Variant.Prompt, Out.Values);
    return true;
}
