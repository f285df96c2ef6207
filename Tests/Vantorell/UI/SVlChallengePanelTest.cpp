// The challenge panel as the player works it: every answer form answered with the keyboard (the
// arrows, Enter, typed digits with a decimal comma and backspace) or the mouse, through the same
// input path a player's keys take, and what the panel shows at each step.

#include "VlChallengeTestGame.h"

#include "Platform/Render/WindowElementList.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Sim/VlChem.h"
#include "Vantorell/UI/SVlCalibrationPlot.h"

#include <array>

namespace
{
using SVlChallengePanelTest = VlChallengeGameTest;

// The chapter map with the game's own controller, whose keys (H, P...) the entry must leave alone.
class SVlChallengePanelWithGameKeys : public VlChallengeGameTest
{
protected:
    // Loads the chapter map after the base set-up, because that is what gives the first player the
    // game's own controller. Without the assertion on its class, the H and P checks could fail or
    // pass for reasons that have nothing to do with the entry.
    void SetUp() override
    {
        VlChallengeGameTest::SetUp();
        ASSERT_TRUE(Host.Browse("/Game/Maps/L_ConMando"));
        ASSERT_NE(Cast<AVlPlayerController>(World()->GetFirstPlayerController()), nullptr);
    }
    // A key pressed on a keyboard: its press, then the character it types, then its release.
    void Key(const FKey& Key, const std::string& Character)
    {
        // The press and its character share one frame and the release comes in the next, so the
        // game's key handling and the text entry both get their chance at the same stroke. That is
        // what lets a test tell a key the entry swallowed from one it let through.
        Frame([Key, Character](FVlScriptedInput& S) {
            S.PressKey(Key);
            S.TypeText(Character);
        });
        Frame([Key](FVlScriptedInput& S) { S.ReleaseKey(Key); });
    }
    // Whether some of the text shows in the last frame, not scrolled out of its view.
    bool InView(const std::string& Text)
    {
        // A note scrolled out of the box is still in the element list, so finding its text is not
        // enough. It counts as visible when its rectangle overlaps its clip rectangle, and one
        // overlapping match suffices.
        for (const FSlateDrawElement* Drawn : Client.GetViewport().GetInterfaceElements().FindTexts(Text))
        {
            if (!Drawn->Rect.IntersectionWith(Drawn->ClipRect).IsEmpty())
            {
                return true;
            }
        }
        return false;
    }
};
} // namespace


// Follows one entry through a known mistake and its correction: the typed text goes to the
// display, Enter grades it, and the entry is then emptied and filled again without the selection
// being moved.
TEST_F(SVlChallengePanelTest, ANumberIsTypedWithACommaAndBackspaceAndAWrongOneGetsItsTypicalError)
{
    const FVlChallengeInstance Instance = Start("error_de_revu", EVlAcademicLevel::Cadete);
    ASSERT_EQ(Instance.Template, EVlChallengeTemplate::NumeroConUnidades);
    // This form has no rows, so the four entries are the actions alone and an action's cursor
    // index is its own value. Where there are rows the actions come after them, and the index is
    // the row count plus that value.
    EXPECT_EQ(Panel().GetRowCount(), 0);
    EXPECT_EQ(Panel().GetEntryCount(), 4);
    ASSERT_EQ(Panel().GetNumberEntries().size(), 1u);
    EXPECT_TRUE(Shows("%")) << "the answer's unit stands beside the entry";
    EXPECT_FALSE(IsActionEnabled(SVlChallengePanel::Check)) << "nothing typed yet";

    // The selection starts on "Comprobar", so the entry has the keyboard: the typed digits go in and
    // never reach the game.
    const double* Misread = Instance.TypicalWrongAnswers.Find("leido_como_porcentaje");
    ASSERT_NE(Misread, nullptr);
    // The 9 is typed only to be erased. If backspace did nothing, the text compared below would
    // start with a stray 9.
    Type("9");
    Tap(EKeys::BackSpace);
    Type(WithComma(*Misread));
    EXPECT_EQ(Hud()->ChallengeAnswerText, WithComma(*Misread));
    EXPECT_TRUE(IsActionEnabled(SVlChallengePanel::Check));
    Tap(EKeys::Enter);
    // A fatal check, since the feedback compared next exists only once an attempt has been graded.
    ASSERT_EQ(Education()->GetAttempts(), 1);
    const std::string Explanation = TypicalErrorText("error_de_revu", "leido_como_porcentaje");
    EXPECT_EQ(Hud()->ChallengeFeedback.ToString(), Explanation);
    EXPECT_TRUE(Shows(Explanation));
    EXPECT_EQ(ColourOf(Explanation), VlStyle::Warning);

    // The entry keeps the keyboard after the rebuild the grading caused: the player corrects it.
    Tap(EKeys::BackSpace, static_cast<int32_t>(Hud()->ChallengeAnswerText.size()));
    EXPECT_TRUE(Hud()->ChallengeAnswerText.empty());
    Type(WithComma(Instance.ExpectedNumber));
    Tap(EKeys::Enter);
    EXPECT_TRUE(Hud()->bChallengeFeedbackCorrect);
    EXPECT_TRUE(Education()->IsSolved("error_de_revu"));
}

