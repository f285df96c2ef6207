/*
 * Runs a two-beat chapter script against a real education service to check how a challenge beat
 * poses its challenge, waits for it and lets the chapter go on. The fixture writes a challenge
 * file into a temporary tree, builds the game over it and then creates the script; Begin and Tick
 * drive the script while answers go straight to the service. The outcome is read from the current
 * beat, the service's active instance and the probe's list of started challenges. The challenge id
 * is static and shared by the tests, so SetUp resets it.
 */
#include "Vantorell/Education/VlChallengeBeat.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/Core/Log.h"
#include "Support/VlTempTree.h"
#include "Vantorell/Education/VlEducationTestSupport.h"
#include "Vantorell/Narrative/VlChapterScript.h"

namespace
{
// Equal min and max pin mgg to 4 for every seed, so only the seed itself tells one instance from
// another.
constexpr const char* OneChallenge = R"({"retos": [{"id": "pesar", "variantes": [
  {"nivel": "Cadete", "plantilla": "NumeroConUnidades", "resolutor": "unidades_mgg",
   "parametros": [{"nombre": "mgg", "min": 4, "max": 4}]}]}]})";

// Two beats: the challenge, then one that never ends, so the script stops after the challenge.
class UVlChallengeBeatChapter : public UVlChapterScript
{
    VL_OBJECT_BODY(UVlChallengeBeatChapter, UVlChapterScript)
public:
    // Static because NewObject creates the script without arguments for it. The last test changes
    // it after creation and before Begin, so it relies on BuildBeats reading it no earlier than
    // Begin.
    static inline FName ChallengeId = "pesar";

    FName GetChapterId() const override { return FName("cap_prueba"); }
    void BuildBeats() override
    {
        VlChallengeBeat::AddChallengeBeat(*this, "b_reto", ChallengeId);
        FVlChapterBeat& Hold = AddBeat("b_despues");
        Hold.IsComplete = [](UVlChapterScript&, float) { return false; };
    }
};

class VlChallengeBeatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Tree = std::make_unique<FVlTempTree>();
        // Written before the game is built, so that the challenge is there when the service looks
        // for it.
        Tree->WriteFile("Content/Datos/Retos/retos.json", OneChallenge);
        Game = std::make_unique<FVlEducationGame>();
        ASSERT_NE(Game->Narrative, nullptr);
        ASSERT_NE(Game->Education, nullptr);
        UVlChallengeBeatChapter::ChallengeId = "pesar";
        Script = NewObject<UVlChallengeBeatChapter>(nullptr);
    }

    void TearDown() override
    {
        // Reverse order of creation: the script was given the game's narrative in Begin, and the
        // game reads from the tree.
        Script.reset();
        Game.reset();
        Tree.reset();
    }

    // One tick is enough for a beat that is already complete to hand over to the next, which the
    // solved-challenge test relies on.
    void BeginAndTick()
    {
        Script->Begin(Game->Narrative, false);
        Script->Tick(0.1f);
    }

    std::unique_ptr<FVlTempTree> Tree;
    std::unique_ptr<FVlEducationGame> Game;
    TUniqueObjectPtr<UVlChallengeBeatChapter> Script;
};
} // namespace

TEST_F(VlChallengeBeatTest, PosesTheChallengeAndWaitsUntilItIsSolved)
{
    BeginAndTick();
    EXPECT_EQ(Script->GetCurrentBeatId(), FName("b_reto"));
    ASSERT_TRUE(Game->Education->HasActiveChallenge());
    EXPECT_EQ(Game->Probe->Started.size(), 1u);
    const int32_t Seed = Game->Education->GetActiveInstance().Seed;
    EXPECT_GE(Seed, 0) << "a fresh seed";

    Script->Tick(0.1f);
    EXPECT_EQ(Script->GetCurrentBeatId(), FName("b_reto"));
    ASSERT_TRUE(Game->Education->SubmitAnswer(FVlEducationGame::AnswerOf(Game->Education->GetActiveInstance())).bCorrect);
    // The answer alone does not move the chapter; the beat sees the solved state on the next tick.
    Script->Tick(0.1f);
    EXPECT_EQ(Script->GetCurrentBeatId(), FName("b_despues"));
}

TEST_F(VlChallengeBeatTest, SolvedChallengeIsNotPosedAgainAndPassesAtOnce)
{
    ASSERT_TRUE(Game->Education->StartChallenge("pesar", 2));
    ASSERT_TRUE(Game->Education->SubmitAnswer(FVlEducationGame::AnswerOf(Game->Education->GetActiveInstance())).bCorrect);
    // Forgets the start made by the test itself, so that anything listed afterwards was started by
    // the beat.
    Game->Probe->Started.clear();

    BeginAndTick();
    EXPECT_TRUE(Game->Probe->Started.empty());
    EXPECT_FALSE(Game->Education->HasActiveChallenge());
    EXPECT_EQ(Script->GetCurrentBeatId(), FName("b_despues"));
}

TEST_F(VlChallengeBeatTest, ActiveChallengeKeepsItsInstance)
{
    ASSERT_TRUE(Game->Education->StartChallenge("pesar", 1234));
    FVlChallengeAnswer Wrong;
    Wrong.Number = 40;
    Game->Education->SubmitAnswer(Wrong);

    BeginAndTick();
    // The single entry is the test's own start, as the list is not cleared here.
    EXPECT_EQ(Game->Probe->Started.size(), 1u) << "not started again";
    EXPECT_EQ(Game->Education->GetActiveInstance().Seed, 1234);
    // The wrong answer given before Begin still counts, so the beat took over the running
    // challenge with its attempts.
    EXPECT_EQ(Game->Education->GetAttempts(), 1);
}

TEST_F(VlChallengeBeatTest, ChallengeThatCannotStartStopsTheChapterThere)
{
    UVlChallengeBeatChapter::ChallengeId = "no_esta";
    FLogCapture Capture(false);
    BeginAndTick();
    EXPECT_TRUE(Capture.Contains("Guion cap_prueba: el reto 'no_esta' no existe en Content/Datos/Retos.",
                                 ELogVerbosity::Error));
    // The failed beat neither completes nor gets skipped, however many frames pass.
    for (int32_t Frame = 0; Frame < 5; ++Frame)
    {
        Script->Tick(0.1f);
    }
    EXPECT_EQ(Script->GetCurrentBeatId(), FName("b_reto"));
}
