/*
 * Checks how a challenge definition becomes a concrete instance and how an answer to it is graded.
 * Building picks the variant nearest to the asked level, draws its parameters from a seeded random
 * stream, lets live values replace them, and has the named solver fill in the expected answer.
 * Grading then compares an answer with the instance and, when it is wrong, looks for the typical
 * mistake it matches. Definitions and instances are made in memory by small helpers, so no content
 * file is involved and the tests share no state.
 */
#include "Vantorell/Education/VlChallengeBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "Platform/Core/Log.h"
#include "Vantorell/Education/VlChallengeGrading.h"

namespace
{
// Equal Min and Max give a fixed value, and a Step of 0 gives a continuous draw instead of a grid.
// Canon is the value that draws try to avoid.
FVlChallengeParam Param(const char* Name, double Min, double Max, double Step, double Canon)
{
    FVlChallengeParam Result;
    Result.Name = Name;
    Result.Min = Min;
    Result.Max = Max;
    Result.Step = Step;
    Result.CanonValue = Canon;
    return Result;
}

FVlChallengeVariant Variant(EVlAcademicLevel Level, const char* Solver = "unidades_mgg")
{
    FVlChallengeVariant Result;
    Result.Level = Level;
    Result.Solver = Solver;
    return Result;
}

FVlChallengeDefinition Definition(std::vector<FVlChallengeVariant> Variants)
{
    FVlChallengeDefinition Result;
    Result.Id = "prueba";
    Result.Variants = std::move(Variants);
    return Result;
}

// The grid from 1 to 20 in steps of 0.5 has 39 values, of which 6 is the one to avoid. No
// parameter is called sin_valor.
FVlChallengeDefinition MilligramDefinition()
{
    FVlChallengeVariant Only = Variant(EVlAcademicLevel::Cadete);
    Only.Params = {Param("mgg", 1, 20, 0.5, 6)};
    Only.Prompt = FText::AsCultureInvariant("Hay {mgg} mg/g; {sin_valor} queda igual.");
    return Definition({Only});
}
} // namespace

TEST(VlChallengeBuild, VariantNearestToTheLevelWinsAndTiesGoToTheFirstListed)
{
    using L = EVlAcademicLevel;
    // Distance is counted in places along the levels, Explorador, Cadete, Ingeniero, Imposible.
    // Cadete is one place from Explorador and two from Imposible, so that pair gives index 0; with
    // Ingeniero and Explorador both are one place away, and the list order decides.
    struct FCase
    {
        std::vector<L> Listed;
        L Asked;
        int32_t Expected;
        const char* Why;
    };
    const std::vector<FCase> Cases = {
        {{L::Explorador, L::Cadete, L::Ingeniero, L::Imposible}, L::Ingeniero, 2, "exact level"},
        {{L::Explorador, L::Imposible}, L::Cadete, 0, "Cadete is nearer to Explorador"},
        {{L::Explorador, L::Imposible}, L::Ingeniero, 1, "Ingeniero is nearer to Imposible"},
        {{L::Cadete, L::Explorador, L::Ingeniero}, L::Cadete, 0, "exact, listed first"},
        {{L::Ingeniero, L::Explorador}, L::Cadete, 0, "equidistant: the first listed"},
        {{L::Explorador, L::Ingeniero}, L::Cadete, 0, "equidistant the other way round"},
        {{}, L::Cadete, -1, "no variants"},
    };
    for (const FCase& Case : Cases)
    {
        std::vector<FVlChallengeVariant> Variants;
        for (L Level : Case.Listed)
        {
            Variants.push_back(Variant(Level));
        }
        EXPECT_EQ(VlChallengeBuild::ChooseVariantIndex(Definition(Variants), Case.Asked), Case.Expected) << Case.Why;
    }
}

TEST(VlChallengeBuild, DrawsAvoidTheCanonicalValueUnlessNineDrawsInARowHitIt)
{
    const FVlChallengeParam OneTwoThree = Param("n", 1, 3, 1, 2);
    for (int32_t Seed = 0; Seed < 200; ++Seed)
    {
        // Replays the raw draws to know whether nine in a row would land on 2.
        FRandomStream Raw(Seed);
        bool bAllCanon = true;
        for (int32_t Draw = 0; Draw < 9; ++Draw)
        {
            // Repeats the draw's own rounding: a fraction of 0.3 gives Delta 0.6 and the value 2,
            // while 0.8 gives 1.6 and the value 3. About half of all fractions land on 2, so nine
            // in a row are rare but possible, and the test must know for which seeds.
            const double Delta = static_cast<double>(Raw.GetFraction()) * 2.0;
            bAllCanon = bAllCanon && (1.0 + std::floor(Delta + 0.5)) == 2.0;
        }
        // A new stream from the same seed, since Raw has already moved on; both see the same
        // sequence of fractions.
        FRandomStream Stream(Seed);
        const double Value = VlChallengeBuild::DrawParamValue(OneTwoThree, Stream);
        if (!bAllCanon)
        {
            EXPECT_TRUE(Value == 1.0 || Value == 3.0) << "seed " << Seed << " gave " << Value;
        }
    }
    FRandomStream Stream(4);
    EXPECT_DOUBLE_EQ(VlChallengeBuild::DrawParamValue(Param("fijo", 5, 5, 1, 5), Stream), 5.0)
        << "a single-value range keeps its value even when canonical";
}