TEST_F(SVlChallengePanelTest, ThePanelsColoursFollowTheColourBlindSettingAtOnce)
{
    Start("curva_calibracion", EVlAcademicLevel::Cadete);
    // The rows are worked in ascending order, standards first, then the line, then the sample,
    // because the line and the sample refuse to be done early. The finished rows then carry the
    // tick whose colour is checked below.
    for (int32_t Step = 0; Step < SVlChallengePanel::CalibrationSteps; ++Step)
    {
        SelectEntry(Step);
        Tap(EKeys::Enter);
    }
    SelectAction(SVlChallengePanel::Check);
    Type("1");
    Tap(EKeys::Enter);
    const std::string Feedback = Hud()->ChallengeFeedback.ToString();
    // Records the starting point before the palette changes: the feedback is in the warning
    // colour, so the later comparison starts from a known state.
    ASSERT_EQ(ColourOf(Feedback), VlStyle::Warning);
    const FLinearColor Before = ColourOf("✓  Medir el patrón de 0.1 mg/g");
    ApplyColorBlindPalette(EVlColorBlindMode::Tritanopia);
    // No rebuild: the settings change reaches the panel through its paint.
    EXPECT_EQ(ColourOf(Feedback), VlStyle::Warning);
    // Matching VlStyle::Warning would also hold if the palette had not changed at all. Comparing
    // with a fixed colour here, and with the tick's earlier colour below, shows that the drawn
    // colours really moved.
    EXPECT_NE(ColourOf(Feedback), FLinearColor(1.0f, 0.66f, 0.22f, 1.0f));
    EXPECT_EQ(ColourOf("✓  Medir el patrón de 0.1 mg/g"), VlStyle::Positive);
    EXPECT_NE(ColourOf("✓  Medir el patrón de 0.1 mg/g"), Before);
}

TEST_F(SVlChallengePanelTest, EnterInTheEntrySubmitsButMovingAwayOnlyKeepsTheText)
{
    Start("error_de_revu", EVlAcademicLevel::Cadete);
    Type("0,5");
    Tap(EKeys::Down); // to "Pista (H)": the entry lets the arrow go and loses the keyboard
    EXPECT_EQ(Hud()->ChallengeCursor, SVlChallengePanel::Hint);
    // Losing the keyboard must not count as submitting: the text stays and no attempt is used.
    EXPECT_EQ(Education()->GetAttempts(), 0);
    EXPECT_EQ(Hud()->ChallengeAnswerText, "0,5");
    Type("7");
    EXPECT_EQ(Hud()->ChallengeAnswerText, "0,5") << "away from Comprobar the digits go nowhere";
    // The display's copy of the text and the widget's own are checked separately, since a digit
    // could slip into one and not the other.
    EXPECT_EQ(Panel().GetNumberEntries().front()->GetText().ToString(), "0,5");
    // Up returns to \"Comprobar\" and Enter grades the kept \"0,5\" with nothing retyped, which
    // makes this the first attempt.
    Tap(EKeys::Up);
    Tap(EKeys::Enter);
    EXPECT_EQ(Education()->GetAttempts(), 1);
}

TEST_F(SVlChallengePanelWithGameKeys, TheNumberEntryTakesOnlyANumberAndLeavesTheGamesKeysToTheGame)
{
    Start("error_de_revu", EVlAcademicLevel::Cadete);
    ASSERT_EQ(Hud()->ChallengeCursor, SVlChallengePanel::Check) << "the entry has the keyboard";
    struct FCase
    {
        FKey Typing; // none for a character typed without a key of its own here
        const char* Typed;
        const char* Holds;
    };
    // The cases run in order on one entry, each starting from what the last one left, so they
    // can't be reordered or dropped singly. After \"-1\" a second sign is refused and the text
    // stays \"-1\"; after \"-1,\" a point is refused because a decimal mark is already there.
    const FCase Cases[] = {
        {FKey(), "-", "-"},
        {EKeys::One, "1", "-1"},
        {FKey(), "-", "-1"}, // a sign only leads
        {FKey(), ",", "-1,"},
        {FKey(), ".", "-1,"}, // one decimal mark
        {EKeys::Five, "5", "-1,5"},
        {EKeys::E, "e", "-1,5"}, // no exponent
        {EKeys::SpaceBar, " ", "-1,5"},
    };
    for (const FCase& Case : Cases)
    {
        // A default FKey is not valid, which sends the character alone through Type. The others go
        // through Key, so the game's controller sees the key press as well and could react to it.
        if (Case.Typing.IsValid())
        {
            Key(Case.Typing, Case.Typed);
        }
        else
        {
            Type(Case.Typed);
        }
        EXPECT_EQ(Hud()->ChallengeAnswerText, Case.Holds) << "after \"" << Case.Typed << "\"";
    }

    // H asks for a hint and P pauses, as they do away from the entry; neither is typed.
    ASSERT_TRUE(Hud()->ChallengeHints.empty());
    Key(EKeys::H, "h");
    EXPECT_EQ(Hud()->ChallengeHints.size(), 1u);
    EXPECT_EQ(Hud()->ChallengeAnswerText, "-1,5");
    Key(EKeys::P, "p");
    EXPECT_TRUE(Hud()->IsPauseMenuOpen());
    EXPECT_EQ(Hud()->ChallengeAnswerText, "-1,5");
    // P closes the menu it opened. The assertion is fatal because with the menu still up the digit
    // typed next would prove nothing about the entry.
    Key(EKeys::P, "p");
    ASSERT_FALSE(Hud()->IsPauseMenuOpen());
    Frame();

    // Back in the entry, the digits still go in and Enter sends the number.
    Key(EKeys::Two, "2");
    // The digit lands at the end, \"-1,5\" becoming \"-1,52\", so the text and the typing position
    // both survived the hint and the pause.
    EXPECT_EQ(Hud()->ChallengeAnswerText, "-1,52");
    Tap(EKeys::Enter);
    EXPECT_EQ(Education()->GetAttempts(), 1);
}

