// The shipped challenges of the content folder: every one builds at every level, its expected answer
// is correct and a perturbed one is not, its texts name only values the game fills in, and help on a
// chapter-24 challenge travels from Earth with the light time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Platform/Core/Log.h"
#include "Platform/Files/Paths.h"
#include "Vantorell/Education/VlChallengeBuilder.h"
#include "Vantorell/Education/VlChallengeGrading.h"
#include "Vantorell/Education/VlChallengeSolvers.h"
#include "Vantorell/Education/VlEducationTestSupport.h"

namespace
{
// The grading and text tests loop over this list, so a new shipped challenge is covered by them
// only once its id is added here.
const std::vector<FName> ShippedIds = {"apuntar_y_esperar", "ordenar_mensajes", "error_de_revu", "curva_calibracion"};

// Returns the names between braces in order, repeats included: "{a} y {b}" gives a and b. The
// pattern excludes braces inside a name, so nested ones yield just the innermost.
std::vector<std::string> PlaceholdersOf(const FText& Text)
{
    static const std::regex Placeholder(R"(\{([^{}]*)\})");
    std::vector<std::string> Names;
    // The iterators below point into this string, so it has to stay alive for the whole loop.
    const std::string& String = Text.ToString();
    for (auto It = std::sregex_iterator(String.begin(), String.end(), Placeholder); It != std::sregex_iterator(); ++It)
    {
        Names.push_back((*It)[1].str());
    }
    return Names;
}

// A single stray brace counts too, which PlaceholdersOf would pass over.
bool HasBrace(const FText& Text)
{
    return Text.ToString().find_first_of("{}") != std::string::npos;
}

// Gives the tests a full game over the real content folder, not a temporary tree, so they fail
// when the shipped texts or numbers change in a way the game cannot use.
class VlChallengeContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the game is built, because the education service takes its challenges from
        // the project directory.
        FPaths::SetProjectDir(std::string(VL_TEST_DIR) + "/..");
        Game = std::make_unique<FVlEducationGame>();
        ASSERT_NE(Game->Education, nullptr);
        Education = Game->Education;
    }

    void TearDown() override
    {
        Game.reset();
        FPaths::SetProjectDir("");
    }

    std::unique_ptr<FVlEducationGame> Game;
    // Points into Game and is valid only until TearDown resets it.
    UVlEducationSubsystem* Education = nullptr;
};
} // namespace

TEST_F(VlChallengeContentTest, ShippedChallengesHaveTheirChaptersPagesAndVariants)
{
    struct FCase
    {
        FName Id;
        FName Chapter;
        FName Page;
        std::size_t Variants;
    };
    const std::vector<FCase> Cases = {
        {"apuntar_y_esperar", "cap12", "cuaderno_cap12", 4},
        {"ordenar_mensajes", "cap12", "cuaderno_cap12", 4},
        {"error_de_revu", "cap24", "cuaderno_cap24", 4},
        {"curva_calibracion", "cap24", FName(), 4},
    };
    for (const FCase& Case : Cases)
    {
        FVlChallengeDefinition Definition;
        ASSERT_TRUE(Education->GetDefinition(Case.Id, Definition)) << Case.Id.ToString();
        EXPECT_EQ(Definition.ChapterId, Case.Chapter);
        EXPECT_EQ(Definition.NotebookPage, Case.Page);
        EXPECT_FALSE(Definition.Title.IsEmpty());
        ASSERT_EQ(Definition.Variants.size(), Case.Variants) << Case.Id.ToString();
        std::set<EVlAcademicLevel> Levels;
        for (const FVlChallengeVariant& Variant : Definition.Variants)
        {
            Levels.insert(Variant.Level);
        }
        // Together with the count of four variants this rules out duplicates: two variants for one
        // level would leave only three entries in the set.
        EXPECT_EQ(Levels.size(), 4u) << "one variant for each level";
    }
}