TEST(VlChallengeBuild, DrawsLieOnTheGridInsideTheRange)
{
    const FVlChallengeParam Grid = Param("x", 0.2, 1.5, 0.05, 0.6);
    FRandomStream Stream(77);
    for (int32_t Draw = 0; Draw < 500; ++Draw)
    {
        const double Value = VlChallengeBuild::DrawParamValue(Grid, Stream);
        EXPECT_GE(Value, 0.2);
        EXPECT_LE(Value, 1.5);
        // The step 0.05 has no exact binary form, so the position on the grid, from 0 to 26, is
        // compared with the nearest whole number within a small margin.
        const double Steps = (Value - 0.2) / 0.05;
        EXPECT_NEAR(Steps, std::round(Steps), 1e-9);
    }
    FRandomStream Free(3);
    const double Value = VlChallengeBuild::DrawParamValue(Param("libre", 10, 20, 0, 0), Free);
    EXPECT_GE(Value, 10.0);
    // Without a step the upper end is excluded, unlike on the grid above, where 1.5 may be drawn.
    EXPECT_LT(Value, 20.0);
}

TEST(VlChallengeBuild, SameSeedGivesTheSameChallenge)
{
    const FVlChallengeDefinition Milligrams = MilligramDefinition();
    FVlChallengeInstance First;
    FVlChallengeInstance Again;
    ASSERT_TRUE(VlChallengeBuild::BuildInstance(Milligrams, EVlAcademicLevel::Cadete, 123, {}, First));
    ASSERT_TRUE(VlChallengeBuild::BuildInstance(Milligrams, EVlAcademicLevel::Cadete, 123, {}, Again));
    EXPECT_EQ(First.Values.Entries, Again.Values.Entries);
    EXPECT_EQ(First.Prompt.ToString(), Again.Prompt.ToString());
    // Exact equality is right here: the same inputs go through the same arithmetic.
    EXPECT_EQ(First.ExpectedNumber, Again.ExpectedNumber);

    std::set<double> Seen;
    for (int32_t Seed = 1; Seed <= 20; ++Seed)
    {
        FVlChallengeInstance Other;
        ASSERT_TRUE(VlChallengeBuild::BuildInstance(Milligrams, EVlAcademicLevel::Cadete, Seed, {}, Other));
        // A missing value would come back as 0 for every seed and leave a single entry in the set,
        // so the count below would fail.
        Seen.insert(Other.Values.Get("mgg", 0));
    }
    EXPECT_GT(Seen.size(), 5u) << "other seeds draw other values";
}

TEST(VlChallengeBuild, PromptShowsValuesInTheGameCultureAndLeavesUnknownPlaceholders)
{
    FVlChallengeVariant Only = Variant(EVlAcademicLevel::Cadete);
    // A fixed value makes the text predictable for any seed; its five decimals show the rounding
    // to three and its size the thousands separator.
    Only.Params = {Param("mgg", 1234.56789, 1234.56789, 0, 0)};
    Only.Prompt = FText::AsCultureInvariant("Hay {mgg} mg/g; {sin_valor} queda igual.");
    FVlChallengeInstance Instance;
    ASSERT_TRUE(VlChallengeBuild::BuildInstance(Definition({Only}), EVlAcademicLevel::Cadete, 1, {}, Instance));
    EXPECT_EQ(Instance.Prompt.ToString(), "Hay 1,234.568 mg/g; {sin_valor} queda igual.");
}

