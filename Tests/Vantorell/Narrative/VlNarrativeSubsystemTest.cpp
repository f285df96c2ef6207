/*
 * Runs the narrative service through its story variables, dialogue queue, chapters, save section
 * and JSON data, and checks both its state and the events it raises. Most tests share a fixture
 * that owns a small game; the game's recorder turns each broadcast into a line of text, so one
 * comparison of Events() checks which events came and in what order. Tests that look at a later
 * step first clear that list. Line tests pass time by ticking the service directly, while chapter
 * tests run frames of the core ticker, which enter and finish beats. The data tests do without a
 * game instance: they write JSON into a temporary project and load it themselves.
 */
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Files/FileHelper.h"
#include "Platform/Json/Json.h"
#include "VlStoryTestSupport.h"

namespace
{
// Answers the end of the first line it hears with a line of its own.
class UVlLineAnswerer : public UObject
{
    VL_OBJECT_BODY(UVlLineAnswerer, UObject)
public:
    // Set by the test before Answer is bound, because Answer uses it without a check.
    UVlNarrativeSubsystem* Narrative = nullptr;
    bool bAnswered = false;

    void Answer(const FVlDialogueLine&)
    {
        // The end of a later line, the reply included, comes back here. Without this guard each
        // reply would queue another when it ends.
        if (bAnswered)
        {
            return;
        }
        // Set before EnqueueLine, so that a call arriving while the reply is being queued already
        // returns early.
        bAnswered = true;
        FVlDialogueLine Reply;
        Reply.Text = FText::FromString("respuesta");
        Reply.DurationSeconds = 1.0f;
        Reply.LineKey = "respuesta";
        Narrative->EnqueueLine(Reply);
    }
};

// GoogleTest builds a new fixture for each test, so every test starts with a new game and an empty
// event list. The mission guide is left out, which leaves only narrative events in that list.
class NarrativeTest : public ::testing::Test
{
protected:
    FVlStoryGame Game{FVlStoryGame::FOptions{.bSettings = false, .bMission = false}};

    UVlNarrativeSubsystem& Narrative() const { return *Game.Narrative(); }
    std::vector<std::string>& Events() const { return Game.Events(); }