TEST_F(VlChallengeContentTest, WorldObjectsFindTheFormsTheyExpect)
{
    FVlChallengeDefinition Definition;
    ASSERT_TRUE(Education->GetDefinition("apuntar_y_esperar", Definition));
    for (const FVlChallengeVariant& Variant : Definition.Variants)
    {
        // Other levels of this challenge may use a different form and need no Earth angles, so
        // only the aiming variants are checked.
        if (Variant.Template != EVlChallengeTemplate::ApuntarAntena)
        {
            continue;
        }
        EXPECT_EQ(Variant.Solver, FName("apuntar_antena"));
        std::set<FName> Names;
        for (const FVlChallengeParam& Param : Variant.Params)
        {
            Names.insert(Param.Name);
        }
        // Live values replace declared parameters only. A variant that misspelled one of these
        // names would quietly keep a target unrelated to the Earth in the sky.
        EXPECT_TRUE(Names.contains("tierra_az") && Names.contains("tierra_el")) << "the live Earth replaces them";
    }
    // Position 0 is read directly, so the test also depends on the order of the variants in the
    // file.
    EXPECT_EQ(Definition.Variants[0].Template, EVlChallengeTemplate::ApuntarAntena) << "Explorador aims";

    ASSERT_TRUE(Education->GetDefinition("error_de_revu", Definition));
    const FVlChallengeVariant& Explorer = Definition.Variants[0];
    EXPECT_EQ(Explorer.Level, EVlAcademicLevel::Explorador);
    EXPECT_EQ(Explorer.Template, EVlChallengeTemplate::CompararImagenes);
    EXPECT_EQ(Explorer.Solver, FName("comparar_plantas"));

    ASSERT_TRUE(Education->GetDefinition("curva_calibracion", Definition));
    for (const FVlChallengeVariant& Variant : Definition.Variants)
    {
        EXPECT_EQ(Variant.Template, EVlChallengeTemplate::CurvaCalibracion);
        std::set<FName> Names;
        for (const FVlChallengeParam& Param : Variant.Params)
        {
            Names.insert(Param.Name);
        }
        // The names the calibration form looks up; each level has to declare all six, whatever
        // else it adds.
        for (const char* Name : {"temp_c", "intercepto_mv", "patron_0_mgg", "patron_1_mgg", "patron_2_mgg", "muestra_mgg"})
        {
            EXPECT_TRUE(Names.contains(Name)) << Name;
        }
    }
}

