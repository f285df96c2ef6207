/*
 * Exercises the player's guide: one current step, completed by its flag or by a direct call, with
 * help text that depends on mode, practice, idle time and requests. The service watches the
 * narrative variables, so setting a flag completes the open step inside that same announcement.
 * Completions feed two records, a list of step ids and a count for each action, and the counts
 * decide when the full text fades. The step beat tests then run the guide from a chapter script,
 * where the beat shows its step on entry and closes it on exit if it is still open.
 */
#include "Vantorell/Narrative/VlMissionSubsystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VlStoryTestSupport.h"

namespace
{
// The defaults share one id, action and flag, so setting two default steps in a row restarts the
// same step. Tests that need separate steps pass their own values.
FVlMissionStep MakeStep(FName Id = "prueba_paso", FName Action = "probar", FName Flag = "prueba_hecha",
                        const char* GuideFull = "Asi se hace")
{
    FVlMissionStep Step;
    Step.Id = Id;
    Step.Objective = FText::FromString("Haz algo");
    Step.GuideFull = FText::FromString(GuideFull);
    Step.ActionId = Action;
    Step.CompletionFlag = Flag;
    return Step;
}

class MissionTest : public ::testing::Test
{
protected:
    FVlStoryGame Game;

    UVlMissionSubsystem& Mission() const { return *Game.Mission(); }
    UVlNarrativeSubsystem& Narrative() const { return *Game.Narrative(); }
    std::vector<std::string>& Events() const { return Game.Events(); }
    // Const because the mode lives in the game's settings and not in the fixture.
    void SetMode(EVlGuideMode Mode) const { Game.Settings()->SetGuideMode(Mode); }

