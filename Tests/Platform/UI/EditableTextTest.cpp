/*
 * Exercises a single-line text field through simulated input and compares what it holds, reports
 * and lets through. SetUp shows the field above a button, clicks it so that tests begin with it
 * focused, and records its change and commit callbacks in two vectors. Keys and typed characters
 * then travel through the fixture's Input. A press returns true when the UI takes it, and
 * otherwise can be looked up among the keys the game received. Clicking the button is how the
 * tests end editing.
 */
#include "UiTestFixture.h"

#include "Platform/UI/SBox.h"
#include "Platform/UI/SButton.h"
#include "Platform/UI/SEditableText.h"
#include "Platform/UI/SVerticalBox.h"

// A number entry above a button, as the challenge panel has them.
class UiEditableText : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        Entry = SNew<SEditableText>();
        Entry->SetFont(Font(15));
        Entry->SetHintText(FText::FromString("escribe un número"));
        // Both callbacks append to fixture vectors, so a test can check the exact sequence of
        // reports as well as the final text.
        Entry->SetOnTextChanged(FOnTextChanged::CreateLambda([this](const FText& Text) { Changes.push_back(Text.ToString()); }));
        Entry->SetOnTextCommitted(FOnTextCommitted::CreateLambda([this](const FText& Text, ETextCommit::Type Kind) {
            Commits.emplace_back(Text.ToString(), Kind);
        }));
        Other = SNew<SButton>();
        auto Size = SNew<SBox>();
        Size->SetHeightOverride(30);
        // The sized content gives the otherwise empty button a height, so there is something to
        // click and something below the entry for Down to reach.
        Other->SetContent(Size);
        auto Column = SNew<SVerticalBox>();
        Column->AddSlot().AutoHeight()[Entry];
        Column->AddSlot().AutoHeight()[Other];
        Show(Column);
        Frame();
        ASSERT_TRUE(Input.ClickWidget(Entry));
    }

    std::shared_ptr<SEditableText> Entry;
    std::shared_ptr<SButton> Other;
    std::vector<std::string> Changes;
    std::vector<std::pair<std::string, ETextCommit::Type>> Commits;
};

TEST_F(UiEditableText, TypingInsertsAtTheCaretAndReportsEachChange)
{
    Input.TypeText("12");
    // Home puts the caret before "12", so "-" makes "-12". End is needed before ".5", which would
    // otherwise land right behind the minus sign. Moving the caret adds nothing to Changes.
    Input.PressKey(EKeys::Home);
    Input.TypeText("-");
    Input.PressKey(EKeys::End);
    Input.TypeText(".5");
    EXPECT_EQ(Entry->GetText().ToString(), "-12.5");
    EXPECT_EQ(Changes, (std::vector<std::string>{"1", "12", "-12", "-12.", "-12.5"}));
}

TEST_F(UiEditableText, BackSpaceAndDeleteRemoveWholeCharacters)
{
    Input.TypeText("añob");
    // The caret starts behind "b", and two steps left put it between "ñ" and "o". It moves by
    // characters, although "ñ" takes two bytes in UTF-8. Delete later removes the "o" that follows
    // the caret.
    Input.PressKey(EKeys::Left);
    Input.PressKey(EKeys::Left);
    Input.PressKey(EKeys::BackSpace); // the "ñ" before the caret, both of its bytes
    EXPECT_EQ(Entry->GetText().ToString(), "aob");
    Input.PressKey(EKeys::Delete);
    EXPECT_EQ(Entry->GetText().ToString(), "ab");
    Input.PressKey(EKeys::Home);
    Input.PressKey(EKeys::BackSpace); // nothing before the caret
    EXPECT_EQ(Entry->GetText().ToString(), "ab");
}

TEST_F(UiEditableText, ControlCharactersNeverEnterTheField)
{
    // The line break and the tab are dropped one by one, and the digits around them still go in.
    Input.TypeText("4\n2\t");
    EXPECT_EQ(Entry->GetText().ToString(), "42");
}

TEST_F(UiEditableText, EnterCommitsAndNeverReachesTheGame)
{
    Input.TypeText("0.8");
    EXPECT_TRUE(Input.PressKey(EKeys::Enter));
    ASSERT_EQ(Commits.size(), 1u);
    EXPECT_EQ(Commits[0], std::make_pair(std::string("0.8"), ETextCommit::OnEnter));
    EXPECT_FALSE(Input.GameReceivedKeyDown(EKeys::Enter));
    // Enter alone does not end editing. Focus leaves on commit when SetClearKeyboardFocusOnCommit
    // is on, as a later test has it.
    EXPECT_TRUE(Entry->HasKeyboardFocus());
}

TEST_F(UiEditableText, MovingFocusAwayCommitsWithItsOwnKind)
{
    Input.TypeText("7");
    // The click gives focus to the button, and it is the entry's loss of focus that commits, with
    // no Enter involved.
    Input.ClickWidget(Other);
    ASSERT_EQ(Commits.size(), 1u);
    EXPECT_EQ(Commits[0], std::make_pair(std::string("7"), ETextCommit::OnUserMovedFocus));
    EXPECT_EQ(Entry->GetText().ToString(), "7") << "the text stays after editing";
}

