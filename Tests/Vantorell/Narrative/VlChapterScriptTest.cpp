/*
 * Builds small chapters from lambdas and ticks them to pin down how a script moves through its
 * beats: entry, completion test, exit, and on to the next within the same call. The fixture's
 * event list records service announcements, and logged beats add their own entries and exits, so
 * whole sequences can be compared in order. Most tests tick the script directly; those about
 * spoken lines and chapter changes tick the narrative service, which runs the script too. The last
 * tests cover the registry, whose entries outlive a test and are taken out again by hand.
 */
#include "Vantorell/Narrative/VlChapterScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VlStoryTestSupport.h"

namespace
{
class ChapterScriptTest : public ::testing::Test
{
protected:
    // Without the mission service no guide announcements can mix into the exact event lists
    // compared below.
    FVlStoryGame Game{FVlStoryGame::FOptions{.bSettings = false, .bMission = false}};

    UVlNarrativeSubsystem& Narrative() const { return *Game.Narrative(); }
    // Looks the script up at each call, so after a chapter change it refers to the new one. It
    // dereferences the result and needs a chapter to have been started.
    UVlChapterScript& Script() const { return *Narrative().GetCurrentScript(); }
    std::vector<std::string>& Events() const { return Game.Events(); }

    // Starts the test chapter and forgets the start's own events.
    void Start(std::function<void(UVlTestChapter&)> Beats)
    {
        // A fatal assertion returns from this helper alone, not from the test that called it, and
        // it needs a function returning void.
        ASSERT_TRUE(Game.StartTestChapter(std::move(Beats)));
        Events().clear();
    }