TEST_F(VlChallengeContentTest, EveryLevelAndSeedGradesTheExpectedAnswerAloneCorrect)
{
    for (const FName Id : ShippedIds)
    {
        FVlChallengeDefinition Definition;
        ASSERT_TRUE(Education->GetDefinition(Id, Definition));
        for (EVlAcademicLevel Level : VlEnum::Values<EVlAcademicLevel>())
        {
            for (int32_t Seed = 1; Seed <= 5; ++Seed)
            {
                const std::string Where = Id.ToString() + " " + std::string(VlEnum::ValueName(Level)) + " seed " +
                                          std::to_string(Seed);
                FVlChallengeInstance Instance;
                // Built without live values, so it tests the content's own ranges. The service's
                // instance further down adds the values of the clock.
                ASSERT_TRUE(VlChallengeBuild::BuildInstance(Definition, Level, Seed, {}, Instance)) << Where;
                EXPECT_TRUE(std::isfinite(Instance.ExpectedNumber)) << Where;
                EXPECT_TRUE(std::isfinite(Instance.Tolerance)) << Where;
                for (const auto& [Name, Value] : Instance.Values)
                {
                    EXPECT_TRUE(std::isfinite(Value)) << Where << " " << Name.ToString();
                }
                FName Ignored;
                // AnswerOf builds the answer from the instance's expected fields. If even that is
                // rejected, the tolerance or the solver's result does not fit the grading.
                EXPECT_TRUE(VlChallengeGrading::CheckAnswer(Instance, FVlEducationGame::AnswerOf(Instance), Ignored))
                    << Where;

                // The service's instance also carries the clock's live values.
                ASSERT_TRUE(Education->StartChallengeAtLevel(Id, Level, Seed)) << Where;
                const FVlChallengeAnswer Right = FVlEducationGame::AnswerOf(Education->GetActiveInstance());
                FVlChallengeAnswer Wrong = Right;
                // Multiplying alone would leave an expected 0 unchanged, hence the added 1: 0
                // becomes 1 and 10 becomes 16. All kinds of answer are disturbed at once, so the
                // same code serves number, order and choice challenges.
                Wrong.Number = Right.Number * 1.5 + 1.0;
                Wrong.Number2 = Right.Number2 + 10.0;
                std::reverse(Wrong.Order.begin(), Wrong.Order.end());
                // At least 2, so that the remainder below never divides by zero and a lone option
                // cannot lead back to the right choice. With three options and choice 2, (2 + 1) %
                // 3 gives 0.
                const int32_t Options =
                    std::max<int32_t>(2, static_cast<int32_t>(Education->GetActiveInstance().Options.size()));
                Wrong.Choice = (Right.Choice + 1) % Options;

                // The wrong answer goes first: a right one ends the challenge. The right one then
                // also shows that a failed attempt leaves the challenge open.
                const FVlChallengeResult WrongResult = Education->SubmitAnswer(Wrong);
                EXPECT_FALSE(WrongResult.bCorrect) << Where;
                EXPECT_FALSE(WrongResult.Feedback.IsEmpty()) << Where;
                EXPECT_TRUE(Education->SubmitAnswer(Right).bCorrect) << Where;
            }
        }
    }
}

TEST_F(VlChallengeContentTest, TextsNameOnlyValuesTheGameFillsIn)
{
    for (const FName Id : ShippedIds)
    {
        FVlChallengeDefinition Definition;
        ASSERT_TRUE(Education->GetDefinition(Id, Definition));
        EXPECT_FALSE(HasBrace(Definition.Title));
        for (const FVlChallengeVariant& Variant : Definition.Variants)
        {
            const std::string Where = Id.ToString() + " " + std::string(VlEnum::ValueName(Variant.Level));
            EXPECT_FALSE(Variant.Prompt.IsEmpty()) << Where;
            EXPECT_FALSE(Variant.WorkedExample.IsEmpty()) << Where;
            EXPECT_FALSE(Variant.Steps.empty()) << Where;
            EXPECT_FALSE(Variant.Hints.empty()) << Where;
            EXPECT_FALSE(Variant.Solution.IsEmpty()) << Where;
            EXPECT_FALSE(Variant.GenericError.IsEmpty()) << Where;

            // Texts that must contain no placeholders at all. Pointers avoid copies and stay valid
            // because Definition is not changed while they are in use.
            std::vector<const FText*> Plain = {&Variant.BibleTask, &Variant.WorkedExample, &Variant.AnswerUnit,
                                               &Variant.GenericError};
            for (const FText& Text : Variant.Steps)
            {
                Plain.push_back(&Text);
            }
            for (const FText& Text : Variant.Hints)
            {
                Plain.push_back(&Text);
            }
            for (const FVlTypicalError& Error : Variant.TypicalErrors)
            {
                Plain.push_back(&Error.Explanation);
            }
            for (const FText* Text : Plain)
            {
                EXPECT_FALSE(HasBrace(*Text)) << Where << ": " << Text->ToString();
            }

            // Names the solver may add depend on the draws: gather them over the seeds.
            std::set<FName> Known;
            std::set<FName> TypicalIds;
            for (int32_t Seed = 1; Seed <= 5; ++Seed)
            {
                // With only this variant left, the level choice cannot fall on another one, so the
                // names gathered belong to the texts being checked.
                FVlChallengeDefinition Single = Definition;
                Single.Variants = {Variant};
                FVlChallengeInstance Instance;
                ASSERT_TRUE(VlChallengeBuild::BuildInstance(Single, Variant.Level, Seed, {}, Instance)) << Where;
                for (const auto& Entry : Instance.Values)
                {
                    Known.insert(Entry.first);
                }
                for (const auto& Entry : Instance.TypicalWrongAnswers)
                {
                    TypicalIds.insert(Entry.first);
                }
            }
            for (const std::string& Name : PlaceholdersOf(Variant.Prompt))
            {
                // Known holds the declared parameters and whatever the solver added. A name
                // outside it would be shown to the player with its braces.
                EXPECT_TRUE(Known.contains(FName(Name))) << Where << ": pregunta names {" << Name << "}";
            }
            for (const std::string& Name : PlaceholdersOf(Variant.Solution))
            {
                // The answer may be named in the solution but not in the question, where it would
                // not be filled in.
                EXPECT_TRUE(Name == "respuesta" || Known.contains(FName(Name)))
                    << Where << ": solucion names {" << Name << "}";
            }

            std::set<FName> Explained;
            for (const FVlTypicalError& Error : Variant.TypicalErrors)
            {
                // Checked one by one so that a failure names the misspelled id; the comparison
                // after the loop then catches the opposite case, a solver mistake that no text
                // explains.
                EXPECT_TRUE(TypicalIds.contains(Error.Id)) << Where << ": no solver key " << Error.Id.ToString();
                EXPECT_FALSE(Error.Explanation.IsEmpty()) << Where;
                Explained.insert(Error.Id);
            }
            EXPECT_EQ(Explained, TypicalIds) << Where << ": every typical error of the solver is explained";
        }
    }
}