TEST_F(UiEditableText, ClearingFocusOnCommitReportsOnlyTheEnter)
{
    Entry->SetClearKeyboardFocusOnCommit(true);
    Input.TypeText("3");
    // Enter commits and then drops the focus. That loss must not add a second commit with
    // OnUserMovedFocus, hence the single entry expected.
    Input.PressKey(EKeys::Enter);
    EXPECT_FALSE(Entry->HasKeyboardFocus());
    ASSERT_EQ(Commits.size(), 1u);
    EXPECT_EQ(Commits[0].second, ETextCommit::OnEnter);
}

TEST_F(UiEditableText, TypingKeysStayInTheFieldButEscapeAndNavigationGoOn)
{
    struct FCase
    {
        FKey Key;
        bool bTakenByField;
    };
    const FCase Cases[] = {
        {EKeys::W, true},     {EKeys::Seven, true},  {EKeys::SpaceBar, true},
        {EKeys::Escape, false}, {EKeys::Gamepad_FaceButton_Right, false},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Input.PressKey(Case.Key), Case.bTakenByField) << Case.Key.ToString();
    }
    // Navigation needs a focused widget to start from, so this also shows that Escape and the
    // gamepad button left the focus on the entry.
    EXPECT_TRUE(Input.PressKey(EKeys::Down)) << "moves focus to the button below";
    EXPECT_TRUE(Other->HasKeyboardFocus());
}

TEST_F(UiEditableText, BoundTextIsReadAgainOnceEditingEnds)
{
    std::string Stored = "1.5";
    Input.ClickWidget(Other);
    Commits.clear();
    // The binding is set while the button has focus, so the entry is not being edited when its
    // text source changes.
    Entry->SetText(TAttribute<FText>::Create([&Stored] { return FText::FromString(Stored); }));
    Entry->SetOnTextCommitted(FOnTextCommitted::CreateLambda([&Stored](const FText& Text, ETextCommit::Type) {
        Stored = Text.ToString();
    }));
    Input.ClickWidget(Entry);
    // The typed "0" goes behind the bound "1.5". From here GetText returns the edited "1.50",
    // while the bound string keeps its old value until Enter runs the commit lambda.
    Input.TypeText("0");
    EXPECT_EQ(Entry->GetText().ToString(), "1.50");
    EXPECT_EQ(Stored, "1.5") << "nothing is stored before a commit";
    Input.PressKey(EKeys::Enter);
    EXPECT_EQ(Stored, "1.50");
    Input.ClickWidget(Other);
    // With the focus gone the binding is the source again, so a change made outside the field
    // shows without a SetText call.
    Stored = "9";
    EXPECT_EQ(Entry->GetText().ToString(), "9");
}

TEST_F(UiEditableText, HintShowsWhileEmptyAndTheCaretBlinksWhileFocused)
{
    // The caret is recognised as the one Box element in the frame, so neither the entry nor the
    // button may draw another box here.
    const auto CaretShown = [this] {
        Frame(0.0f);
        return Elements.CountOfKind(EVlDrawElementKind::Box) == 1;
    };
    Frame(0.0f);
    ASSERT_EQ(Elements.FindTexts("escribe").size(), 1u);
    EXPECT_TRUE(CaretShown());
    // Moving the clock on by 0.7 reaches the hidden part of the blink. Typing then brings the
    // caret back without the clock moving.
    App().SetCurrentTime(App().GetCurrentTime() + 0.7);
    EXPECT_FALSE(CaretShown());
    Input.TypeText("5");
    EXPECT_TRUE(CaretShown()) << "typing shows the caret at once";
    EXPECT_TRUE(Elements.FindTexts("escribe").empty());
}

TEST_F(UiEditableText, AFilteredFieldKeepsOnlyWhatItAllowsAndLetsTheOtherKeysGoOn)
{
    // At most two digits.
    Entry->SetTextFilter(FOnIsTextAllowed::CreateLambda([](std::string_view Text) {
        // The filter judges the whole text an edit would leave, not the new character alone: with
        // "42" in the field, "7" is refused because the result would have three digits. Empty text
        // passes.
        return Text.size() <= 2 && Text.find_first_not_of("0123456789") == std::string_view::npos;
    }));
    struct FCase
    {
        FKey Key;
        const char* Typed; // the character event that follows the press
        bool bTakenByField;
        const char* Holds;
    };
    const FCase Cases[] = {
        {EKeys::Four, "4", true, "4"},
        {EKeys::H, "h", false, "4"},            // types nothing the field allows: the key goes on
        {EKeys::SpaceBar, " ", false, "4"},
        {EKeys::PageDown, "", false, "4"},      // neither edits nor types
        {EKeys::Two, "2", true, "42"},
        {EKeys::Seven, "7", false, "42"},       // a third digit is refused
        {EKeys::Left, "", true, "42"},
        {EKeys::BackSpace, "", true, "2"},
    };
    // The cases run in order on one entry, each starting from the text and caret the last one
    // left. Left puts the caret between "4" and "2", so BackSpace removes the "4" and leaves "2".
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Input.PressKey(Case.Key), Case.bTakenByField) << Case.Key.ToString();
        if (*Case.Typed != '\0')
        {
            Input.TypeText(Case.Typed);
        }
        EXPECT_EQ(Entry->GetText().ToString(), Case.Holds) << Case.Key.ToString();
    }
    EXPECT_TRUE(Input.GameReceivedKeyDown(EKeys::H));
    EXPECT_FALSE(Input.GameReceivedKeyDown(EKeys::Four));
    // Refused characters and caret moves report no change, so eight presses give three entries.
    EXPECT_EQ(Changes, (std::vector<std::string>{"4", "42", "2"}));
}
