/*
 * Exercises the education subsystem inside a small game whose challenge files live in a temporary
 * folder. Definitions are read when the game is built; a test then starts a challenge, submits
 * answers, asks for hints or help, and compares the subsystem's state with the notifications
 * collected by the game's probe. Settings, narrative and comms come from the same game, so effects
 * on them can be checked too. Files written by a test after set-up count only once it calls
 * LoadChallengeDefinitions again.
 */
#include "Vantorell/Education/VlEducationSubsystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/Core/Log.h"
#include "Support/VlTempTree.h"
#include "Vantorell/Education/VlEducationTestSupport.h"

namespace
{
// A number challenge with hints, typical errors and a page, and a second one whose solver cannot
// build (no material) and one whose solver does not exist.
constexpr const char* FixtureFile = R"({"retos": [
  {"id": "mgg", "capitulo": "cap24", "cuaderno": "pagina_mgg", "titulo": "Unidades", "linea_biblia": 12.9,
   "variantes": [
     {"nivel": "Explorador", "plantilla": "NumeroConUnidades", "resolutor": "unidades_mgg",
      "pregunta": "Hay {mgg} mg/g.", "solucion": "{mgg} mg/g son {respuesta} %.",
      "parametros": [{"nombre": "mgg", "min": 6, "max": 6, "paso": 0, "canon": 0}, 7,
                     {"nombre": "sin_usar"}],
      "pistas": ["Primera", "Segunda"],
      "errores_tipicos": [{"id": "leido_como_porcentaje", "explicacion": "Leiste mg/g como %."}, "no es objeto"],
      "error_generico": "Revisa la conversion."},
     {"nivel": "Cadete", "plantilla": "NumeroConUnidades", "resolutor": "unidades_mgg",
      "pregunta": "Cadete: {mgg} mg/g.", "solucion": "Son {respuesta} %.",
      "parametros": [{"nombre": "mgg", "min": 6, "max": 6}],
      "pistas": ["Unica"], "error_generico": "Revisa."},
     {"nivel": "Maestro", "plantilla": "NumeroConUnidades", "resolutor": "unidades_mgg"}
   ]},
  {"id": "sin_material", "variantes": [
     {"nivel": "Cadete", "plantilla": "OrdenarLista", "resolutor": "cola_prioridad", "material": ["Emergencia|sola"]}]},
  {"id": "sin_resolutor", "variantes": [
     {"nivel": "Cadete", "plantilla": "NumeroConUnidades", "resolutor": "no_existe"}]},
  {"id": "solo_invalidas", "variantes": [{"nivel": "Cadete", "plantilla": "Inventada", "resolutor": "nernst"}]},
  {"capitulo": "sin_id", "variantes": [{"nivel": "Cadete", "plantilla": "Codigo", "resolutor": "nernst"}]},
  {"id": "numero_enorme", "linea_biblia": 1e12,
   "variantes": [{"nivel": "Cadete", "plantilla": "NumeroConUnidades", "resolutor": "nernst"}]}
]})";

// Builds a fresh folder and game for each test. The folder must be filled before the game is
// created, since the subsystem loads its definitions at start-up.
class VlEducationSubsystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Tree = std::make_unique<FVlTempTree>();
        Tree->WriteFile("Content/Datos/Retos/a_retos.json", FixtureFile);
        // This file and the next are decoys: one has the wrong extension and the other sits in a
        // subfolder. Neither may add a challenge.
        Tree->WriteFile("Content/Datos/Retos/notas.txt", "no es un reto");
        Tree->WriteFile("Content/Datos/Retos/sub/oculto.json", R"({"retos": [{"id": "oculto"}]})");
        FLogCapture Quiet(false); // the fixture's invalid variants are logged at start-up
        Game = std::make_unique<FVlEducationGame>();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use Education
        // without checking it.
        ASSERT_NE(Game->Education, nullptr);
        Education = Game->Education;
    }

    void TearDown() override
    {
        // The game goes first so that it does not outlive the folder it was loaded from.
        Game.reset();
        Tree.reset();
    }

    // Goes through the real SubmitAnswer, so each call during an active challenge also counts as
    // an attempt and reaches the probe.
    FVlChallengeResult AnswerWith(double Number)
    {
        FVlChallengeAnswer Answer;
        Answer.Number = Number;
        return Education->SubmitAnswer(Answer);
    }

    std::unique_ptr<FVlTempTree> Tree;
    std::unique_ptr<FVlEducationGame> Game;
    // Borrowed from Game, which owns it; the pointer must not be used once Game is reset.
    UVlEducationSubsystem* Education = nullptr;
};
} // namespace