// Pages through notes taller than their box, first with the keyboard's keys and then with the
// pad's. The feedback is the first note and the last worked step the final one, so seeing each in
// turn shows that both ends can be reached.
TEST_F(SVlChallengePanelWithGameKeys, ThePageKeysAndThePadsShouldersScrollNotesThatDoNotFit)
{
    const FVlChallengeInstance Instance = StartCalibrationWithNotes();
    // Back on "Comprobar": the page keys must pass the number entry too.
    SelectAction(SVlChallengePanel::Check);
    Frame();
    // Everything below depends on notes that overflow, so the test stops here if they fit.
    ASSERT_TRUE(Panel().AreNotesScrollable()) << "the notes fit; this window shows nothing of the fault";
    const std::string Feedback = FirstWords(Hud()->ChallengeFeedback.ToString(), 3);
    const std::string LastStep = "3. " + FirstWords(Education()->GetActiveVariant().Steps.back().ToString(), 3);
    // The view has to begin at its lower end, with the feedback out of sight, or paging back would
    // have nothing to prove.
    ASSERT_TRUE(InView(LastStep)) << "the newest note shows first";
    ASSERT_FALSE(InView(Feedback));
    EXPECT_TRUE(InView("Re Pág / Av Pág · desplazar")) << "the keys are named while the notes need them";

    struct FCase
    {
        FKey Back; // towards the first note
        FKey On;   // towards the last
    };
    // Each pair goes back to the first note and then on to the last. That leaves the view at the
    // lower end again, which is where the second pair needs to start.
    for (const FCase& Case : {FCase{EKeys::PageUp, EKeys::PageDown},
                              FCase{EKeys::Gamepad_LeftShoulder, EKeys::Gamepad_RightShoulder}})
    {
        // Pages until the note shows, at most ten times, so keys that do nothing fail the check
        // below instead of looping for ever. No exact page count is required, which leaves room
        // for changes in text or box height.
        for (int32_t Page = 0; Page < 10 && !InView(Feedback); ++Page)
        {
            Tap(Case.Back);
        }
        EXPECT_TRUE(InView(Feedback)) << Case.Back.ToString() << " never reaches the first note";
        EXPECT_FALSE(InView(LastStep)) << Case.Back.ToString();
        for (int32_t Page = 0; Page < 10 && !InView(LastStep); ++Page)
        {
            Tap(Case.On);
        }
        EXPECT_TRUE(InView(LastStep)) << Case.On.ToString() << " never reaches the last note";
    }
    // The calibration has rows, so \"Comprobar\" sits at the row count plus its own value.
    EXPECT_EQ(Hud()->ChallengeCursor, Panel().GetRowCount() + SVlChallengePanel::Check) << "paging moves no selection";
    // The answer left in the entry by the set-up must come through the paging unchanged, so no key
    // pressed here may edit it.
    EXPECT_EQ(Hud()->ChallengeAnswerText, WithComma(*Instance.TypicalWrongAnswers.Find("en_porcentaje")));
}

TEST_F(SVlChallengePanelTest, AClickIntoTheEntryBringsTheSelectionToCheck)
{
    Start("error_de_revu", EVlAcademicLevel::Cadete);
    // Moves the selection away first. It starts on \"Comprobar\", so without this step the cursor
    // check would pass even if the click did nothing.
    SelectAction(SVlChallengePanel::Help);
    Click(Panel().GetNumberEntries().front());
    Frame();
    EXPECT_EQ(Hud()->ChallengeCursor, SVlChallengePanel::Check);
    Type("1");
    EXPECT_EQ(Hud()->ChallengeAnswerText, "1");
}