    // A duration of 0 leaves the service to work out the length from the text, and a key of
    // NAME_None leaves it to make one. SpeakerName stays unset, so the service fills that in too.
    static FVlDialogueLine Line(const std::string& Text, float DurationSeconds = 0.0f, FName Key = NAME_None)
    {
        FVlDialogueLine Made;
        Made.SpeakerId = "zara_vadev";
        Made.Text = FText::FromString(Text);
        Made.DurationSeconds = DurationSeconds;
        Made.LineKey = Key;
        return Made;
    }
};

// ----- Story variables

TEST_F(NarrativeTest, SettingAFlagTwiceAnnouncesItOnce)
{
    Narrative().SetFlag("prueba_f");
    // The flag already holds "1", so this call changes nothing and raises no second event.
    Narrative().SetFlag("prueba_f");
    EXPECT_EQ(Events(), (std::vector<std::string>{"variable prueba_f=1"}));
    EXPECT_TRUE(Narrative().HasFlag("prueba_f"));
}

TEST_F(NarrativeTest, ClearingAnAbsentFlagRaisesNothing)
{
    Narrative().ClearFlag("prueba_ausente");
    EXPECT_TRUE(Events().empty());

    Narrative().SetFlag("prueba_f");
    Narrative().ClearFlag("prueba_f");
    // A removal is announced with an empty value, the same text that storing "" gives. Only
    // HasVariable tells the two apart.
    EXPECT_EQ(Events().back(), "variable prueba_f=");
    EXPECT_FALSE(Narrative().HasVariable("prueba_f"));
}

TEST_F(NarrativeTest, FlagIsAVariableNeitherEmptyNorZero)
{
    struct FCase
    {
        const char* Value;
        bool bFlag;
    };
    // The value is judged as text, not as a number: just "" and "0" count as not set, so "0.0" and
    // "00" are flags although both equal zero.
    const FCase Cases[] = {{"1", true}, {"0", false}, {"", false}, {"si", true}, {"0.0", true}, {"00", true}};
    for (const FCase& Case : Cases)
    {
        Narrative().SetVariable("prueba_v", Case.Value);
        EXPECT_EQ(Narrative().HasFlag("prueba_v"), Case.bFlag) << '"' << Case.Value << '"';
        // Holds for "" and "0" as well: a value that is no flag still leaves the variable present.
        EXPECT_TRUE(Narrative().HasVariable("prueba_v"));
    }
    EXPECT_FALSE(Narrative().HasFlag("prueba_nunca"));
}

TEST_F(NarrativeTest, ValueEqualButForCaseKeepsTheOldTextAndRaisesNothing)
{
    Narrative().SetVariable("prueba_quien", "Vavad");
    // Removes the event of the first store, so an empty list below proves that the second store
    // raised nothing.
    Events().clear();
    // "VAVAD" equals "Vavad" when case is ignored, so the store counts as no change and the old
    // spelling stays.
    Narrative().SetVariable("prueba_quien", "VAVAD");
    EXPECT_EQ(Narrative().GetVariable("prueba_quien"), "Vavad");
    EXPECT_TRUE(Events().empty());
    Narrative().SetVariable("prueba_quien", "zara");
    EXPECT_EQ(Narrative().GetVariable("prueba_quien"), "zara");
    EXPECT_EQ(Narrative().GetVariable("prueba_nada", "por_defecto"), "por_defecto");
}

TEST_F(NarrativeTest, EmptyValueOnAnAbsentVariableIsStoredAndAnnounced)
{
    // An absent variable differs from an empty one, so the first store is a change. The second
    // finds "" already there and raises nothing.
    Narrative().SetVariable("prueba_vacia", "");
    EXPECT_TRUE(Narrative().HasVariable("prueba_vacia"));
    EXPECT_EQ(Events(), (std::vector<std::string>{"variable prueba_vacia="}));
    Narrative().SetVariable("prueba_vacia", "");
    EXPECT_EQ(Events().size(), 1u);
}

TEST_F(NarrativeTest, NumbersAreStoredAsShortDecimalText)
{
    struct FCase
    {
        double Value;
        const char* Text;
    };
    // Numbers are rounded to six decimals, then trailing zeros are dropped down to one decimal. So
    // 2.1234567 becomes "2.123457", 1e-7 rounds away to "0.0", and 3 keeps its ".0".
    const FCase Cases[] = {{3.0, "3.0"}, {0.25, "0.25"}, {0.0, "0.0"}, {-1.5, "-1.5"}, {1e-7, "0.0"}, {2.1234567, "2.123457"}};
    for (const FCase& Case : Cases)
    {
        Narrative().SetNumber("prueba_n", Case.Value);
        EXPECT_EQ(Narrative().GetVariable("prueba_n"), Case.Text) << Case.Value;
    }
    // SetNumber writes zero as "0.0", which HasFlag takes for a set flag. A number counted down to
    // zero therefore still reads as a flag.
    Narrative().SetNumber("prueba_cero", 0.0);
    EXPECT_TRUE(Narrative().HasFlag("prueba_cero")) << "\"0.0\" is not \"0\"";
}

TEST_F(NarrativeTest, GetNumberReadsPlainDecimalsOnly)
{
    struct FCase
    {
        const char* Text;
        double Expected;
    };
    // -9 is the default passed below and is no number in the table, so getting it back means the
    // text was refused. An exponent, a second point and an empty text are all refused; a leading
    // sign is accepted.
    const FCase Cases[] = {{"1", 1.0}, {"-2.5", -2.5}, {"+4", 4.0}, {"abc", -9.0}, {"1e3", -9.0}, {"", -9.0}, {"1.2.3", -9.0}};
    for (const FCase& Case : Cases)
    {
        Narrative().SetVariable("prueba_num", Case.Text);
        EXPECT_DOUBLE_EQ(Narrative().GetNumber("prueba_num", -9.0), Case.Expected) << '"' << Case.Text << '"';
    }
    // SetFlag stores "1", which reads back as the number 1.
    Narrative().SetFlag("prueba_flag_num");
    EXPECT_DOUBLE_EQ(Narrative().GetNumber("prueba_flag_num", -9.0), 1.0);
    EXPECT_DOUBLE_EQ(Narrative().GetNumber("prueba_sin_valor", -9.0), -9.0);
}

TEST_F(NarrativeTest, DecisionIsRecordedAndStoredAsAVariable)
{
    EXPECT_TRUE(Narrative().GetDecision("c24_quien_sale").IsNone());
    // One call writes both the decision and a variable of the same name, so conditions on
    // variables can see the choice. Recording again replaces the earlier option.
    Narrative().RecordDecision("c24_quien_sale", "vavad_rediv");
    EXPECT_EQ(Narrative().GetDecision("c24_quien_sale"), FName("vavad_rediv"));
    EXPECT_EQ(Narrative().GetVariable("c24_quien_sale"), "vavad_rediv");
    Narrative().RecordDecision("c24_quien_sale", "zara_vadev");
    EXPECT_EQ(Narrative().GetDecision("c24_quien_sale"), FName("zara_vadev"));
}

TEST_F(NarrativeTest, NativeChangeComesAfterTheScriptEventNewestBindingFirstAndSkipsDeadBindings)
{
    std::vector<std::string> Order;
    // Takes the fixture's recorder off this event, leaving the Listener bound below as the only
    // one to write the change down.
    Narrative().OnVariableChanged.Clear();
    TUniqueObjectPtr<UVlStoryRecorder> Gone = NewObject<UVlStoryRecorder>(nullptr);
    // Tied to the lifetime of Gone, which is destroyed before the flag is set. If the binding
    // outlived its object, "dead" would show up in Order.
    Narrative().OnVariableChangedNative.AddWeakLambda(Gone.get(), [&Order](FName, const std::string&) {
        Order.push_back("dead");
    });
    Narrative().OnVariableChangedNative.AddLambda([&Order](FName, const std::string&) { Order.push_back("older"); });
    Narrative().OnVariableChangedNative.AddLambda([&Order](FName, const std::string& Value) {
        Order.push_back("newer " + Value);
    });
    TUniqueObjectPtr<UVlStoryRecorder> Listener = NewObject<UVlStoryRecorder>(nullptr);
    Listener->Listen(Narrative());
    // Must come before SetFlag, since the test is about a binding whose object is already gone
    // when the broadcast runs.
    Gone.reset();

    Narrative().SetFlag("prueba_orden");
    EXPECT_EQ(Listener->Events, (std::vector<std::string>{"variable prueba_orden=1"}));
    // The bindings run in the reverse of the order they were added: "newer" was bound last and is
    // called first.
    EXPECT_EQ(Order, (std::vector<std::string>{"newer 1", "older"}));
}

TEST_F(NarrativeTest, NativeBindingMayRemoveItselfWhileItRuns)
{
    int32_t Calls = 0;
    FDelegateHandle Handle;
    // Handle is captured by reference because AddLambda returns it only after the lambda has been
    // made; a copy would hold the empty handle. Remove is the last statement, so the lambda
    // touches none of its captures once its binding is gone.
    Handle = Narrative().OnVariableChangedNative.AddLambda([&](FName, const std::string&) {
        ++Calls;
        Narrative().OnVariableChangedNative.Remove(Handle);
    });
    Narrative().SetFlag("prueba_a");
    // The binding took itself off during the first change, so this one finds nothing to call and
    // Calls stays at 1.
    Narrative().SetFlag("prueba_b");
    EXPECT_EQ(Calls, 1);
}

// ----- Dialogue lines

TEST_F(NarrativeTest, LineDurationComesFromItsCharacters)
{
    struct FCase
    {
        std::string Text;
        float Given;
        float Expected;
        const char* Why;
    };
    // The computed length is characters / 15 with a minimum of 2.5 seconds. Sixty characters give
    // 60 / 15 = 4, while 30 give 2 and are raised to 2.5. The last case tells characters from
    // bytes: 45 / 15 = 3, whereas its 90 bytes would give 6.
    const FCase Cases[] = {
        {"Hola", 0.0f, 2.5f, "short lines last the minimum"},
        {std::string(60, 'a'), 0.0f, 4.0f, "one fifteenth of a second per character"},
        {"Hola", 7.0f, 7.0f, "a given duration stays"},
        {std::string(30, 'a'), -1.0f, 2.5f, "a negative duration is computed"},
        {"ñññññññññññññññññññññññññññññññññññññññññññññ", 0.0f, 3.0f, "45 characters, 90 bytes"},
    };
    for (const FCase& Case : Cases)
    {
        Narrative().EnqueueLine(Line(Case.Text, Case.Given));
        EXPECT_NEAR(Narrative().GetActiveLine().DurationSeconds, Case.Expected, 1e-5) << Case.Why;
        // Ends the line so that the next case's line becomes active at once. Otherwise it would
        // wait in the queue and GetActiveLine would still return this one.
        Narrative().SkipLine();
    }
}

TEST_F(NarrativeTest, QueuedLineGetsSpeakerNameAndKey)
{
    Narrative().EnqueueLine(Line("Hola"));
    const FVlDialogueLine Active = Narrative().GetActiveLine();
    EXPECT_EQ(Active.SpeakerName.ToString(), "zara_vadev") << "no character data: the id";
    const std::string Key = Active.LineKey.ToString();
    // The made key joins the speaker id and a hash of the text that ignores case, so the same
    // words from the same speaker get the same key each time.
    EXPECT_EQ(Key, "_zara_vadev_" + std::to_string(VlString::StableHashIgnoreCase("Hola")));

    FVlDialogueLine Named = Line("Hola", 0.0f, "prueba_clave");
    Named.SpeakerName = FText::FromString("Zara");
    Narrative().EnqueueLine(Named);
    // The first line is still active, so the second one waits here. Its given name and key are
    // kept as they are.
    const std::vector<FVlDialogueLine> Queued = Narrative().GetQueuedLines();
    ASSERT_EQ(Queued.size(), 1u);
    EXPECT_EQ(Queued[0].SpeakerName.ToString(), "Zara");
    EXPECT_EQ(Queued[0].LineKey, FName("prueba_clave"));
}

TEST_F(NarrativeTest, SecondLineStartsInTheFrameTheFirstEnds)
{
    Narrative().EnqueueLine(Line("uno", 1.0f, "l1"));
    Narrative().EnqueueLine(Line("dos", 1.0f, "l2"));
    EXPECT_EQ(Events(), (std::vector<std::string>{"line started l1"}));
    EXPECT_EQ(Narrative().GetQueuedLines().size(), 1u);

    Narrative().Tick(0.6f);
    EXPECT_EQ(Events().size(), 1u);
    // The two ticks add up to 1.2 seconds, past the 1 second of l1. The same call ends l1 and
    // starts l2, with no frame in between without a line.
    Narrative().Tick(0.6f);
    EXPECT_EQ(Events(), (std::vector<std::string>{"line started l1", "line finished l1", "line started l2"}));
    // A line counts as heard when it ends, not when it starts.
    EXPECT_TRUE(Narrative().HasHeardLine("l1"));
    EXPECT_FALSE(Narrative().HasHeardLine("l2"));

    // One full second ends l2, whether or not the 0.2 seconds left over from l1 were counted
    // toward it.
    Narrative().Tick(1.0f);
    EXPECT_FALSE(Narrative().HasActiveLine());
    EXPECT_TRUE(Narrative().HasHeardLine("l2"));
}

TEST_F(NarrativeTest, SkipEndsTheLineAndStartsTheNext)
{
    // With no active line a skip does nothing and raises nothing.
    Narrative().SkipLine();
    EXPECT_TRUE(Events().empty());

    Narrative().EnqueueLine(Line("uno", 5.0f, "l1"));
    Narrative().EnqueueLine(Line("dos", 5.0f, "l2"));
    // A skip goes through the same steps as a line that runs out: the finish event, the mark as
    // heard, then the start of the next line.
    Narrative().SkipLine();
    EXPECT_EQ(Events(), (std::vector<std::string>{"line started l1", "line finished l1", "line started l2"}));
    EXPECT_TRUE(Narrative().HasHeardLine("l1"));
}

TEST_F(NarrativeTest, LineQueuedWhileTheLastOneFinishesIsNotCutUnheard)
{
    TUniqueObjectPtr<UVlLineAnswerer> Answerer = NewObject<UVlLineAnswerer>(nullptr);
    Answerer->Narrative = &Narrative();
    Narrative().OnLineFinished.AddDynamic(Answerer.get(), &UVlLineAnswerer::Answer);

    Narrative().EnqueueLine(Line("uno", 1.0f, "l1"));
    Narrative().EnqueueLine(Line("dos", 1.0f, "l2"));
    // Ending l1 calls Answer, which queues its reply in the middle of that step. l2 was queued
    // earlier, so it becomes active and the reply waits behind it.
    Narrative().Tick(1.0f);
    // The answer queued inside the end of "l1" started the next line at once; it must not be cut
    // when the end of "l1" goes on to start a line.
    EXPECT_EQ(Narrative().GetActiveLine().LineKey, FName("l2"));
    ASSERT_EQ(Narrative().GetQueuedLines().size(), 1u);
    EXPECT_EQ(Narrative().GetQueuedLines()[0].LineKey, FName("respuesta"));

    // The end of l2 calls Answer again, but bAnswered is already set, so the first reply starts
    // and no second one is queued.
    Narrative().Tick(1.0f);
    EXPECT_TRUE(Narrative().HasHeardLine("l2"));
    EXPECT_EQ(Narrative().GetActiveLine().LineKey, FName("respuesta"));
}
// ----- Chapters

TEST_F(NarrativeTest, StartingAnUnregisteredChapterFailsAndChangesNothing)
{
    FLogCapture Log(false);
    Narrative().SetFlag("prueba_antes");
    Events().clear();
    // The refusal comes before any change: no chapter id is set, no script is made and no event
    // goes out. The only trace is the error in the log.
    EXPECT_FALSE(Narrative().StartChapter("nunca_registrado"));
    EXPECT_TRUE(Log.Contains("Narrativa: no hay guion registrado para 'nunca_registrado'.", ELogVerbosity::Error));
    EXPECT_TRUE(Narrative().GetCurrentChapterId().IsNone());
    EXPECT_EQ(Narrative().GetCurrentScript(), nullptr);
    EXPECT_TRUE(Events().empty());
}

TEST_F(NarrativeTest, RegisteredClassThatIsNoChapterScriptIsRefused)
{
    FLogCapture Log(false);
    // UObject is a valid class but does not derive from the chapter script, so the id is found and
    // the start still fails, with a single error.
    VlChapterRegistry::Register("prueba_rota", &UObject::StaticClass);
    EXPECT_FALSE(Narrative().StartChapter("prueba_rota"));
    EXPECT_EQ(Log.Count(ELogVerbosity::Error), 1);
    EXPECT_TRUE(Narrative().GetCurrentChapterId().IsNone());
    // The registry is reached through static calls and does not belong to the game, so the
    // fixture's teardown would leave this class registered for later tests.
    VlChapterRegistry::Register("prueba_rota", nullptr);
}

TEST_F(NarrativeTest, StartingAChapterCutsLinesKeepsVariablesAndEntersTheFirstBeatNextTick)
{
    Narrative().SetFlag("prueba_guardada");
    Narrative().EnqueueLine(Line("antes", 5.0f, "l0"));
    // The skip marks l0 as heard. That leaves l1 active and l2 waiting, so the start below has
    // both a running and a queued line to cut.
    Narrative().SkipLine();
    Narrative().EnqueueLine(Line("uno", 5.0f, "l1"));
    Narrative().EnqueueLine(Line("dos", 5.0f, "l2"));
    Events().clear();

    ASSERT_TRUE(Game.StartTestChapter([](UVlTestChapter& Chapter) { Chapter.AddWaitFlagBeat("p1", "prueba_p1"); }));
    EXPECT_EQ(Narrative().GetCurrentChapterId(), UVlTestChapter::Id());
    EXPECT_FALSE(Narrative().HasActiveLine());
    EXPECT_TRUE(Narrative().GetQueuedLines().empty());
    EXPECT_FALSE(Narrative().HasHeardLine("l1")) << "a line cut by a start is not heard";
    EXPECT_TRUE(Narrative().HasHeardLine("l0")) << "lines heard before stay heard";
    EXPECT_TRUE(Narrative().HasFlag("prueba_guardada"));
    // The cut of l1 raises no "line finished", so listeners for the end of a line get no call when
    // a chapter start drops it.
    EXPECT_EQ(Events(), (std::vector<std::string>{"chapter started prueba"}));
    EXPECT_EQ(UVlTestChapter::StartStatesApplied, 1);
    // GetCurrentBeatId already answers with the new script's first beat, but the saved state takes
    // the beat only when it is entered, which happens in the next frame.
    EXPECT_EQ(Narrative().GetCurrentBeatId(), FName("p1"));
    EXPECT_TRUE(Narrative().GetState().BeatId.IsNone());

    Game.Frame();
    EXPECT_EQ(Events().back(), "beat p1");
    EXPECT_EQ(Narrative().GetState().BeatId, FName("p1"));
}

TEST_F(NarrativeTest, ChapterFinishesOnceAndIsRecordedOnce)
{
    ASSERT_TRUE(Game.StartTestChapter([](UVlTestChapter& Chapter) { Chapter.AddBeat("unico"); }));
    // One frame is not the point here: the further frames would show a second finish event if the
    // finished script went on raising it.
    Game.Frame();
    Game.Frame();
    Game.Frame();
    EXPECT_EQ(Game.Events().back(), "chapter finished prueba");
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "chapter finished prueba"), 1);
    EXPECT_TRUE(Narrative().IsChapterFinished(UVlTestChapter::Id()));
    EXPECT_FALSE(Narrative().IsChapterFinished(UVlOtherTestChapter::Id()));

    // Played again: raised again for the new script, listed once.
    ASSERT_TRUE(Narrative().StartChapter(UVlTestChapter::Id()));
    Game.Frame();
    Game.Frame();
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "chapter finished prueba"), 2);
    EXPECT_EQ(Narrative().GetState().FinishedChapters, (std::vector<FName>{UVlTestChapter::Id()}));
}