TEST_F(VlEducationSubsystemTest, LoadsDefinitionsKeepingWhatIsValid)
{
    FLogCapture Capture(false);
    Tree->WriteFile("Content/Datos/Retos/b_roto.json", R"({"otra_cosa": []})");
    // The four are mgg, sin_material, sin_resolutor and numero_enorme. The entry with no id and
    // the one left without a valid variant are dropped, and the broken file adds nothing but does
    // not stop the others. An unknown solver name is no reason for rejection at this stage; it
    // only matters when the challenge starts.
    EXPECT_EQ(Education->LoadChallengeDefinitions(), 4);
    EXPECT_TRUE(Capture.Contains("Retos: b_roto.json no es valido (falta la lista \"retos\").", ELogVerbosity::Error));
    EXPECT_TRUE(Capture.Contains("Retos: variante invalida en 'mgg'.", ELogVerbosity::Error));
    EXPECT_TRUE(Capture.Contains("Retos: variante invalida en 'solo_invalidas'.", ELogVerbosity::Error));

    FVlChallengeDefinition Definition;
    ASSERT_TRUE(Education->GetDefinition("mgg", Definition));
    // The Maestro variant is dropped by itself, and its two siblings stay usable.
    EXPECT_EQ(Definition.Variants.size(), 2u);
    EXPECT_EQ(Definition.BibleLine, 12) << "truncated toward zero";
    EXPECT_EQ(Definition.NotebookPage, FName("pagina_mgg"));
    // The bare 7 between the two objects leaves no gap, so sin_usar ends up at index 1.
    EXPECT_EQ(Definition.Variants[0].Params.size(), 2u) << "entries that are not objects are skipped";
    EXPECT_TRUE(Definition.Variants[0].Params[1].Name == FName("sin_usar"));
    EXPECT_EQ(Definition.Variants[0].TypicalErrors.size(), 1u);

    ASSERT_TRUE(Education->GetDefinition("numero_enorme", Definition));
    EXPECT_EQ(Definition.BibleLine, 0) << "a line number out of range reads as missing";

    // The title acts as a marker: a failed lookup must leave the caller's object exactly as it
    // was.
    FVlChallengeDefinition Untouched;
    Untouched.Title = FText::AsCultureInvariant("sin cambios");
    EXPECT_FALSE(Education->GetDefinition("oculto", Untouched)) << "subfolders are not read";
    EXPECT_EQ(Untouched.Title.ToString(), "sin cambios");
}

// The names sort as 0_antes, a_retos, z_cambio, so z_cambio is read last and wins. It is written
// to disk before 0_antes on purpose: if creation order decided, the title would be "Viejo".
TEST_F(VlEducationSubsystemTest, LaterFileInSortedOrderReplacesAnEqualId)
{
    Tree->WriteFile("Content/Datos/Retos/z_cambio.json", R"({"retos": [{"id": "mgg", "titulo": "Nuevo",
        "variantes": [{"nivel": "Cadete", "plantilla": "NumeroConUnidades", "resolutor": "unidades_mgg"}]}]})");
    Tree->WriteFile("Content/Datos/Retos/0_antes.json", R"({"retos": [{"id": "mgg", "titulo": "Viejo",
        "variantes": [{"nivel": "Cadete", "plantilla": "NumeroConUnidades", "resolutor": "unidades_mgg"}]}]})");
    Education->LoadChallengeDefinitions();
    FVlChallengeDefinition Definition;
    ASSERT_TRUE(Education->GetDefinition("mgg", Definition));
    EXPECT_EQ(Definition.Title.ToString(), "Nuevo");
}