// With two numbers to give, grading waits for both, and correcting the second must leave the first
// as it was.
TEST_F(SVlChallengePanelTest, TwoNumbersAreTypedInTwoEntriesAndBothAreGraded)
{
    const FVlChallengeInstance Instance = Start("haz_y_elevacion", EVlAcademicLevel::Cadete);
    // The second tolerance is what marks this instance as asking for two numbers; the rest of the
    // test needs both entries to exist.
    ASSERT_TRUE(Instance.Values.Contains("tolerancia_2"));
    ASSERT_EQ(Panel().GetNumberEntries().size(), 2u);
    Type(WithComma(Instance.ExpectedNumber));
    EXPECT_FALSE(IsActionEnabled(SVlChallengePanel::Check)) << "the second number is missing";

    // A wrong elevation is its own typical mistake.
    Tap(EKeys::Tab);
    // The first number is right and the second is off by 20, so the failed grade can only come
    // from the second entry.
    Type(WithComma(Instance.ExpectedNumber2 + 20));
    Tap(EKeys::Enter);
    ASSERT_EQ(Education()->GetAttempts(), 1);
    EXPECT_FALSE(Hud()->bChallengeFeedbackCorrect);

    // The second entry still has the keyboard after grading, so the backspaces clear its text
    // alone; their count is taken from that text's length.
    Tap(EKeys::BackSpace, static_cast<int32_t>(Hud()->ChallengeAnswerText2.size()));
    Type(WithComma(Instance.ExpectedNumber2));
    Tap(EKeys::Enter);
    EXPECT_EQ(Hud()->ChallengeAnswerText, WithComma(Instance.ExpectedNumber)) << "the first entry kept its text";
    EXPECT_TRUE(Hud()->bChallengeFeedbackCorrect);
}

// Makes the wrong pick with the mouse and the right one with the keys, so both ways of choosing
// and of submitting are covered in one run.
TEST_F(SVlChallengePanelTest, AChoiceIsPickedWithTheKeysOrTheMouseAndAWrongPickIsExplained)
{
    const FVlChallengeInstance Instance = Start("error_de_revu", EVlAcademicLevel::Explorador);
    ASSERT_EQ(Instance.Template, EVlChallengeTemplate::CompararImagenes);
    const int32_t Options = static_cast<int32_t>(Instance.Options.size());
    ASSERT_GE(Options, 3);
    ASSERT_EQ(Panel().GetRowCount(), Options);
    EXPECT_TRUE(Panel().GetNumberEntries().empty());
    for (const FText& Option : Instance.Options)
    {
        EXPECT_TRUE(Shows("○  " + Option.ToString()));
    }
    EXPECT_FALSE(IsActionEnabled(SVlChallengePanel::Check));
    // The message says why \"Comprobar\" is disabled, and it must vanish as soon as an option is
    // picked.
    EXPECT_EQ(ShownStartingWith("Elige"), "Elige una de las opciones.");

    // The next option, wrapping at the end, is a wrong one whenever there are at least two. With 4
    // options and the right one at 3, (3 + 1) % 4 picks 0.
    const int32_t Wrong = (Instance.ExpectedChoice + 1) % Options;
    Click(Panel().GetEntryButton(Wrong));
    EXPECT_EQ(Hud()->ChallengeChoice, Wrong);
    EXPECT_TRUE(Shows("●  " + Instance.Options[static_cast<size_t>(Wrong)].ToString()));
    EXPECT_TRUE(IsActionEnabled(SVlChallengePanel::Check));
    EXPECT_TRUE(ShownStartingWith("Elige").empty());
    // Entry buttons are indexed like the cursor, with the option rows first, so the action's
    // button is found after them.
    Click(Panel().GetEntryButton(Panel().GetRowCount() + SVlChallengePanel::Check));
    ASSERT_EQ(Education()->GetAttempts(), 1);
    // The wrong pick is answered with the variant's general explanation, where the number form
    // above gives one for the particular mistake.
    EXPECT_EQ(Hud()->ChallengeFeedback.ToString(), Education()->GetActiveVariant().GenericError.ToString());

    SelectEntry(Instance.ExpectedChoice);
    Tap(EKeys::Enter);
    EXPECT_EQ(Hud()->ChallengeChoice, Instance.ExpectedChoice);
    SelectAction(SVlChallengePanel::Check);
    Tap(EKeys::Enter);
    EXPECT_TRUE(Hud()->bChallengeFeedbackCorrect);
}