TEST_F(NarrativeTest, ServiceIsReachedThroughItsGameInstance)
{
    // A null game instance gives null back, so a caller can pass one and test the result.
    EXPECT_EQ(GetNarrativeSubsystem(nullptr), nullptr);
    EXPECT_EQ(Narrative().GetSaveId(), FName("narrativa"));
    EXPECT_EQ(Narrative().GetRestoreOrder(), 90);
}

// ----- Saving

class NarrativeSaveTest : public NarrativeTest
{
protected:
    // Leaves the chapter waiting in its second beat, with one number and one decision stored, as
    // the starting point of every save test. A failed ASSERT here makes GoogleTest skip the test
    // body.
    void SetUp() override
    {
        ASSERT_TRUE(Game.StartTestChapter([](UVlTestChapter& Chapter) {
            Chapter.AddBeat("s1");
            Chapter.AddWaitFlagBeat("s2", "prueba_s2");
            Chapter.AddWaitFlagBeat("s3", "prueba_s3");
        }));
        Narrative().SetNumber("prueba_numero", 2.5);
        Narrative().RecordDecision("prueba_decision", "opcion_b");
        // s1 waits for nothing, so a single frame enters it, completes it and goes on to s2, which
        // stays until its flag is set.
        Game.Frame();
        ASSERT_EQ(Narrative().GetCurrentBeatId(), FName("s2"));
    }
};