TEST(VlChallengeBuild, LiveValuesReplaceOnlyDeclaredParameters)
{
    FVlChallengeVariant Aim = Variant(EVlAcademicLevel::Cadete, "apuntar_antena");
    Aim.Template = EVlChallengeTemplate::ApuntarAntena;
    Aim.Params = {Param("tierra_az", 60, 120, 1, 90), Param("tierra_el", 20, 60, 1, 40)};
    FVlNamedValues Live;
    // 101.25 is not on the parameter's grid of whole numbers, so the check below also shows that a
    // live value is taken as it is, without snapping.
    Live.Set("tierra_az", 101.25);
    Live.Set("tierra_el", 33.5);
    Live.Set("distancia_mkm", 250);
    FVlChallengeInstance Instance;
    ASSERT_TRUE(VlChallengeBuild::BuildInstance(Definition({Aim}), EVlAcademicLevel::Explorador, 8, Live, Instance));
    EXPECT_DOUBLE_EQ(Instance.ExpectedNumber, 101.25);
    EXPECT_DOUBLE_EQ(Instance.ExpectedNumber2, 33.5);
    EXPECT_FALSE(Instance.Values.Contains("distancia_mkm"));
    EXPECT_EQ(Instance.Level, EVlAcademicLevel::Cadete) << "the variant's level, not the asked one";
    EXPECT_EQ(Instance.Template, EVlChallengeTemplate::ApuntarAntena);
}

TEST(VlChallengeBuild, UnknownSolverFailsWithItsNameAndTheChallenge)
{
    FLogCapture Capture(false);
    FVlChallengeInstance Instance;
    // A marker that must survive: a failed build leaves the caller's instance untouched.
    Instance.ChallengeId = "sin_tocar";
    EXPECT_FALSE(VlChallengeBuild::BuildInstance(Definition({Variant(EVlAcademicLevel::Cadete, "magia")}),
                                                 EVlAcademicLevel::Cadete, 1, {}, Instance));
    EXPECT_TRUE(Capture.Contains("Retos: el resolutor 'magia' del reto 'prueba' no existe.", ELogVerbosity::Error));
    EXPECT_EQ(Instance.ChallengeId, FName("sin_tocar"));
}

TEST(VlChallengeGrading, ChecksOrderThenChoiceThenNumbers)
{
    FVlChallengeInstance Instance;
    Instance.ExpectedNumber = 10;
    Instance.Tolerance = 0.5;
    Instance.ExpectedOrder = {2, 0, 1};
    Instance.ExpectedChoice = 1;
    FVlChallengeAnswer Answer;
    Answer.Number = 10;
    Answer.Choice = 1;
    FName Error;
    // Number and choice are both right at this point, yet the answer fails because its order is
    // empty.
    EXPECT_FALSE(VlChallengeGrading::CheckAnswer(Instance, Answer, Error)) << "an expected order decides first";
    Answer.Order = {2, 0, 1};
    EXPECT_TRUE(VlChallengeGrading::CheckAnswer(Instance, Answer, Error));

    Instance.ExpectedOrder.clear();
    Answer.Choice = 0;
    // The number is still the right 10, so only the wrong choice can cause the failure.
    EXPECT_FALSE(VlChallengeGrading::CheckAnswer(Instance, Answer, Error)) << "then the choice";
    // -1 means that no choice is expected. The order and choice left in the answer are then
    // ignored and the number decides.
    Instance.ExpectedChoice = -1;
    EXPECT_TRUE(VlChallengeGrading::CheckAnswer(Instance, Answer, Error)) << "then the number";
}

TEST(VlChallengeGrading, TypicalWrongAnswersMatchWithinTheRelativeTolerance)
{
    FVlChallengeInstance Instance;
    Instance.ExpectedNumber = 100;
    Instance.Tolerance = 1; // 1 %
    Instance.TypicalWrongAnswers.Set("doble", 200);
    Instance.TypicalWrongAnswers.Set("casi_doble", 201);
    struct FCase
    {
        double Number;
        FName Expected;
        const char* Why;
    };
    const std::vector<FCase> Cases = {
        {201.9, "doble", "within 1 % of 200: the first added wins"},
        {203.0, "casi_doble", "only within 1 % of 201"},
        {250.0, FName(), "matches none"},
    };
    for (const FCase& Case : Cases)
    {
        FVlChallengeAnswer Answer;
        Answer.Number = Case.Number;
        // A fresh name for each case, so that a match from the previous one cannot be mistaken for
        // this one's.
        FName Error;
        EXPECT_FALSE(VlChallengeGrading::CheckAnswer(Instance, Answer, Error));
        EXPECT_EQ(Error, Case.Expected) << Case.Why;
    }
}

TEST(VlChallengeGrading, ZeroExpectedAnswerMatchesWrongValuesWithinTheAbsoluteTolerance)
{
    FVlChallengeInstance Instance;
    // With an expected answer of 0 the tolerance is a plain distance: 1.05 is 0.05 from 1 and
    // matches. Read as 0.1 % of 1 it would allow only 0.001 and miss.
    Instance.Tolerance = 0.1;
    Instance.TypicalWrongAnswers.Set("uno", 1);
    FVlChallengeAnswer Answer;
    Answer.Number = 1.05;
    FName Error;
    EXPECT_FALSE(VlChallengeGrading::CheckAnswer(Instance, Answer, Error));
    EXPECT_EQ(Error, FName("uno"));
}