TEST_F(SVlChallengePanelTest, CardsAreOrderedByPickingThemUpAndMovingThem)
{
    const FVlChallengeInstance Instance = Start("ordenar_mensajes", EVlAcademicLevel::Cadete, 3);
    const int32_t Count = static_cast<int32_t>(Instance.Options.size());
    ASSERT_GE(Count, 4);
    ASSERT_EQ(Panel().GetRowCount(), Count);
    for (int32_t I = 1; I <= Count; ++I)
    {
        EXPECT_TRUE(Shows(std::to_string(I))) << "row " << I << " is numbered";
    }
    // A card that is not held has its number in the accent colour, the state to compare with once
    // it is picked up.
    EXPECT_EQ(ColourOf("1"), FLinearColor(0.48f, 0.84f, 1.0f, 1.0f));

    // The ▲ of the first card and the ▼ of the last change nothing.
    const std::vector<int32_t> Before = Hud()->ChallengeOrder;
    // Calls the display directly with moves that would leave the list. The order must come back
    // identical, neither wrapped round nor cut short.
    Hud()->MoveOrderEntry(0, -1);
    Hud()->MoveOrderEntry(Count - 1, +1);
    EXPECT_EQ(Hud()->ChallengeOrder, Before);

    // Picked up, a card's number turns to the warning colour; Enter again drops it.
    Tap(EKeys::Enter);
    EXPECT_TRUE(Hud()->bChallengeHolding);
    EXPECT_EQ(ColourOf("1"), VlStyle::Warning);
    Tap(EKeys::Enter);
    EXPECT_FALSE(Hud()->bChallengeHolding);

    // Each expected card in turn is found, picked up, carried up to its place and dropped.
    for (int32_t Target = 0; Target < Count; ++Target)
    {
        const auto& Order = Hud()->ChallengeOrder;
        const int32_t From = static_cast<int32_t>(
            std::find(Order.begin(), Order.end(), Instance.ExpectedOrder[static_cast<size_t>(Target)]) - Order.begin());
        SelectEntry(From);
        Tap(EKeys::Enter);
        Tap(EKeys::Up, From - Target);
        Tap(EKeys::Enter);
        // Stops at the first card out of place, because the later passes rely on the rows above
        // being settled.
        ASSERT_EQ(Hud()->ChallengeOrder[static_cast<size_t>(Target)], Instance.ExpectedOrder[static_cast<size_t>(Target)]);
    }
    SelectAction(SVlChallengePanel::Check);
    Tap(EKeys::Enter);
    EXPECT_TRUE(Hud()->bChallengeFeedbackCorrect);
}

TEST_F(SVlChallengePanelTest, TheMoveButtonsOfACardSwapItWithItsNeighbour)
{
    Start("ordenar_mensajes", EVlAcademicLevel::Cadete, 3);
    const std::vector<int32_t> Before = Hud()->ChallengeOrder;
    const std::vector<std::shared_ptr<SButton>> Buttons = PanelWidgets<SButton>();
    ASSERT_GE(Buttons.size(), 4u);
    // The buttons come in drawing order, two to a card, so the index counts through the rows: the
    // second card's upward button follows both of the first card's.
    Click(Buttons[2]); // row 0 has ▲ ▼ at 0 and 1, row 1's ▲ is 2
    EXPECT_EQ(Hud()->ChallengeOrder[0], Before[1]);
    EXPECT_EQ(Hud()->ChallengeOrder[1], Before[0]);
    // The selection ends on row 0, where the clicked card now stands, not on row 1, where it was
    // clicked.
    EXPECT_EQ(Hud()->ChallengeCursor, 0);
}

TEST_F(SVlChallengePanelTest, TheCalibrationIsWorkedStepByStepThenItsReadingTyped)
{
    const FVlChallengeInstance Instance = Start("curva_calibracion", EVlAcademicLevel::Cadete);
    ASSERT_EQ(Panel().GetRowCount(), SVlChallengePanel::CalibrationSteps);
    EXPECT_TRUE(Shows("·  Medir el patrón de 0.1 mg/g"));
    EXPECT_TRUE(Shows("·  Medir el patrón de 10 mg/g"));

    // The line before the standards, and the sample before the line, change nothing.
    SelectEntry(3);
    Tap(EKeys::Enter);
    EXPECT_FALSE(Hud()->bCalibrationLineDrawn);
    SelectEntry(4);
    Tap(EKeys::Enter);
    EXPECT_FALSE(Hud()->bCalibrationSampleMeasured);

    // Measured out of order on purpose: the three standards may come in any sequence, as long as
    // they all come before the line.
    for (int32_t Standard : {2, 0, 1})
    {
        SelectEntry(Standard);
        Tap(EKeys::Enter);
    }
    // One bit for each standard measured, so three set bits mean that all are done, whatever the
    // sequence.
    EXPECT_EQ(Hud()->CalibrationStandardsMeasured, 0b111);
    EXPECT_TRUE(Shows("✓  Medir el patrón de 1 mg/g"));
    EXPECT_EQ(ColourOf("✓  Medir el patrón de 1 mg/g"), VlStyle::Positive);
    SelectEntry(3);
    Tap(EKeys::Enter);
    EXPECT_TRUE(Shows("✓  Trazar la recta de calibración"));
    // The instruction names the whole procedure and remains until the last step is finished. Here
    // the sample is still missing, so it shows, and after row 4 it is gone.
    EXPECT_EQ(ShownStartingWith("Mide"), "Mide los tres patrones, traza la recta y mide la muestra; después lee la concentración.");
    SelectEntry(4);
    Tap(EKeys::Enter);
    EXPECT_TRUE(Hud()->bCalibrationSampleMeasured);
    EXPECT_TRUE(ShownStartingWith("Mide").empty());

    SelectAction(SVlChallengePanel::Check);
    const double* Percent = Instance.TypicalWrongAnswers.Find("en_porcentaje");
    ASSERT_NE(Percent, nullptr);
    // A known wrong reading goes first, so the feedback can be matched to its own explanation
    // before the right value is typed over it.
    Type(WithComma(*Percent));
    Tap(EKeys::Enter);
    EXPECT_EQ(Hud()->ChallengeFeedback.ToString(), TypicalErrorText("curva_calibracion", "en_porcentaje"));
    Tap(EKeys::BackSpace, static_cast<int32_t>(Hud()->ChallengeAnswerText.size()));
    Type(WithComma(Instance.ExpectedNumber));
    Tap(EKeys::Enter);
    EXPECT_TRUE(Hud()->bChallengeFeedbackCorrect);
}