TEST_F(NarrativeSaveTest, SectionIsTheStateByFieldName)
{
    // Variables do not come out in the order they were set: the number was stored first but is
    // written second. Empty members are written too, as finishedChapters shows.
    EXPECT_EQ(Narrative().SaveSectionJson(),
              R"({"variables":{"prueba_decision":"opcion_b","prueba_numero":"2.5"},)"
              R"("decisions":{"prueba_decision":"opcion_b"},"chapterId":"prueba","beatId":"s2","finishedChapters":[]})");
}

TEST_F(NarrativeSaveTest, LoadingGivesBackTheSavedSectionAndDropsLaterChanges)
{
    const std::string Saved = Narrative().SaveSectionJson();
    // Moves on from the saved point in three ways: a later beat, extra variables and, below, an
    // active line. Each must be gone after the load.
    Narrative().SetFlag("prueba_s2");
    Narrative().SetFlag("prueba_despues");
    Game.Frame();
    ASSERT_EQ(Narrative().GetCurrentBeatId(), FName("s3"));
    Narrative().EnqueueLine(Line("uno", 5.0f, "l1"));
    Events().clear();

    ASSERT_TRUE(Narrative().LoadSectionJson(Saved));
    EXPECT_FALSE(Narrative().HasVariable("prueba_despues"));
    EXPECT_FALSE(Narrative().HasActiveLine());
    // Saving right after the load gives the same text, so the state already names s2 although the
    // new script has not entered it yet.
    EXPECT_EQ(Narrative().SaveSectionJson(), Saved);
    EXPECT_EQ(UVlTestChapter::StartStatesApplied, 1) << "a load never applies the start state";
    EXPECT_TRUE(Events().empty()) << "a load raises nothing";

    // The saved beat is entered again by the next frame.
    ASSERT_NE(Narrative().GetCurrentScript(), nullptr);
    EXPECT_FALSE(Narrative().GetCurrentScript()->IsBeatEntered());
    Game.Frame();
    // The load also took back the flag prueba_s2. Had it stayed, this frame would have passed s2
    // and gone on to s3.
    EXPECT_EQ(Events(), (std::vector<std::string>{"beat s2"}));
}