    // Completes n steps with the action, each with its own id and flag.
    void CompleteRepetitions(FName Action, int32_t Count) const
    {
        for (int32_t Index = 0; Index < Count; ++Index)
        {
            // Gives names such as paso_accion_a_0 and hecho_accion_a_0, so no step here restarts
            // an earlier one or finds its flag already set.
            const std::string Suffix = Action.ToString() + "_" + std::to_string(Index);
            Mission().SetCurrentStep(MakeStep(FName("paso_" + Suffix), Action, FName("hecho_" + Suffix)));
            Mission().CompleteCurrentStep();
        }
    }
};

TEST_F(MissionTest, WithoutGuideTheStepIsHiddenUntilThePlayerIdles)
{
    SetMode(EVlGuideMode::SinGuia);
    Mission().SetCurrentStep(MakeStep());
    EXPECT_FALSE(Mission().IsGuideVisible());
    EXPECT_TRUE(Mission().GetGuideText().IsEmpty());

    // One second past the limit, read from the service so the test follows a change to that
    // setting.
    Mission().AccumulateIdleTime(Mission().IdleSecondsBeforeHelp + 1.0f);
    EXPECT_TRUE(Mission().IsGuideVisible());
    // The visible text is the objective, a line break and the full guide.
    EXPECT_EQ(Mission().GetGuideText().ToString(), "Haz algo\nAsi se hace");
}

TEST_F(MissionTest, IdleTimeComesFromTheFrames)
{
    Mission().SetCurrentStep(MakeStep());
    // 24 frames of one second stay below the 25 s limit; the next frame reaches it exactly, which
    // is enough.
    for (int32_t Frame = 0; Frame < 24; ++Frame)
    {
        Game.Frame(1.0f);
    }
    EXPECT_FALSE(Mission().IsIdleHelpShown());
    Game.Frame(1.0f);
    EXPECT_TRUE(Mission().IsIdleHelpShown());
    Game.Frame(1.0f);
    EXPECT_FLOAT_EQ(Mission().GetIdleSeconds(), 26.0f) << "the timer keeps counting past the threshold";
}

TEST_F(MissionTest, SettingTheCompletionFlagCompletesTheStep)
{
    Mission().SetCurrentStep(MakeStep());
    Events().clear();
    Narrative().SetFlag("prueba_hecha");
    EXPECT_FALSE(Mission().HasStep());
    EXPECT_TRUE(Mission().IsStepCompleted("prueba_paso"));
    EXPECT_EQ(Mission().GetActionCount("probar"), 1);
    // The guide completes the step inside the flag's own change announcement.
    EXPECT_EQ(Events(), (std::vector<std::string>{"variable prueba_hecha=1", "step completed prueba_paso", "guide hidden "}));
}

TEST_F(MissionTest, OnlyAValueThatSetsTheFlagCompletesTheStep)
{
    struct FCase
    {
        const char* Value;
        bool bCompletes;
    };
    // An empty value and "0" count as unset; other text such as "si" counts as set.
    const FCase Cases[] = {{"0", false}, {"", false}, {"1", true}, {"si", true}};
    for (const FCase& Case : Cases)
    {
        // Clears what the previous case left behind. After "1" the flag would still be set, and
        // the next step would complete as soon as it was shown.
        Narrative().ClearFlag("prueba_hecha");
        Mission().SetCurrentStep(MakeStep(FName(std::string("paso_") + Case.Value)));
        Narrative().SetVariable("prueba_hecha", Case.Value);
        EXPECT_EQ(!Mission().HasStep(), Case.bCompletes) << '"' << Case.Value << '"';
    }
}

TEST_F(MissionTest, ClearingTheFlagNeverReopensTheStep)
{
    Mission().SetCurrentStep(MakeStep());
    Narrative().SetFlag("prueba_hecha");
    Narrative().ClearFlag("prueba_hecha");
    EXPECT_FALSE(Mission().HasStep());
    EXPECT_TRUE(Mission().IsStepCompleted("prueba_paso"));
}

TEST_F(MissionTest, StepWhoseFlagIsAlreadySetCompletesAfterItsStartIsAnnounced)
{
    Narrative().SetFlag("prueba_hecha");
    Events().clear();
    Mission().SetCurrentStep(MakeStep());
    // Both start entries come first although the step is over at once, so listeners don't hear of
    // a completion without its start.
    EXPECT_EQ(Events(), (std::vector<std::string>{"step started prueba_paso", "guide visible Haz algo\nAsi se hace",
                                                  "step completed prueba_paso", "guide hidden "}));
}

TEST_F(MissionTest, NewStepCompletesTheOpenOneFirstButTheSameStepOnlyRestarts)
{
    Mission().SetCurrentStep(MakeStep("paso_a", "accion_a", "hecho_a"));
    Events().clear();
    // The same id as the open step means a restart: it is announced again, but the action is not
    // counted as done.
    Mission().SetCurrentStep(MakeStep("paso_a", "accion_a", "hecho_a"));
    EXPECT_EQ(Events().front(), "step started paso_a");
    EXPECT_EQ(Mission().GetActionCount("accion_a"), 0);

    Events().clear();
    Mission().SetCurrentStep(MakeStep("paso_b", "accion_b", "hecho_b"));
    EXPECT_EQ(Events()[0], "step completed paso_a");
    // Entry 1 lies between completion and start and is left unchecked; the order that matters is
    // that paso_a closes before paso_b opens.
    EXPECT_EQ(Events()[2], "step started paso_b");
    EXPECT_EQ(Mission().GetActionCount("accion_a"), 1);
    EXPECT_TRUE(Mission().IsStepCompleted("paso_a"));
}

TEST_F(MissionTest, ClearStepRecordsNothing)
{
    Mission().SetCurrentStep(MakeStep());
    Mission().ClearStep();
    EXPECT_FALSE(Mission().HasStep());
    EXPECT_FALSE(Mission().IsStepCompleted("prueba_paso"));
    EXPECT_EQ(Mission().GetActionCount("probar"), 0);
    EXPECT_EQ(Events().back(), "guide hidden ");
    // With no step open the call does nothing, so a cleared step can't be recorded afterwards.
    Mission().CompleteCurrentStep();
    EXPECT_FALSE(Mission().IsStepCompleted("prueba_paso"));
}

TEST_F(MissionTest, CompletedStepsAreListedOnceAndActionsCountedEachTime)
{
    Mission().SetCurrentStep(MakeStep());
    Mission().CompleteCurrentStep();
    Mission().SetCurrentStep(MakeStep());
    Mission().CompleteCurrentStep();
    // A step without an action still enters the completed list, but adds nothing to the counts,
    // not even under None.
    const FVlMissionStep NoAction = MakeStep("sin_accion", NAME_None);
    Mission().SetCurrentStep(NoAction);
    Mission().CompleteCurrentStep();
    EXPECT_EQ(Mission().GetActionCount("probar"), 2);
    EXPECT_EQ(Mission().GetActionCount(NAME_None), 0);
    EXPECT_EQ(Mission().GetActionCount("nunca"), 0);
    // The ids stand in the order of their first completion, with prueba_paso listed once despite
    // its two completions.
    EXPECT_NE(Mission().SaveSectionJson().find(R"("completedSteps":["prueba_paso","sin_accion"])"), std::string::npos);
}

TEST_F(MissionTest, FullGuideFadesAfterThreeRepetitionsAndComesBackWithIdleOrHelp)
{
    const std::string Full = "Haz algo\nAsi se hace";
    for (int32_t Done = 0; Done < 3; ++Done)
    {
        // All repetitions share hecho_rep, which works because CompleteCurrentStep leaves the flag
        // unset. Otherwise the second step would close at once and show no text.
        Mission().SetCurrentStep(MakeStep(FName("rep_" + std::to_string(Done)), "accion_a", "hecho_rep"));
        EXPECT_EQ(Mission().GetGuideText().ToString(), Full) << "repetition " << Done + 1;
        Mission().CompleteCurrentStep();
    }
    Mission().SetCurrentStep(MakeStep("rep_4", "accion_a", "hecho_rep"));
    // Three completions of accion_a are on record by now. The steps before it started with 0, 1
    // and 2, so this is the first to show its objective alone.
    EXPECT_EQ(Mission().GetGuideText().ToString(), "Haz algo");

    Mission().AccumulateIdleTime(25.0f);
    EXPECT_EQ(Mission().GetGuideText().ToString(), Full);
    // Progress resets the idle time and so takes away help that came from idling, while help asked
    // for below stays.
    Mission().NotifyProgress();
    EXPECT_EQ(Mission().GetGuideText().ToString(), "Haz algo");

    Mission().RequestHelp();
    Mission().NotifyProgress();
    EXPECT_EQ(Mission().GetGuideText().ToString(), Full) << "a request lasts until the step changes";
}

TEST_F(MissionTest, GuideTextByModeAndHelp)
{
    struct FCase
    {
        EVlGuideMode Mode;
        bool bIdle;
        bool bHelp;
        bool bVisible;
        const char* Text;
    };
    // Idling or a request brings the full text in the two reduced modes, including the one that
    // otherwise hides the guide.
    const FCase Cases[] = {
        {EVlGuideMode::Completa, false, false, true, "Haz algo\nAsi se hace"},
        {EVlGuideMode::SoloObjetivos, false, false, true, "Haz algo"},
        {EVlGuideMode::SoloObjetivos, true, false, true, "Haz algo\nAsi se hace"},
        {EVlGuideMode::SoloObjetivos, false, true, true, "Haz algo\nAsi se hace"},
        {EVlGuideMode::SinGuia, false, false, false, ""},
        {EVlGuideMode::SinGuia, false, true, true, "Haz algo\nAsi se hace"},
    };
    for (const FCase& Case : Cases)
    {
        SetMode(Case.Mode);
        // The same id restarts the step, which clears the help and idle time of the case before
        // without counting the action. Were that help kept, the row that expects a hidden guide
        // would fail.
        Mission().SetCurrentStep(MakeStep());
        if (Case.bIdle)
        {
            Mission().AccumulateIdleTime(30.0f);
        }
        if (Case.bHelp)
        {
            Mission().RequestHelp();
        }
        EXPECT_EQ(Mission().IsGuideVisible(), Case.bVisible) << VlEnum::ValueName(Case.Mode) << Case.bIdle << Case.bHelp;
        EXPECT_EQ(Mission().GetGuideText().ToString(), Case.Text) << VlEnum::ValueName(Case.Mode) << Case.bIdle << Case.bHelp;
    }
}

TEST_F(MissionTest, StepWithoutFullGuideShowsItsObjectiveAlone)
{
    Mission().SetCurrentStep(MakeStep("solo", "probar", "hecho", ""));
    // Even a request has nothing to add when the full text is empty, and no stray line break
    // follows the objective.
    Mission().RequestHelp();
    EXPECT_EQ(Mission().GetGuideText().ToString(), "Haz algo");
}

TEST_F(MissionTest, DemonstrationOnlyForTheFirstPerformanceInFullMode)
{
    FVlMissionStep Step = MakeStep();
    Step.bDemonstrate = true;
    Mission().SetCurrentStep(Step);
    // Needs an open step marked for it, full mode and an action not yet performed. The answer is
    // worked out when asked, so switching the mode changes it without setting the step again.
    EXPECT_TRUE(Mission().ShouldDemonstrate());
    SetMode(EVlGuideMode::SoloObjetivos);
    EXPECT_FALSE(Mission().ShouldDemonstrate());
    SetMode(EVlGuideMode::Completa);
    Mission().CompleteCurrentStep();
    EXPECT_FALSE(Mission().ShouldDemonstrate()) << "no step";
    // A new id shows that the action's count decides, not whether this particular step was seen
    // before.
    Step.Id = "otra_vez";
    Mission().SetCurrentStep(Step);
    EXPECT_FALSE(Mission().ShouldDemonstrate()) << "the action was done once";
}

TEST_F(MissionTest, SaveAndLoadRestoreStepsAndCountsWithHelpCleared)
{
    CompleteRepetitions("accion_a", 2);
    Mission().SetCurrentStep(MakeStep());
    // Help and idle time are active when the section is written, so finding them cleared after the
    // load is a real check.
    Mission().RequestHelp();
    Mission().AccumulateIdleTime(30.0f);
    const std::string Saved = Mission().SaveSectionJson();

    Mission().CompleteCurrentStep();
    // Adds an action the save doesn't know. Its count of 0 after loading shows that the counts are
    // replaced and not merged.
    CompleteRepetitions("accion_b", 1);
    Events().clear();
    ASSERT_TRUE(Mission().LoadSectionJson(Saved));
    EXPECT_EQ(Mission().SaveSectionJson(), Saved);
    EXPECT_TRUE(Mission().HasStep());
    EXPECT_EQ(Mission().GetCurrentStep().Objective.ToString(), "Haz algo");
    EXPECT_EQ(Mission().GetActionCount("accion_a"), 2);
    EXPECT_EQ(Mission().GetActionCount("accion_b"), 0);
    EXPECT_FALSE(Mission().IsHelpRequested());
    EXPECT_FALSE(Mission().IsIdleHelpShown());
    EXPECT_FLOAT_EQ(Mission().GetIdleSeconds(), 0.0f);
    // Loading refreshes the guide for its listeners but does not announce the restored step as
    // started.
    EXPECT_EQ(Events(), (std::vector<std::string>{"guide visible Haz algo\nAsi se hace"}));

    // A count that isn't a number makes the load fail, and a failed load must leave the current
    // state whole.
    EXPECT_FALSE(Mission().LoadSectionJson(R"({"actionCounts":{"x":"muchas"}})"));
    EXPECT_EQ(Mission().SaveSectionJson(), Saved);
}

TEST_F(MissionTest, SectionIdAndOrder)
{
    EXPECT_EQ(Mission().GetSaveId(), FName("mision"));
    EXPECT_EQ(Mission().GetRestoreOrder(), 80);
}

TEST(MissionAlone, WithoutSettingsOrNarrativeTheGuideIsCompleteAndUnwatched)
{
    FVlStoryGame Game(FVlStoryGame::FOptions{.bSettings = false, .bMission = true});
    UVlMissionSubsystem& Mission = *Game.Mission();
    // Without settings to ask, the mode falls back to the full guide.
    EXPECT_EQ(Mission.GetGuideMode(), EVlGuideMode::Completa);

    TUniqueObjectPtr<UVlMissionSubsystem> Orphan = NewObject<UVlMissionSubsystem>(nullptr);
    // An object created without a game is not set up by one, so the test calls Initialize and
    // Deinitialize itself, in that order.
    FSubsystemCollectionBase Empty;
    Orphan->Initialize(Empty);
    Orphan->SetCurrentStep(MakeStep());
    EXPECT_TRUE(Orphan->HasStep());
    EXPECT_EQ(Orphan->GetGuideMode(), EVlGuideMode::Completa);
    Orphan->Deinitialize();
}

// ----- Step beats

class StepBeatTest : public MissionTest
{
};

TEST_F(StepBeatTest, ShowsTheStepForItsChapterAndWaitsForTheFlag)
{
    // The step has no id of its own, so the beat must supply one before the guide can record it as
    // completed.
    FVlMissionStep Step = MakeStep(NAME_None);
    ASSERT_TRUE(Game.StartTestChapter([Step](UVlTestChapter& Chapter) { Chapter.AddStepBeat("paso_beat", Step); }));
    Game.Frame();
    ASSERT_TRUE(Mission().HasStep());
    EXPECT_EQ(Mission().GetCurrentStep().Id, FName("paso_beat")) << "an empty step id takes the beat's";
    EXPECT_EQ(Mission().GetCurrentStep().ChapterId, UVlTestChapter::Id());

    Game.Frame();
    EXPECT_FALSE(Narrative().GetCurrentScript()->IsFinished());
    Narrative().SetFlag("prueba_hecha");
    // The guide completes the step as soon as the flag is set; the script moves on one frame
    // later, when the beat tests the flag.
    EXPECT_TRUE(Mission().IsStepCompleted("paso_beat"));
    Game.Frame();
    EXPECT_TRUE(Narrative().GetCurrentScript()->IsFinished());
}

TEST_F(StepBeatTest, StepWithItsFlagAlreadySetIsLeftInTheSameFrame)
{
    Narrative().SetFlag("prueba_hecha");
    ASSERT_TRUE(Game.StartTestChapter([](UVlTestChapter& Chapter) {
        // Entry hands the step to the guide, which completes it at once because of the flag. The
        // beat's own test then sees the same flag, and the script reaches the next beat within one
        // frame.
        Chapter.AddStepBeat("paso_beat", MakeStep("paso_propio"));
        Chapter.AddWaitFlagBeat("despues", "prueba_nunca");
    }));
    Events().clear();
    Game.Frame();
    EXPECT_EQ(Narrative().GetCurrentBeatId(), FName("despues"));
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "step completed paso_propio"), 1)
        << "the exit finds no open step and completes nothing again";
    EXPECT_EQ(Mission().GetActionCount("probar"), 1);
}