TEST_F(VlEducationSubsystemTest, StartsAtTheSettingsLevelAndRaisesTheInstance)
{
    Game->Settings->SetAcademicLevel(EVlAcademicLevel::Cadete);
    ASSERT_TRUE(Education->StartChallenge("mgg", 5));
    EXPECT_TRUE(Education->HasActiveChallenge());
    ASSERT_EQ(Game->Probe->Started.size(), 1u);
    // The parameter's minimum and maximum are both 6, so the filled-in prompt is known for any
    // seed. The variant checked below keeps its {mgg} placeholder, because only the instance's
    // copy is filled in.
    EXPECT_EQ(Game->Probe->Started[0].Prompt.ToString(), "Cadete: 6 mg/g.");
    EXPECT_EQ(Education->GetActiveInstance().Seed, 5);
    EXPECT_DOUBLE_EQ(Education->GetActiveInstance().ExpectedNumber, 0.6);
    EXPECT_EQ(Education->GetActiveVariant().Prompt.ToString(), "Cadete: {mgg} mg/g.");

    // Starting again replaces the running challenge, and the explicit level overrides the Cadete
    // setting. A negative seed asks for a drawn one, so only its range, 0 to 32767, can be
    // checked.
    ASSERT_TRUE(Education->StartChallengeAtLevel("mgg", EVlAcademicLevel::Explorador, -1));
    EXPECT_GE(Education->GetState().Seed, 0);
    EXPECT_LE(Education->GetState().Seed, 32767);
    EXPECT_EQ(Education->GetActiveInstance().Prompt.ToString(), "Hay 6 mg/g.");
}

TEST_F(VlEducationSubsystemTest, StartFailuresLeaveNoActiveChallenge)
{
    FLogCapture Capture(false);
    EXPECT_FALSE(Education->StartChallenge("no_definido", 1));
    EXPECT_FALSE(Education->HasActiveChallenge());
    // This definition loads, but its solver refuses a pool of one message, so the failure comes
    // after the state has already taken the new id. That is why ChallengeId changes although
    // nothing becomes active.
    EXPECT_FALSE(Education->StartChallenge("sin_material", 1));
    EXPECT_FALSE(Education->HasActiveChallenge());
    EXPECT_EQ(Education->GetState().ChallengeId, FName("sin_material")) << "the other fields keep their new values";
    EXPECT_FALSE(Education->StartChallenge("sin_resolutor", 1));
    EXPECT_TRUE(Capture.Contains("Retos: el resolutor 'no_existe' del reto 'sin_resolutor' no existe."));
    // None of the three failures may announce a start to listeners.
    EXPECT_TRUE(Game->Probe->Started.empty());
}

TEST_F(VlEducationSubsystemTest, GradingCountsAttemptsAndExplainsMistakes)
{
    // With no challenge running, the answer is neither counted nor announced, even though 0.6
    // would be right for mgg.
    EXPECT_FALSE(AnswerWith(0.6).bCorrect) << "nothing to answer yet";
    EXPECT_TRUE(Game->Probe->Checked.empty());
    EXPECT_EQ(Education->GetAttempts(), 0);

    ASSERT_TRUE(Education->StartChallengeAtLevel("mgg", EVlAcademicLevel::Explorador, 1));
    const FVlChallengeResult Typical = AnswerWith(6);
    EXPECT_EQ(Typical.TypicalError, FName("leido_como_porcentaje"));
    EXPECT_EQ(Typical.Feedback.ToString(), "Leiste mg/g como %.");
    EXPECT_EQ(Typical.Attempts, 1);
    EXPECT_FALSE(Typical.bHelpAvailable);

    // 0.06 matches an error known to the solver, but the variant's file explains only
    // leido_como_porcentaje. The name is still reported, while the player reads the generic text.
    const FVlChallengeResult Generic = AnswerWith(0.06);
    EXPECT_EQ(Generic.TypicalError, FName("entre_cien")) << "recognised, but the variant does not explain it";
    EXPECT_EQ(Generic.Feedback.ToString(), "Revisa la conversion.");
    EXPECT_FALSE(Generic.bHelpAvailable);

    // Attempts so far are 6, 0.06 and now 3, which makes this the third graded answer and unlocks
    // help.
    EXPECT_TRUE(AnswerWith(3).bHelpAvailable) << "from the third graded answer";
    EXPECT_TRUE(Education->IsHelpAvailable());

    // The tolerance is 0.005 and 0.601 is only 0.001 away. The correct answer counts as attempt
    // four, and help is withdrawn even though the count is past three.
    const FVlChallengeResult Correct = AnswerWith(0.601);
    EXPECT_TRUE(Correct.bCorrect);
    EXPECT_EQ(Correct.Feedback.ToString(), "¡Correcto!");
    EXPECT_FALSE(Correct.bHelpAvailable);
    EXPECT_EQ(Correct.Attempts, 4);
    EXPECT_EQ(Game->Probe->Checked.size(), 4u);
}