TEST_F(NarrativeSaveTest, FinishedScriptSavesNoBeatAndLoadsFromTheFirstBeat)
{
    Narrative().SetFlag("prueba_s2");
    Narrative().SetFlag("prueba_s3");
    // Both flags are set, so this one frame carries the script through s2 and s3 to its end.
    Game.Frame();
    ASSERT_TRUE(Narrative().IsChapterFinished(UVlTestChapter::Id()));
    const std::string Saved = Narrative().SaveSectionJson();
    EXPECT_NE(Saved.find(R"("beatId":"")"), std::string::npos);

    ASSERT_TRUE(Narrative().LoadSectionJson(Saved));
    UVlChapterScript* Script = Narrative().GetCurrentScript();
    ASSERT_NE(Script, nullptr);
    // An empty beat id gives the new script no place to go to, so it stays at index 0 and can be
    // played again, even though the chapter is listed as finished.
    EXPECT_EQ(Script->GetCurrentBeatIndex(), 0);
    EXPECT_FALSE(Script->IsFinished());
}

TEST_F(NarrativeSaveTest, UnknownSavedBeatLeavesTheScriptAtItsFirstBeat)
{
    std::string Saved = Narrative().SaveSectionJson();
    // 13 is the length of the searched text, "beatId":"s2" with its quotes. If the text were not
    // there, find would return npos and replace would throw, so the test cannot pass on an
    // unchanged section.
    Saved.replace(Saved.find(R"("beatId":"s2")"), 13, R"("beatId":"zz")");
    ASSERT_TRUE(Narrative().LoadSectionJson(Saved));
    EXPECT_EQ(Narrative().GetCurrentBeatId(), FName("s1"));
}