TEST_F(VlChallengeContentTest, HelpFromEarthArrivesAfterTheTeamAndTheLightTime)
{
    Game->Clock->SetMissionSeconds(19008000.0);
    ASSERT_TRUE(Education->StartChallengeAtLevel("error_de_revu", EVlAcademicLevel::Cadete, 7));
    // A copy, because the expected answer is needed again at the end, long after the service has
    // moved on.
    const FVlChallengeInstance Instance = Education->GetActiveInstance();
    // Help is offered only after failed attempts, so the test makes some first.
    for (int32_t I = 0; I < 3; ++I)
    {
        FVlChallengeAnswer Wrong;
        Wrong.Number = Instance.ExpectedNumber * 7.0 + 3.0;
        EXPECT_FALSE(Education->SubmitAnswer(Wrong).bCorrect);
    }
    EXPECT_TRUE(Education->IsHelpAvailable());
    EXPECT_FALSE(Education->RequestHint().IsEmpty());

    // Read before the request and without moving the clock, so that both refer to the same
    // distance to Earth.
    const double OneWay = Game->Clock->GetOneWayLightDelaySeconds();
    const double Wait = Education->RequestHelp();
    EXPECT_GE(Wait, 2.0 * OneWay);
    // 300 seconds for the team plus the way there and back. With a one-way delay of 600 seconds
    // the wait would be 1500.
    EXPECT_NEAR(Wait, 300.0 + 2.0 * OneWay, 1e-6);
    EXPECT_NE(Education->GetState().HelpMessageId, 0);

    // Stops one second short of the arrival; the next step of two seconds ends one second past it.
    // The pair pins the arrival to within a second on each side.
    Game->Clock->AdvanceBy(Wait - 1.0, FText::GetEmpty());
    EXPECT_FALSE(Game->Comms->HasArrived("ayuda_error_de_revu"));
    EXPECT_TRUE(Game->Probe->HelpTexts.empty());
    Game->Clock->AdvanceBy(2.0, FText::GetEmpty());
    EXPECT_TRUE(Game->Comms->HasArrived("ayuda_error_de_revu"));
    // Also makes sure there is exactly one help text before its first entry is read.
    ASSERT_EQ(Game->Probe->HelpFromEarth, std::vector<bool>({true}));
    EXPECT_NE(Game->Probe->HelpTexts[0].find("%"), std::string::npos) << Game->Probe->HelpTexts[0];
    EXPECT_TRUE(Education->GetState().bHelpReceived);

    const std::vector<FVlCommsMessage> Log = Game->Comms->GetLog();
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_EQ(Log[0].Sender, FName("control_de_mision"));
    EXPECT_EQ(Log[0].Priority, EVlMessagePriority::Ciencia);
    EXPECT_EQ(Log[0].Subject.ToString(), "Ayuda del centro de control");

    // Having received help does not bar the solution: the challenge still counts as solved and
    // unlocks its page.
    EXPECT_TRUE(Education->SubmitAnswer(FVlEducationGame::AnswerOf(Instance)).bCorrect);
    EXPECT_TRUE(Education->IsSolved("error_de_revu"));
    EXPECT_TRUE(Education->IsPageUnlocked("cuaderno_cap24"));
}