TEST_F(VlEducationSubsystemTest, CorrectAnswerRecordsTheChallengeAndItsPageOnce)
{
    // Solving the same challenge twice separates what is stored once from what is announced each
    // time: the solved list and the page keep one entry, while the solved notification is raised
    // in both rounds.
    for (int32_t Round = 0; Round < 2; ++Round)
    {
        ASSERT_TRUE(Education->StartChallenge("mgg", 3));
        EXPECT_TRUE(AnswerWith(0.6).bCorrect);
    }
    EXPECT_FALSE(Education->HasActiveChallenge());
    EXPECT_TRUE(Education->IsSolved("mgg"));
    EXPECT_EQ(Education->GetSolved(), std::vector<FName>({"mgg"}));
    EXPECT_EQ(Education->GetUnlockedPages(), std::vector<FName>({"pagina_mgg"}));
    EXPECT_EQ(Game->Probe->Pages, std::vector<FName>({"pagina_mgg"})) << "raised only when newly unlocked";
    EXPECT_EQ(Game->Probe->Solved, std::vector<FName>({"mgg", "mgg"}));
    EXPECT_EQ(Education->GetActiveVariant().Prompt.ToString(), "Cadete: {mgg} mg/g.") << "also after the end";
    // The result is also left in the narrative as a flag named after the challenge id, the same
    // name MakeSolvedFlag builds below.
    EXPECT_TRUE(Game->Narrative->HasFlag("reto_mgg_resuelto"));

    // A page can also be unlocked directly, with no challenge involved.
    Education->UnlockNotebookPage("otra");
    EXPECT_TRUE(Education->IsPageUnlocked("otra"));
    EXPECT_EQ(UVlEducationSubsystem::MakeSolvedFlag("mgg"), FName("reto_mgg_resuelto"));
}

TEST_F(VlEducationSubsystemTest, HintsComeInOrderAndTheLastRepeats)
{
    EXPECT_TRUE(Education->RequestHint().IsEmpty());
    ASSERT_TRUE(Education->StartChallengeAtLevel("mgg", EVlAcademicLevel::Explorador, 1));
    EXPECT_EQ(Education->RequestHint().ToString(), "Primera");
    EXPECT_EQ(Education->RequestHint().ToString(), "Segunda");
    // The variant has only two hints. A third request repeats the last one and still raises the
    // count, so GetHintsUsed can exceed the number of hints.
    EXPECT_EQ(Education->RequestHint().ToString(), "Segunda");
    EXPECT_EQ(Education->GetHintsUsed(), 3);
    Education->AbandonChallenge();
    // After abandoning, a request gives empty text and does not count, but the total from the
    // ended challenge can still be read.
    EXPECT_TRUE(Education->RequestHint().IsEmpty());
    EXPECT_EQ(Education->GetHintsUsed(), 3);
}