TEST_F(NarrativeSaveTest, UnregisteredSavedChapterRestoresTheStateWithoutAScript)
{
    std::string Saved = Narrative().SaveSectionJson();
    // 20 is the length of "chapterId":"prueba" with its quotes.
    Saved.replace(Saved.find(R"("chapterId":"prueba")"), 20, R"("chapterId":"quitado")");
    ASSERT_TRUE(Narrative().LoadSectionJson(Saved));
    EXPECT_EQ(Narrative().GetCurrentScript(), nullptr);
    EXPECT_EQ(Narrative().GetCurrentChapterId(), FName("quitado"));
    // With no script to ask, the current beat comes from the restored state.
    EXPECT_EQ(Narrative().GetCurrentBeatId(), FName("s2"));
    EXPECT_DOUBLE_EQ(Narrative().GetNumber("prueba_numero"), 2.5);
}

TEST_F(NarrativeSaveTest, SectionThatDoesNotConvertChangesNothing)
{
    const std::string Before = Narrative().SaveSectionJson();
    // The first two are not JSON, the third is JSON but no object, and the last two have a member
    // of the wrong type. Comparing the whole section afterwards shows that a failed load leaves no
    // part of the new data behind.
    for (const char* Bad : {"", "no es json", "[]", R"({"variables":[1,2]})", R"({"finishedChapters":"cap12"})"})
    {
        EXPECT_FALSE(Narrative().LoadSectionJson(Bad)) << Bad;
        EXPECT_EQ(Narrative().SaveSectionJson(), Before) << Bad;
    }
}