// This form has nothing to type or pick, so the panel holds its instructions and the four actions,
// with \"Comprobar\" disabled throughout.
TEST_F(SVlChallengePanelTest, TheAimingChallengeOnlyExplainsHowToAim)
{
    Start("apuntar_y_esperar", EVlAcademicLevel::Explorador);
    EXPECT_TRUE(Shows("Acércate a la antena y pulsa E para mover el plato. La barra de señal aparece en el centro del visor."));
    EXPECT_TRUE(Panel().GetNumberEntries().empty());
    EXPECT_EQ(Panel().GetEntryCount(), 4);
    EXPECT_FALSE(Panel().IsEntryEnabled(SVlChallengePanel::Check));
    EXPECT_FALSE(IsActionEnabled(SVlChallengePanel::Check));
    EXPECT_EQ(Panel().GetPrecheckMessage().ToString(), "Se comprueba solo: sostén la barra de señal llena.");
}

TEST_F(SVlChallengePanelTest, HintsAndTheWorkedExampleUnfoldInThePanel)
{
    Start("error_de_revu", EVlAcademicLevel::Cadete);
    const FVlChallengeVariant Variant = Education()->GetActiveVariant();
    ASSERT_EQ(Variant.Steps.size(), 3u);
    SelectAction(SVlChallengePanel::Hint);
    // Each Enter on the hint action unfolds one more hint, so two taps show the first two
    // together.
    Tap(EKeys::Enter, 2);
    EXPECT_TRUE(Shows("Pista 1: " + Variant.Hints[0].ToString()));
    EXPECT_TRUE(Shows("Pista 2: " + Variant.Hints[1].ToString()));

    SelectAction(SVlChallengePanel::Example);
    Tap(EKeys::Enter);
    ASSERT_TRUE(Hud()->bShowWorkedExample);
    const std::vector<std::string> Strings = ShownStrings();
    ASSERT_GE(Strings.size(), 6u);
    std::vector<std::string> Expected{"EJEMPLO RESUELTO · CUADERNO", Variant.WorkedExample.ToString(),
                                      "1. " + Variant.Steps[0].ToString(), "2. " + Variant.Steps[1].ToString(),
                                      "3. " + Variant.Steps[2].ToString(), "Intentos: 0 de 3 antes de pedir ayuda"};
    // The line naming the page keys is drawn only when the notes overflow, which depends on the
    // window and the text, so it is expected on that condition.
    if (Panel().AreNotesScrollable())
    {
        Expected.push_back("Re Pág / Av Pág · desplazar");
    }
    // Compares just the end of what is shown, in order. The example, its numbered steps and the
    // attempts line must follow one another with nothing between them, while changes higher in the
    // panel don't matter.
    const std::vector<std::string> Tail(Strings.end() - static_cast<std::ptrdiff_t>(Expected.size()), Strings.end());
    EXPECT_EQ(Tail, Expected);
    // The same action opens and closes the example, and its label tells which of the two the next
    // Enter will do.
    EXPECT_TRUE(Shows("Ocultar ejemplo"));
    Tap(EKeys::Enter);
    EXPECT_FALSE(Hud()->bShowWorkedExample);
    EXPECT_TRUE(Shows("Ejemplo resuelto"));
}