TEST_F(StepBeatTest, ExitCompletesAStepTheGuideStillHolds)
{
    // The beat's test is replaced so the beat ends without the flag: the exit closes the step.
    ASSERT_TRUE(Game.StartTestChapter([](UVlTestChapter& Chapter) {
        // Replacing the test leaves the beat's entry and exit as AddStepBeat made them, so the
        // exit is what closes the step here.
        Chapter.AddStepBeat("paso_beat", MakeStep("paso_propio")).IsComplete = [](UVlChapterScript& Script, float) {
            return Script.HasFlag("prueba_otra_cosa");
        };
    }));
    Game.Frame();
    Narrative().SetFlag("prueba_otra_cosa");
    Game.Frame();
    EXPECT_TRUE(Mission().IsStepCompleted("paso_propio"));
    EXPECT_FALSE(Mission().HasStep());
}

TEST_F(StepBeatTest, ExitLeavesAnotherStepAlone)
{
    ASSERT_TRUE(Game.StartTestChapter([](UVlTestChapter& Chapter) {
        FVlChapterBeat& Beat = Chapter.AddStepBeat("paso_beat", MakeStep("paso_propio"));
        Beat.IsComplete = [](UVlChapterScript&, float) { return true; };
        // Replaces the entry that would have shown paso_propio, so the guide holds a different
        // step when the exit runs. The exit must compare ids, or it would complete a step its beat
        // does not own.
        Beat.OnEnter = [](UVlChapterScript& Script) { Script.GetMissionSubsystem()->SetCurrentStep(MakeStep("ajeno")); };
    }));
    Game.Frame();
    EXPECT_TRUE(Mission().HasStep());
    EXPECT_EQ(Mission().GetCurrentStep().Id, FName("ajeno"));
}

TEST(StepBeatAlone, WithoutAGuideTheStepBeatStillWaitsForItsFlag)
{
    FVlStoryGame Bare(FVlStoryGame::FOptions{.bSettings = false, .bMission = false});
    ASSERT_TRUE(Bare.StartTestChapter([](UVlTestChapter& Chapter) { Chapter.AddStepBeat("paso_beat", MakeStep()); }));
    Bare.Frame();
    Bare.Frame();
    // The wait depends on the narrative flag and not on the guide, so the chapter can still be
    // played through without one.
    EXPECT_FALSE(Bare.Narrative()->GetCurrentScript()->IsFinished());
    Bare.Narrative()->SetFlag("prueba_hecha");
    Bare.Frame();
    EXPECT_TRUE(Bare.Narrative()->GetCurrentScript()->IsFinished());
}
} // namespace