TEST_F(NarrativeSaveTest, MissingMembersTakeTheirDefaults)
{
    // Members that are not given are reset, not kept: the number stored in SetUp disappears, and
    // with no chapter id there is no script either.
    ASSERT_TRUE(Narrative().LoadSectionJson(R"({"variables":{"prueba_x":"1"}})"));
    EXPECT_TRUE(Narrative().HasFlag("prueba_x"));
    EXPECT_FALSE(Narrative().HasVariable("prueba_numero"));
    EXPECT_TRUE(Narrative().GetCurrentChapterId().IsNone());
    EXPECT_EQ(Narrative().GetCurrentScript(), nullptr);
}

TEST_F(NarrativeSaveTest, HeardLinesSurviveALoad)
{
    Narrative().EnqueueLine(Line("uno", 1.0f, "oida"));
    Narrative().SkipLine();
    // Heard lines are not part of the section, so a load neither brings any nor removes those
    // already known.
    ASSERT_TRUE(Narrative().LoadSectionJson(Narrative().SaveSectionJson()));
    EXPECT_TRUE(Narrative().HasHeardLine("oida"));
    EXPECT_EQ(Narrative().SaveSectionJson().find("oida"), std::string::npos) << "heard lines are not saved";
}

// ----- Narrative data

class NarrativeDataTest : public ::testing::Test
{
protected:
    FLogCapture Log{false};
    FVlTempTree Project;
    // Made without a game instance; a test writes its files first and then calls LoadNarrativeData
    // itself.
    TUniqueObjectPtr<UVlNarrativeSubsystem> Narrative = NewObject<UVlNarrativeSubsystem>(nullptr);

    void Write(const char* File, const std::string& Json) const
    {
        Project.WriteFile(std::string("Content/Datos/Narrativa/") + File, Json);
    }
};

TEST_F(NarrativeDataTest, ReadsTitlesKeyLinesAndNamesSkippingBadEntries)
{
    // Mixes usable entries with ones to pass over: a chapter without an id, a number, a scene that
    // is a string and key lines without text. The repeated c1 replaces the title but adds its key
    // lines to the earlier ones.
    Write("capitulos.json", R"({"capitulos": [
        {"id": "c1", "titulo": "Primero", "escenas": [
            {"lineas_clave": [{"texto": "Hola Mundo"}, {"otro": 1}, 5]},
            {"lineas_clave": [{"texto": "Segunda linea"}]},
            "no es escena"]},
        {"titulo": "sin id"},
        {"id": "c2"},
        7,
        {"id": "c1", "titulo": "Repetido", "escenas": [{"lineas_clave": [{"texto": "Tercera"}]}]}]})");
    Write("personajes.json", R"({"personajes": [
        {"id": "zara_vadev", "nombre": "Zara Vadev"}, {"id": "sin_nombre"}, {"nombre": "sin id"}, "x"]})");

    EXPECT_TRUE(Narrative->LoadNarrativeData());
    EXPECT_TRUE(Narrative->IsNarrativeDataLoaded());
    EXPECT_EQ(Narrative->GetChapterTitle("c1").ToString(), "Repetido");
    // A known chapter without a title gives an empty text, while an unknown one, as in the next
    // check, gives its id.
    EXPECT_EQ(Narrative->GetChapterTitle("c2").ToString(), "");
    EXPECT_EQ(Narrative->GetChapterTitle("c3").ToString(), "c3");
    // The search matches any part of the line and ignores case, so "MUNDO" finds "Hola Mundo".
    EXPECT_EQ(Narrative->FindKeyLine("c1", "MUNDO").ToString(), "Hola Mundo");
    EXPECT_EQ(Narrative->FindKeyLine("c1", "linea").ToString(), "Segunda linea");
    EXPECT_EQ(Narrative->FindKeyLine("c1", "tercera").ToString(), "Tercera") << "a repeated id appends";
    EXPECT_TRUE(Narrative->FindKeyLine("c1", "nada").IsEmpty());
    EXPECT_TRUE(Narrative->FindKeyLine("c9", "Hola").IsEmpty());
    EXPECT_EQ(Narrative->GetCharacterName("zara_vadev").ToString(), "Zara Vadev");
    // A character entry without a name falls back to the id, unlike a chapter without a title.
    EXPECT_EQ(Narrative->GetCharacterName("sin_nombre").ToString(), "sin_nombre");
    EXPECT_EQ(Log.Count(ELogVerbosity::Warning), 0);
}