    // Beats that write their entry and exit into the recorder's list.
    static void AddLoggedBeat(UVlChapterScript& Script, const std::string& Id, std::vector<std::string>& Log)
    {
        // Fill in the beat before adding another, since growing the list can move its elements. No
        // completion test is set, so a logged beat passes in the tick that enters it.
        FVlChapterBeat& Beat = Script.AddBeat(FName(Id));
        // Id is copied because the parameter is gone when the beat runs. Log is held by reference
        // and must outlive the script.
        Beat.OnEnter = [&Log, Id](UVlChapterScript&) { Log.push_back("enter " + Id); };
        Beat.OnExit = [&Log, Id](UVlChapterScript&) { Log.push_back("exit " + Id); };
    }
};

TEST_F(ChapterScriptTest, ScriptWithoutBeatsFinishesOnFirstTick)
{
    Start([](UVlTestChapter&) {});
    // Starting doesn't finish an empty script; the first tick has to find that there is no beat
    // left.
    EXPECT_FALSE(Script().IsFinished());
    EXPECT_TRUE(Script().Tick(0.1f));
    EXPECT_TRUE(Script().IsFinished());
    EXPECT_TRUE(Script().GetCurrentBeatId().IsNone());
}

TEST_F(ChapterScriptTest, InstantBeatsPassInOneTickEachExitBeforeNextEntry)
{
    Start([this](UVlTestChapter& Chapter) {
        AddLoggedBeat(Chapter, "b1", Events());
        AddLoggedBeat(Chapter, "b2", Events());
        AddLoggedBeat(Chapter, "b3", Events());
    });
    EXPECT_TRUE(Script().Tick(0.1f));
    // The service hears of each beat before the beat's own entry runs.
    const std::vector<std::string> Expected{"beat b1", "enter b1", "exit b1",  "beat b2", "enter b2",
                                            "exit b2", "beat b3",  "enter b3", "exit b3"};
    EXPECT_EQ(Events(), Expected);
    // The service's state still names the last beat passed, while the finished script itself
    // reports None as its current beat.
    EXPECT_EQ(Narrative().GetState().BeatId, FName("b3"));
}

// The limit bounds the work of one call when beats pass at once. Ending the list doesn't count
// against it, so 256 beats still finish in a single tick.
TEST_F(ChapterScriptTest, OneTickPassesAtMostTheBeatLimit)
{
    struct FCase
    {
        int32_t Beats;
        int32_t TicksToFinish;
        const char* Why;
    };
    const FCase Cases[] = {
        {255, 1, "below the limit"},
        {256, 1, "exactly the limit: the end is reached within the same call"},
        {257, 2, "one beat over the limit waits for the next call"},
        {300, 2, "256 in the first call, the remaining 44 in the second"},
        {513, 3, "two full calls and one more beat"},
    };
    for (const FCase& Case : Cases)
    {
        Start([Count = Case.Beats](UVlTestChapter& Chapter) {
            for (int32_t Index = 0; Index < Count; ++Index)
            {
                Chapter.AddBeat(FName("tope_" + std::to_string(Index)));
            }
        });
        // Counts calls to Tick: the body runs after a call that returned false. With 257 beats the
        // first call leaves one over, Ticks becomes 2, and the second call ends the loop. The cap
        // of 10 stops a script that would not finish.
        int32_t Ticks = 1;
        while (!Script().Tick(0.0f) && Ticks < 10)
        {
            ++Ticks;
            if (Ticks == 2)
            {
                // Reached after exactly one unfinished call, which passed indexes 0 to 255, so the
                // next beat to run is index 256.
                EXPECT_EQ(Script().GetCurrentBeatIndex(), UVlChapterScript::MaxBeatsPerTick) << Case.Why;
            }
        }
        EXPECT_EQ(Ticks, Case.TicksToFinish) << Case.Why;
    }
}

TEST_F(ChapterScriptTest, GoToBeatMovesWithoutEnteringAndNextTickEntersAgain)
{
    Start([this](UVlTestChapter& Chapter) {
        AddLoggedBeat(Chapter, "g1", Events());
        // The flag is not set in this test, so g2 holds the script and g3's entry must not appear
        // in the log.
        Chapter.AddWaitFlagBeat("g2", "prueba_g2");
        AddLoggedBeat(Chapter, "g3", Events());
    });
    EXPECT_FALSE(Script().Tick(0.1f));
    EXPECT_EQ(Script().GetCurrentBeatId(), FName("g2"));

    // An unknown id returns false and leaves both the current beat and its entered state alone.
    EXPECT_FALSE(Script().GoToBeat("no_existe"));
    EXPECT_EQ(Script().GetCurrentBeatId(), FName("g2"));
    EXPECT_TRUE(Script().IsBeatEntered());

    Events().clear();
    EXPECT_TRUE(Script().GoToBeat("g1"));
    EXPECT_EQ(Script().GetCurrentBeatIndex(), 0);
    EXPECT_FALSE(Script().IsBeatEntered());
    // The jump itself announces nothing; the service hears of g1 when the next tick enters it.
    EXPECT_TRUE(Events().empty());

    EXPECT_FALSE(Script().Tick(0.1f));
    // Going back runs g1's entry and exit a second time, then stops at g2, which is announced
    // again because it too is entered anew.
    const std::vector<std::string> Expected{"beat g1", "enter g1", "exit g1", "beat g2"};
    EXPECT_EQ(Events(), Expected);
}

TEST_F(ChapterScriptTest, GoToBeatReopensAFinishedScript)
{
    Start([](UVlTestChapter& Chapter) { Chapter.AddBeat("f1"); });
    EXPECT_TRUE(Script().Tick(0.1f));
    EXPECT_TRUE(Script().GetCurrentBeatId().IsNone());
    // The beat list survives the end of the script, so a jump to a known beat makes it current and
    // the script unfinished again.
    EXPECT_TRUE(Script().GoToBeat("f1"));
    EXPECT_FALSE(Script().IsFinished());
    EXPECT_EQ(Script().GetCurrentBeatId(), FName("f1"));
}

TEST_F(ChapterScriptTest, FrameTimeCountsOnlyForTheBeatCurrentWhenTheFrameBegan)
{
    std::vector<float> Seen;
    Start([&Seen](UVlTestChapter& Chapter) {
        Chapter.AddBeat("t1");
        // The completion test also runs in the tick that enters the beat, with an elapsed time of
        // 0. That tick's 0.5 s was spent before t2 was current, so t2 needs two further ticks to
        // reach 1.0.
        Chapter.AddBeat("t2").IsComplete = [&Seen](UVlChapterScript&, float Elapsed) {
            Seen.push_back(Elapsed);
            return Elapsed >= 1.0f;
        };
    });
    Script().Tick(0.5f); // t1 passes; t2 is entered in mid-frame and sees no time
    Script().Tick(0.5f);
    Script().Tick(0.5f);
    // Halves are exact in binary, so comparing floats for equality is sound here.
    const std::vector<float> Expected{0.0f, 0.5f, 1.0f};
    EXPECT_EQ(Seen, Expected);
    EXPECT_TRUE(Script().IsFinished());
}

TEST_F(ChapterScriptTest, WaitBeatWaitsItsSeconds)
{
    Start([](UVlTestChapter& Chapter) { Chapter.AddWaitBeat("espera", 1.0f); });
    EXPECT_FALSE(Script().Tick(0.25f)); // entered: 0 s
    EXPECT_FALSE(Script().Tick(0.5f));
    // The counted time is 0, then 0.5, then 1.0 s: reaching the limit exactly is enough, and the
    // 0.25 s of the entering tick is left out.
    EXPECT_TRUE(Script().Tick(0.5f));
}

TEST_F(ChapterScriptTest, WaitFlagBeatWaitsForTheFlag)
{
    Start([](UVlTestChapter& Chapter) { Chapter.AddWaitFlagBeat("bandera", "prueba_lista"); });
    EXPECT_FALSE(Script().Tick(0.1f));
    EXPECT_FALSE(Script().Tick(0.1f));
    Narrative().SetFlag("prueba_lista");
    EXPECT_TRUE(Script().Tick(0.1f));
}

TEST_F(ChapterScriptTest, CueBeatEmitsItsCue)
{
    Start([](UVlTestChapter& Chapter) { Chapter.AddCueBeat("musica", "Music", "tema_prueba"); });
    EXPECT_TRUE(Script().Tick(0.1f));
    EXPECT_EQ(Events(), (std::vector<std::string>{"beat musica", "cue Music tema_prueba"}));
}

TEST_F(ChapterScriptTest, ContemplateBeatEndsWhenItsTimeIsReached)
{
    Start([](UVlTestChapter& Chapter) { Chapter.AddContemplateBeat("mirar", 20.0f); });
    Script().Tick(1.0f);
    // The entry cue carries the beat's own id as its value, while the one sent at the end carries
    // the fixed word fin.
    EXPECT_EQ(Events(), (std::vector<std::string>{"beat mirar", "cue Contemplar mirar"}));
    // The entering tick counted 0 s, so these 19 ticks leave the beat one second short of its 20.
    for (int32_t Frame = 1; Frame < 20; ++Frame)
    {
        ASSERT_FALSE(Script().Tick(1.0f)) << "after " << Frame << " s";
    }
    EXPECT_TRUE(Script().Tick(1.0f)); // 20 s accumulated
    EXPECT_EQ(Events().back(), "cue Contemplar fin");
}

TEST_F(ChapterScriptTest, ContemplateBeatEndsAtOnceWhenSkippedAndClearsTheSkip)
{
    Start([](UVlTestChapter& Chapter) { Chapter.AddContemplateBeat("mirar", 20.0f); });
    Script().Tick(1.0f);
    Narrative().SetFlag("contemplar_saltar");
    // Drops the announcement of the flag being set, so the list below starts with what the tick
    // does.
    Events().clear();
    EXPECT_TRUE(Script().Tick(1.0f));
    // The skip is used up by the beat it ends. Left set, it would also cut short the next beat of
    // this kind.
    EXPECT_FALSE(Narrative().HasVariable("contemplar_saltar"));
    // The flag is cleared before the end cue goes out.
    EXPECT_EQ(Events(), (std::vector<std::string>{"variable contemplar_saltar=", "cue Contemplar fin"}));
}

TEST_F(ChapterScriptTest, LineBeatQueuesItsLineAndWaitsUntilItIsHeard)
{
    Start([](UVlTestChapter& Chapter) {
        Chapter.AddLineBeat("linea", "zara_vadev", FText::FromString("Hola"), true, 3.0f);
    });
    Narrative().Tick(0.1f);
    ASSERT_TRUE(Narrative().HasActiveLine());
    const FVlDialogueLine Line = Narrative().GetActiveLine();
    // The key is the beat id linea behind the prefix prueba_.
    EXPECT_EQ(Line.LineKey.ToString(), "prueba_linea");
    EXPECT_TRUE(Line.bLiteral);
    EXPECT_FLOAT_EQ(Line.DurationSeconds, 3.0f);

    Narrative().Tick(2.0f);
    EXPECT_FALSE(Script().IsFinished());
    // The line reaches 2 + 1 = 3 s. Lines must be advanced before the script in a frame, or the
    // beat would need one more tick.
    Narrative().Tick(1.0f); // the line ends and, in the same frame, the beat sees it heard
    EXPECT_TRUE(Script().IsFinished());
}

TEST_F(ChapterScriptTest, LineHeardBeforeCompletesItsBeatAtOnce)
{
    Start([](UVlTestChapter& Chapter) {
        Chapter.AddLineBeat("linea", "zara_vadev", FText::FromString("Hola"), false, 0.0f);
    });
    Narrative().Tick(0.1f);
    // A skipped line counts as heard, just like one that ran its time.
    Narrative().SkipLine();
    Narrative().Tick(0.1f);
    ASSERT_TRUE(Script().IsFinished());

    // The service remembers what was heard, so re-entering the beat passes it in a single tick
    // instead of playing the line again.
    ASSERT_TRUE(Script().GoToBeat("linea"));
    EXPECT_TRUE(Script().Tick(0.1f));
}

TEST_F(ChapterScriptTest, BeatsNeedingTheNarrativeServiceDoNothingWithoutIt)
{
    TUniqueObjectPtr<UVlTestChapter> Orphan = NewObject<UVlTestChapter>(nullptr);
    // Build is static and Begin runs it to fill the beat list, so a script made without a game
    // still gets its beats.
    UVlTestChapter::Build = [](UVlTestChapter& Chapter) {
        Chapter.AddCueBeat("cue", "Music", "x");
        Chapter.AddLineBeat("linea", "zara_vadev", FText::FromString("Hola"), false, 0.0f);
    };
    Orphan->Begin(nullptr, false);
    // The cue beat passes without sending anything. The line beat has nobody to tell it that its
    // line was heard, so it stays current however much time goes by.
    EXPECT_FALSE(Orphan->Tick(0.1f));
    EXPECT_FALSE(Orphan->Tick(10.0f));
    EXPECT_EQ(Orphan->GetCurrentBeatId(), FName("linea"));
    EXPECT_FALSE(Orphan->HasFlag("cualquiera"));
    EXPECT_EQ(Orphan->GetMissionSubsystem(), nullptr);
}

TEST_F(ChapterScriptTest, BeginAppliesTheStartStateOnlyWhenAskedAndBuildsAfterIt)
{
    // Starts at -1 to tell a builder that did not run from one that ran before the start state,
    // which would leave 0.
    int32_t AppliedWhenBuilt = -1;
    Start([&AppliedWhenBuilt](UVlTestChapter&) { AppliedWhenBuilt = UVlTestChapter::StartStatesApplied; });
    EXPECT_EQ(UVlTestChapter::StartStatesApplied, 1);
    EXPECT_EQ(AppliedWhenBuilt, 1);

    // Building runs again here, but the false argument leaves the count of applied start states at
    // 1.
    Script().Begin(&Narrative(), false);
    EXPECT_EQ(UVlTestChapter::StartStatesApplied, 1);
}

TEST_F(ChapterScriptTest, BeatMayReplaceItsOwnTestWhileItRuns)
{
    std::vector<std::string> Seen;
    Start([&Seen](UVlTestChapter& Chapter) {
        FVlChapterBeat& Beat = Chapter.AddBeat("cambia");
        FVlChapterBeat* Self = &Beat; // the only beat: the list does not move
        // 64 characters exceed the small-string buffer of the usual standard libraries, so Keep
        // lives on the heap and freeing it too early shows up in memory checks.
        Beat.IsComplete = [&Seen, Self, Keep = std::string(64, 'x')](UVlChapterScript&, float) {
            // Assigning here replaces the very function that is running. The script has to hold
            // that function for the length of the call, or Keep would be gone two statements
            // later.
            Self->IsComplete = [&Seen](UVlChapterScript&, float) {
                Seen.push_back("nuevo");
                return true;
            };
            Seen.push_back(Keep); // the replaced test and its capture are still alive here
            return false;
        };
    });
    EXPECT_FALSE(Script().Tick(0.1f));
    EXPECT_TRUE(Script().Tick(0.1f));
    EXPECT_EQ(Seen, (std::vector<std::string>{std::string(64, 'x'), "nuevo"}));
}

TEST_F(ChapterScriptTest, StartingAnotherChapterFromABeatStopsTheOldScriptSafely)
{
    Start([this](UVlTestChapter& Chapter) {
        // The action replaces the current script while that script's own tick is still on the
        // stack. The old script must then stop, neither entering its next beat nor marking its
        // chapter as finished.
        Chapter.AddActionBeat(
            "salto", [](UVlChapterScript& Script) { Script.GetNarrative()->StartChapter(UVlOtherTestChapter::Id()); });
        AddLoggedBeat(Chapter, "nunca", Events());
    });
    Narrative().Tick(0.1f);
    EXPECT_EQ(Narrative().GetCurrentChapterId(), UVlOtherTestChapter::Id());
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "enter nunca"), 0);
    EXPECT_FALSE(Narrative().IsChapterFinished(UVlTestChapter::Id()));

    Narrative().Tick(0.1f);
    EXPECT_TRUE(Narrative().IsChapterFinished(UVlOtherTestChapter::Id()));
    EXPECT_EQ(Narrative().GetState().BeatId, FName("otra_3"));
}