TEST_F(SVlChallengePanelTest, HelpFromEarthOpensAfterThreeAttemptsAndArrivesAfterTheLightDelay)
{
    Start("error_de_revu", EVlAcademicLevel::Cadete);
    for (int32_t Attempt = 1; Attempt <= 3; ++Attempt)
    {
        // Types the wrong number once. The later attempts send the same text again, so each Enter
        // costs an attempt without any retyping.
        if (Attempt == 1)
        {
            Type("99");
        }
        Tap(EKeys::Enter); // the entry keeps "99" through the rebuilds
        ASSERT_EQ(Education()->GetAttempts(), Attempt);
        if (Attempt == 2)
        {
            // The second attempt is the last one that still keeps help closed, so the limit is
            // tested just below it as well as at it.
            EXPECT_EQ(Panel().GetAttemptsText().ToString(), "Intentos: 2 de 3 antes de pedir ayuda");
            EXPECT_FALSE(IsActionEnabled(SVlChallengePanel::Help));
        }
    }
    EXPECT_EQ(Panel().GetAttemptsText().ToString(), "Tres intentos: ya puedes pedir ayuda.");
    EXPECT_TRUE(Shows("Tres intentos: ya puedes pedir ayuda."));
    ASSERT_TRUE(IsActionEnabled(SVlChallengePanel::Help));

    SelectAction(SVlChallengePanel::Help);
    Tap(EKeys::Enter);
    const std::string Asked = ShownStartingWith("Pedida a la Tierra. Llegará en ");
    ASSERT_FALSE(Asked.empty()) << "the wait for help is shown";
    EXPECT_FALSE(IsActionEnabled(SVlChallengePanel::Help)) << "help is asked once";

    // The wait is the Earth team's minutes and the light both ways, in mission time.
    const std::string Wait = Asked.substr(std::string("Pedida a la Tierra. Llegará en ").size());
    // Reads the minutes in front of the colon and drops the seconds. A wait of \"31:40\" gives 31,
    // which is why the steps below leave a margin on both sides.
    const int32_t Minutes = std::stoi(Wait.substr(0, Wait.find(':')));
    // The team's own minutes are the least the wait can be, since the light's travel is added to
    // them.
    EXPECT_GE(Minutes, static_cast<int32_t>(Education()->EarthTeamMinutes));
    // Stops short of the arrival, then passes it. For \"31:40\" the first advance is 30 minutes,
    // still too early, and the next 2 make 32, just beyond it. A frame follows each advance so
    // that the panel shows the new time.
    Service<UVlMissionClock>()->AdvanceBy((Minutes - 1) * 60.0, FText::FromString("Espera"));
    Frame();
    EXPECT_TRUE(ShownStartingWith("Ayuda de la Tierra: ").empty()) << "not before the light has travelled";
    Service<UVlMissionClock>()->AdvanceBy(120.0, FText::FromString("Espera"));
    Frame();
    EXPECT_FALSE(ShownStartingWith("Ayuda de la Tierra: ").empty());
    EXPECT_TRUE(ShownStartingWith("Pedida a la Tierra").empty());
}

TEST_F(SVlChallengePanelTest, WithoutAnActiveChallengeThePanelIsEmptyAndDoesNothing)
{
    // At this level the challenge has option rows, as the choice test shows, so a row count of 0
    // after abandoning it means they were really cleared.
    Start("error_de_revu", EVlAcademicLevel::Explorador);
    Education()->AbandonChallenge();
    Hud()->RefreshChallengePanel();
    EXPECT_EQ(Panel().GetRowCount(), 0);
    EXPECT_TRUE(Shown().empty());
    // Activating a row that no longer exists must be harmless: the choice stays at -1, the value
    // for nothing picked.
    Panel().ActivateChallengeRow(0);
    EXPECT_EQ(Hud()->ChallengeChoice, -1);
    // Holds if the hint action is disabled or there is no button at index 0; either is enough for
    // an empty panel.
    EXPECT_FALSE(Panel().IsEntryEnabled(SVlChallengePanel::Hint) && Panel().GetEntryButton(0));
}

// ----- The calibration plot

namespace
{
// Reads the plot from the drawn elements and tells its parts apart by colour: accent for the
// standards, positive for the fitted line, warning for the sample. The search covers the whole
// viewport and compares colours exactly, so another polyline in one of these colours would be
// counted too.
class SVlCalibrationPlotTest : public VlChallengeGameTest
{
protected:
    // The polylines the plot drew in the last frame, by colour.
    std::vector<std::vector<FVector2D>> PlotLines(const FLinearColor& Colour)
    {
        std::vector<std::vector<FVector2D>> Lines;
        for (const FSlateDrawElement& Element : Client.GetViewport().GetInterfaceElements().GetElements())
        {
            if (Element.Kind == EVlDrawElementKind::Lines && Element.Color == Colour)
            {
                Lines.push_back(Element.Points);
            }
        }
        return Lines;
    }
    // The centres of the standards' circles.
    std::vector<FVector2D> Circles()
    {
        std::vector<FVector2D> Centres;
        for (const std::vector<FVector2D>& Points : PlotLines(FLinearColor(0.48f, 0.84f, 1.0f, 1.0f)))
        {
            FVector2D Sum;
            // A circle is a closed polyline whose last point repeats its first. That point is left
            // out of the sum and of the divisor, or the centre would be pulled towards it: 9
            // points are averaged as 8.
            for (size_t I = 0; I + 1 < Points.size(); ++I)
            {
                Sum += Points[I];
            }
            Centres.push_back(Sum * (1.0 / static_cast<double>(Points.size() - 1)));
        }
        return Centres;
    }
};
} // namespace