TEST_F(VlChallengeContentTest, HelpArrivingAfterTheChallengeEndedRaisesNothing)
{
    Game->Clock->SetMissionSeconds(19008000.0);
    ASSERT_TRUE(Education->StartChallengeAtLevel("error_de_revu", EVlAcademicLevel::Ingeniero, 2));
    for (int32_t I = 0; I < 3; ++I)
    {
        FVlChallengeAnswer Wrong;
        Wrong.Number = -50;
        Education->SubmitAnswer(Wrong);
    }
    const double Wait = Education->RequestHelp();
    // Shows that help was really on its way; otherwise the empty list at the end would prove
    // nothing.
    ASSERT_GT(Wait, 0.0);
    // Given up while the message is still travelling, which is the case under test.
    Education->AbandonChallenge();
    Game->Clock->AdvanceBy(Wait + 1.0, FText::GetEmpty());
    EXPECT_TRUE(Game->Comms->HasArrived("ayuda_error_de_revu")) << "it still reaches the mailbox";
    EXPECT_TRUE(Game->Probe->HelpTexts.empty());
}

TEST_F(VlChallengeContentTest, AimTakesTheEarthFromTheClockWhenItIsUp)
{
    Game->Clock->SetMissionSeconds(19008000.0);
    // Moves the clock in steps of 600 seconds until the Earth stands above 10 degrees. The check
    // inside ends the test after 148 steps, so an Earth that never rises cannot hang it.
    for (double Waited = 0.0; Game->Clock->GetEarthPosition().ElevationDeg <= 10.0; Waited += 600.0)
    {
        ASSERT_LT(Waited, 88775.244);
        Game->Clock->AdvanceBy(600.0, FText::GetEmpty());
    }
    ASSERT_TRUE(Education->StartChallengeAtLevel("apuntar_y_esperar", EVlAcademicLevel::Explorador, 4));
    // Read without advancing the clock in between, so it is the same position the service used
    // when it started the challenge.
    const FVlSkyPosition Earth = Game->Clock->GetEarthPosition();
    const FVlChallengeInstance Instance = Education->GetActiveInstance();
    EXPECT_NEAR(Instance.ExpectedNumber, Earth.AzimuthDeg, 1e-6);
    EXPECT_NEAR(Instance.ExpectedNumber2, Earth.ElevationDeg, 1e-6);

    ASSERT_TRUE(Education->StartChallengeAtLevel("apuntar_y_esperar", EVlAcademicLevel::Ingeniero, 4));
    // Rounds to whole millions of kilometres, as the service does: 250,600,000 km becomes 251.
    const double Distance = std::floor(Game->Clock->GetEarthMarsDistanceKm() / 1.0e6 + 0.5);
    // The fallback of -1 cannot equal a distance, so a missing value fails here.
    EXPECT_DOUBLE_EQ(Education->GetActiveInstance().Values.Get("distancia_mkm", -1), Distance);
}