TEST_F(ChapterScriptTest, BeginFromInsideABeatRebuildsWithoutFreeingTheRunningBeat)
{
    int32_t Builds = 0;
    Start([&Builds](UVlTestChapter& Chapter) {
        ++Builds;
        Chapter.AddActionBeat("reinicio", [Keep = std::string(64, 'y'), &Builds](UVlChapterScript& Script) {
            // Begin builds again and raises Builds to 2, so the second entry skips this branch.
            // Without the guard the beat would restart the script each time it was entered.
            if (Builds == 1)
            {
                Script.Begin(Script.GetNarrative(), false);
            }
            // Read after Begin has rebuilt the list: the running action and its capture must still
            // exist although its beat was replaced.
            EXPECT_EQ(Keep.size(), 64u);
        });
        Chapter.AddWaitFlagBeat("espera", "prueba_nunca");
    });
    Script().Tick(0.1f); // starts over inside the entry; stops this call
    EXPECT_EQ(Builds, 2);
    // The outer tick notices the restart and leaves the new list at its first beat. Moving on from
    // the old position would skip a beat that had not been entered.
    EXPECT_EQ(Script().GetCurrentBeatIndex(), 0);
    Script().Tick(0.1f);
    EXPECT_EQ(Script().GetCurrentBeatId(), FName("espera"));
}