TEST_F(NarrativeDataTest, WarnsOnlyWhenNeitherFileIsUsable)
{
    struct FCase
    {
        const char* Chapters;
        const char* Characters;
        bool bLoaded;
        bool bWarned;
    };
    // A file is usable when it is a JSON object holding an array under its own member name, even
    // an empty one. One usable file is enough to count as loaded; the warning comes when both are
    // absent or of the wrong shape.
    const FCase Cases[] = {
        {nullptr, nullptr, false, true},
        {R"({"capitulos": []})", nullptr, true, false},
        {nullptr, R"({"personajes": []})", true, false},
        {"{roto", R"({"otra_cosa": []})", false, true},
        {R"(["capitulos"])", R"({"personajes": {}})", false, true},
    };
    for (const FCase& Case : Cases)
    {
        // A new tree for each case, so files written for an earlier case cannot make this one
        // load.
        FVlTempTree Fresh;
        if (Case.Chapters != nullptr)
        {
            Fresh.WriteFile("Content/Datos/Narrativa/capitulos.json", Case.Chapters);
        }
        if (Case.Characters != nullptr)
        {
            Fresh.WriteFile("Content/Datos/Narrativa/personajes.json", Case.Characters);
        }
        // Warnings of earlier cases would otherwise still be found by Contains.
        Log.Clear();
        TUniqueObjectPtr<UVlNarrativeSubsystem> Service = NewObject<UVlNarrativeSubsystem>(nullptr);
        // Case.Chapters or Case.Characters may be null here; GoogleTest prints a null pointer as
        // "(null)".
        EXPECT_EQ(Service->LoadNarrativeData(), Case.bLoaded) << Case.Chapters << " / " << Case.Characters;
        EXPECT_EQ(Service->IsNarrativeDataLoaded(), Case.bLoaded);
        EXPECT_EQ(Log.Contains("Narrativa: no se encontraron los JSON de Content/Datos/Narrativa; se usan los "
                               "textos de los guiones.",
                               ELogVerbosity::Warning),
                  Case.bWarned);
    }
}

TEST_F(NarrativeDataTest, CharacterNameFillsQueuedLines)
{
    Write("personajes.json", R"({"personajes": [{"id": "zara_vadev", "nombre": "Zara Vadev"}]})");
    // Loaded before the line is queued, because the queue is empty and EnqueueLine starts the line
    // at once.
    Narrative->LoadNarrativeData();
    FVlDialogueLine Said;
    Said.SpeakerId = "zara_vadev";
    Said.Text = FText::FromString("Hola");
    Narrative->EnqueueLine(Said);
    EXPECT_EQ(Narrative->GetActiveLine().SpeakerName.ToString(), "Zara Vadev");
}

// The game's own data files, read from the repository.
TEST(NarrativeGameData, ChaptersAndCharactersOfTheGameAreThere)
{
    FLogCapture Log(false);
    FPaths::SetProjectDir(VL_PROJECT_DIR);
    TUniqueObjectPtr<UVlNarrativeSubsystem> Narrative = NewObject<UVlNarrativeSubsystem>(nullptr);
    const bool bLoaded = Narrative->LoadNarrativeData();
    // Put back before the ASSERT, which returns from the test when it fails and would leave the
    // repository path set for later tests.
    FPaths::SetProjectDir("");
    ASSERT_TRUE(bLoaded);

    EXPECT_EQ(Narrative->GetChapterTitle("cap12").ToString(), "Una voz a 13 minutos");
    EXPECT_EQ(Narrative->GetChapterTitle("cap24").ToString(), "El error de REVU");
    EXPECT_FALSE(Narrative->FindKeyLine("cap24", "REVU no se equivoc").IsEmpty());
    EXPECT_FALSE(Narrative->FindKeyLine("cap24", "Una semilla no se rinde").IsEmpty());

    // Each expected name differs from its id. GetCharacterName falls back to the id, so a missing
    // entry would give "revu" instead of "REVU" and fail.
    const std::pair<const char*, const char*> People[] = {
        {"dazire_di_rizur", "Dazire di Rizur"}, {"zorudo_zudoz", "Zorudo Zudoz"}, {"varive_vivovi", "Varive Vivovi"},
        {"zara_vadev", "Zara Vadev"},           {"duvad_viveru", "Duvad Viveru"}, {"vavad_rediv", "Vavad Rediv"},
        {"didav_rodir", "Didav Rodir"},         {"revu", "REVU"},                 {"control_de_mision", "Control de misión"},
    };
    for (const auto& [Id, Name] : People)
    {
        EXPECT_EQ(Narrative->GetCharacterName(Id).ToString(), Name);
    }
}
} // namespace