TEST_F(SVlCalibrationPlotTest, StandardsShowAsTheyAreMeasuredAndTheFittedLineRunsThroughThem)
{
    const FVlChallengeInstance Instance = Start("curva_calibracion", EVlAcademicLevel::Cadete);
    // These are base-10 logarithms of the concentrations 0.1, 1 and 10 mg/g, hence -1, 0 and 1,
    // evenly spaced along the plot.
    const std::array<double, 3> Logs = SVlCalibrationPlot::StandardLogConcentrations(Instance);
    EXPECT_NEAR(Logs[0], -1.0, 1e-9);
    EXPECT_NEAR(Logs[1], 0.0, 1e-9);
    EXPECT_NEAR(Logs[2], 1.0, 1e-9);
    Frame();
    EXPECT_TRUE(Circles().empty());

    Tap(EKeys::Enter);
    EXPECT_EQ(Circles().size(), 1u);
    EXPECT_TRUE(PlotLines(VlStyle::Positive).empty()) << "no line before it is drawn";

    // Measures the other two standards and then draws the line at row 3; row 0 was done by the
    // Enter above.
    for (int32_t Step : {1, 2, 3})
    {
        SelectEntry(Step);
        Tap(EKeys::Enter);
    }
    const std::vector<FVector2D> Standards = Circles();
    ASSERT_EQ(Standards.size(), 3u);
    EXPECT_LT(Standards[0].X, Standards[1].X);
    EXPECT_LT(Standards[1].X, Standards[2].X);
    // More perchlorate reads a lower potential, drawn lower.
    EXPECT_LT(Standards[0].Y, Standards[2].Y);

    // A least-squares line runs through the middle of its points: at the standards' mean x it
    // passes through their mean y, and it runs close to each of them.
    const std::vector<std::vector<FVector2D>> Fitted = PlotLines(VlStyle::Positive);
    ASSERT_EQ(Fitted.size(), 1u);
    ASSERT_EQ(Fitted[0].size(), 2u);
    const FVector2D A = Fitted[0][0];
    const FVector2D B = Fitted[0][1];
    // Extends the drawn segment to any X. With A at (0, 10) and B at (100, 30), X = 50 gives 20.
    // The ends must differ in X, as they do for a line that runs across the plot.
    auto LineY = [&](double X) { return A.Y + (X - A.X) / (B.X - A.X) * (B.Y - A.Y); };
    const FVector2D Mean = (Standards[0] + Standards[1] + Standards[2]) * (1.0 / 3.0);
    // Passing through the mean point holds for any least-squares fit with an intercept, so half a
    // pixel covers drawing error alone. The single standards may lie off the line, and get 3
    // pixels.
    EXPECT_NEAR(LineY(Mean.X), Mean.Y, 0.5);
    for (const FVector2D& Standard : Standards)
    {
        EXPECT_NEAR(LineY(Standard.X), Standard.Y, 3.0);
    }
    // Fits the same instance again, so the caption is held to the slope and R² of the data and not
    // to fixed numbers.
    const FVlCalibrationFit Fit = VlChem::FitCalibrationLine(Logs, SVlCalibrationPlot::StandardPotentials(Instance));
    EXPECT_FALSE(Client.GetViewport().GetInterfaceElements()
                     .FindTexts(VlString::Printf("pendiente %.1f mV/década · R² %.4f", Fit.Slope, Fit.R2))
                     .empty());
    EXPECT_TRUE(PlotLines(VlStyle::Warning).empty()) << "the sample is not measured yet";

    SelectEntry(4);
    Tap(EKeys::Enter);
    const std::vector<std::vector<FVector2D>> Sample = PlotLines(VlStyle::Warning);
    ASSERT_EQ(Sample.size(), 1u);
    EXPECT_DOUBLE_EQ(Sample[0][0].Y, Sample[0][1].Y) << "the sample's level runs straight across";
}

TEST_F(SVlCalibrationPlotTest, WantsItsSizeAndDrawsNothingWithoutAChallenge)
{
    SVlCalibrationPlot Plot(SVlCalibrationPlot::FArguments{Hud()});
    Plot.SlatePrepass();
    EXPECT_EQ(Plot.GetDesiredSize(), FVector2D(440, 190));
    FSlateWindowElementList List;
    const FGeometry Geometry(FVector2D(0, 0), FVector2D(440, 190));
    // Getting back the layer it was given, 4, tells the caller that the plot used no layer of its
    // own.
    EXPECT_EQ(Plot.Paint(Geometry, Geometry.GetRenderRect(), List, 4, true), 4);
    EXPECT_TRUE(List.GetElements().empty());
}