TEST_F(ChapterScriptTest, TeardownRemovesTheBindingsTheScriptMade)
{
    FVlOnVariableChangedNative& Event = Narrative().OnVariableChangedNative;
    int32_t Calls = 0;
    Start([&Calls, &Event, this](UVlTestChapter& Chapter) {
        // Tracking hands the owner, event and handle to the script, which can then remove the
        // lambda by itself. Calls is a local, so the binding must be gone before this test
        // returns.
        Chapter.TrackBinding(&Narrative(), Event, Event.AddLambda([&Calls](FName, const std::string&) { ++Calls; }));
    });
    EXPECT_EQ(Script().NumTrackedBindings(), 1);
    Narrative().SetFlag("prueba_a");
    EXPECT_EQ(Calls, 1);

    // Starting over drops the first run's binding before the second run makes its own.
    Script().Begin(&Narrative(), false);
    Narrative().SetFlag("prueba_b");
    // A leftover first binding would make this 3, as both lambdas would count the same change.
    EXPECT_EQ(Calls, 2);

    Narrative().StartChapter(UVlOtherTestChapter::Id()); // the test chapter's script goes
    Narrative().SetFlag("prueba_c");
    EXPECT_EQ(Calls, 2);
}

// The registry is shared by the whole process, so these tests use ids of their own and clear them
// with a null registration.
class ChapterRegistryTest : public ::testing::Test
{
};