TEST_F(VlEducationSubsystemTest, HelpNeedsThreeGradedAnswers)
{
    ASSERT_TRUE(Education->StartChallengeAtLevel("mgg", EVlAcademicLevel::Cadete, 1));
    // 1 and 2 are both wrong for an answer of 0.6, so the challenge stays open with two attempts,
    // one short of the limit.
    AnswerWith(1);
    AnswerWith(2);
    // -1 means refused, as opposed to 0, which the next test expects for help that arrives at
    // once.
    EXPECT_DOUBLE_EQ(Education->RequestHelp(), -1.0);
    EXPECT_TRUE(Game->Comms->GetLog().empty()) << "nothing sent";
    EXPECT_TRUE(Game->Probe->HelpTexts.empty());
}

TEST_F(VlEducationSubsystemTest, ExplorerGetsHelpAtOnce)
{
    ASSERT_TRUE(Education->StartChallengeAtLevel("mgg", EVlAcademicLevel::Explorador, 1));
    for (int32_t I = 0; I < 3; ++I)
    {
        AnswerWith(100);
    }
    // At the Explorador level the solution arrives within this call, with its placeholders filled
    // in. It is flagged as not coming from Earth, and no message goes through comms.
    EXPECT_DOUBLE_EQ(Education->RequestHelp(), 0.0);
    EXPECT_EQ(Game->Probe->HelpTexts, std::vector<std::string>({"6 mg/g son 0.6 %."}));
    EXPECT_EQ(Game->Probe->HelpFromEarth, std::vector<bool>({false}));
    EXPECT_TRUE(Education->GetState().bHelpReceived);
    EXPECT_TRUE(Game->Comms->GetLog().empty());
}

TEST_F(VlEducationSubsystemTest, SaveAndLoadRebuildTheSameChallenge)
{
    // The state is given something in each part before saving: a wrong answer for the attempts, a
    // hint, and a page unlocked separately from the challenge.
    ASSERT_TRUE(Education->StartChallengeAtLevel("mgg", EVlAcademicLevel::Explorador, 77));
    AnswerWith(5);
    Education->RequestHint();
    Education->UnlockNotebookPage("pagina_vista");
    const std::string Saved = Education->SaveSectionJson();
    const FVlChallengeInstance Before = Education->GetActiveInstance();

    EXPECT_EQ(Education->GetSaveId(), FName("educacion"));
    EXPECT_EQ(Education->GetRestoreOrder(), 70);

    // Abandoning first means an active challenge afterwards can only come from the load.
    Education->AbandonChallenge();
    EXPECT_FALSE(Education->LoadSectionJson("{no es json"));
    EXPECT_FALSE(Education->HasActiveChallenge()) << "a failed load changes nothing";

    ASSERT_TRUE(Education->LoadSectionJson(Saved));
    EXPECT_TRUE(Education->HasActiveChallenge());
    EXPECT_EQ(Education->GetAttempts(), 1);
    EXPECT_EQ(Education->GetHintsUsed(), 1);
    EXPECT_EQ(Education->GetActiveInstance().Values.Entries, Before.Values.Entries);
    EXPECT_EQ(Education->GetActiveInstance().Prompt.ToString(), Before.Prompt.ToString());
    // Saving straight after loading must give identical text, which would expose any field lost or
    // altered on the way.
    EXPECT_EQ(Education->SaveSectionJson(), Saved) << "the same text again";
    // The single start is the original one; listeners must not take a restored challenge for a new
    // one.
    EXPECT_EQ(Game->Probe->Started.size(), 1u) << "a load raises no start";
}

// The saved id matches no definition, as can happen when the content changes between saving and
// loading. The load still succeeds: only the active challenge is given up, and solved challenges
// and pages are kept. The text also omits the attempt and hint counts, so missing fields do not
// make it invalid.
TEST_F(VlEducationSubsystemTest, LoadOfAChallengeThatNoLongerBuildsLeavesItInactive)
{
    const std::string Text = R"({"bActive":true,"challengeId":"desaparecido","level":"Cadete","seed":3,
        "solved":["mgg"],"unlockedPages":["pagina_mgg"]})";
    ASSERT_TRUE(Education->LoadSectionJson(Text));
    EXPECT_FALSE(Education->HasActiveChallenge());
    EXPECT_TRUE(Education->IsSolved("mgg"));
    EXPECT_TRUE(Education->IsPageUnlocked("pagina_mgg"));
}