TEST_F(ChapterRegistryTest, FindsRegisteredClassesOnly)
{
    VlChapterRegistry::Register("prueba_registro", &UVlTestChapter::StaticClass);
    EXPECT_EQ(VlChapterRegistry::Find("prueba_registro"), UVlTestChapter::StaticClass());
    EXPECT_EQ(VlChapterRegistry::Find("PRUEBA_REGISTRO"), UVlTestChapter::StaticClass()) << "ids ignore case";
    EXPECT_EQ(VlChapterRegistry::Find("nunca_registrado"), nullptr);

    const std::vector<FName> Ids = VlChapterRegistry::GetChapterIds();
    // Other chapters may be registered too, so the list is searched and not compared as a whole.
    EXPECT_NE(std::find(Ids.begin(), Ids.end(), FName("prueba_registro")), Ids.end());

    // Registering null takes the class away: Find then answers as it does for an unknown id.
    VlChapterRegistry::Register("prueba_registro", nullptr);
    EXPECT_EQ(VlChapterRegistry::Find("prueba_registro"), nullptr);
}

TEST_F(ChapterRegistryTest, RegisteringAgainReplacesTheClass)
{
    VlChapterRegistry::Register("prueba_doble", &UVlTestChapter::StaticClass);
    VlChapterRegistry::Register("prueba_doble", &UVlOtherTestChapter::StaticClass);
    EXPECT_EQ(VlChapterRegistry::Find("prueba_doble"), UVlOtherTestChapter::StaticClass());
    VlChapterRegistry::Register("prueba_doble", nullptr);
}

TEST_F(ChapterRegistryTest, GameChapterRegistrationIsIdempotent)
{
    VlChapterRegistry::Register("prueba_fija", &UVlTestChapter::StaticClass);
    VlChapterRegistry::RegisterGameChapters();
    VlChapterRegistry::RegisterGameChapters();
    // Registering the game's chapters adds to the registry without emptying it, so an entry made
    // earlier survives both calls.
    EXPECT_EQ(VlChapterRegistry::Find("prueba_fija"), UVlTestChapter::StaticClass());
    VlChapterRegistry::Register("prueba_fija", nullptr);
}
} // namespace
