/*
 * Checks how keyboard focus moves between buttons, who gets a key that moves nothing, and in what
 * order a key visits the widgets around the focused one. SetUp lays out a fixed panel whose
 * buttons are tagged and kept by name, so a test can set focus, press a key and compare the
 * focused tag with a name. Positions matter: navigation picks its target from the arranged
 * rectangles, so the sizes and paddings are part of what is tested.
 */
#include "UiTestFixture.h"

#include "Platform/UI/SBox.h"
#include "Platform/UI/SButton.h"
#include "Platform/UI/SHorizontalBox.h"
#include "Platform/UI/SOverlay.h"
#include "Platform/UI/SVerticalBox.h"

// A column of three 200 × 40 buttons, then a row of two 120 × 40 buttons, like a panel's rows
// above its action buttons:
//
//   [Row0          ]
//   [Row1          ]
//   [Row2          ]
//   [Check ] [Hint  ]
class UiFocusNavigation : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        auto Column = SNew<SVerticalBox>();
        for (const char* Name : {"Row0", "Row1", "Row2"})
        {
            // Left alignment keeps a row at 200. The action row makes the column 120 + 8 + 120 =
            // 248 wide, and a filling row would stretch to that.
            Column->AddSlot().AutoHeight().HAlign(HAlign_Left).Padding(FMargin(0, 0, 0, 4))[MakeButton(Name, 200)];
        }
        auto Actions = SNew<SHorizontalBox>();
        Actions->AddSlot().AutoWidth().Padding(FMargin(0, 0, 8, 0))[MakeButton("Check", 120)];
        Actions->AddSlot().AutoWidth()[MakeButton("Hint", 120)];
        Column->AddSlot().AutoHeight()[Actions];
        auto Root = SNew<SOverlay>();
        // With the margin of 30 and 44 per row, the rows start at y = 30, 74 and 118 and the
        // actions at 162.
        Root->AddSlot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(30))[Column];
        Show(Root);
        Frame();
    }

    std::shared_ptr<SButton> MakeButton(const char* Name, float Width)
    {
        auto Box = SNew<SBox>();
        Box->SetWidthOverride(Width);
        Box->SetHeightOverride(40);
        auto Button = SNew<SButton>();
        // The tag and the map key are the same name: tests reach a button through the map, and
        // FocusedName reads the tag back.
        Button->SetTag(FName(Name));
        Button->SetContent(Box);
        Buttons[Name] = Button;
        return Button;
    }

    std::string FocusedName() const
    {
        const std::shared_ptr<SWidget> Focused = App().GetKeyboardFocusedWidget();
        // "none" stands for no focus at all, so it must not be used as a button's name.
        return Focused ? Focused->GetTag().ToString() : "none";
    }

    std::map<std::string, std::shared_ptr<SButton>> Buttons;
};

TEST_F(UiFocusNavigation, ArrowsAndThePadsCrossMoveToTheNearestWidgetThatWay)
{
    struct FStep
    {
        FKey Key;
        const char* Expected;
    };
    const FStep Steps[] = {
        {EKeys::Down, "Row1"},
        {EKeys::Down, "Row2"},
        {EKeys::Gamepad_DPad_Down, "Check"},
        {EKeys::Right, "Hint"},
        {EKeys::Gamepad_DPad_Left, "Check"},
        {EKeys::Up, "Row2"},
        {EKeys::Gamepad_DPad_Up, "Row1"},
    };
    // The steps form one walk, each starting where the last ended, so a wrong move also upsets the
    // steps after it.
    ASSERT_TRUE(App().SetKeyboardFocus(Buttons["Row0"]));
    for (const FStep& Step : Steps)
    {
        EXPECT_TRUE(Input.PressKey(Step.Key)) << Step.Key.ToString();
        EXPECT_EQ(FocusedName(), Step.Expected) << Step.Key.ToString();
    }
    EXPECT_TRUE(Input.GetEventsPassedToGame().empty());
}

TEST_F(UiFocusNavigation, FromTheRightActionUpGoesToTheRowAboveIt)
{
    App().SetKeyboardFocus(Buttons["Hint"]);
    // Hint covers x from 158 to 278 and Row2 from 30 to 230, so they overlap although their left
    // edges differ.
    Input.PressKey(EKeys::Up);
    EXPECT_EQ(FocusedName(), "Row2") << "Row2 spans over Hint";
}

TEST_F(UiFocusNavigation, DisabledAndCollapsedWidgetsAreSkipped)
{
    Buttons["Row1"]->SetEnabled(false);
    Buttons["Row2"]->SetVisibility(EVisibility::Collapsed);
    // The frame lays the column out again before the key is pressed, since collapsing Row2 moves
    // the action row up.
    Frame();
    App().SetKeyboardFocus(Buttons["Row0"]);
    Input.PressKey(EKeys::Down);
    EXPECT_EQ(FocusedName(), "Check");
}

TEST_F(UiFocusNavigation, NavigationWithNothingThatWayGoesToTheGame)
{
    App().SetKeyboardFocus(Buttons["Row0"]);
    // There is no wrapping round to the bottom: the focus stays on Row0 and the key is left to the
    // game.
    EXPECT_FALSE(Input.PressKey(EKeys::Up));
    EXPECT_EQ(FocusedName(), "Row0");
    EXPECT_TRUE(Input.GameReceivedKeyDown(EKeys::Up));
}

TEST_F(UiFocusNavigation, ArrowsWithoutFocusAreTheGames)
{
    EXPECT_FALSE(Input.PressKey(EKeys::Down));
    EXPECT_EQ(FocusedName(), "none");
}

TEST_F(UiFocusNavigation, FocusIsDroppedWhenItsWidgetIsHidden)
{
    App().SetKeyboardFocus(Buttons["Row1"]);
    Buttons["Row1"]->SetVisibility(EVisibility::Hidden);
    // The drop is checked after a frame has run, not straight after the visibility change.
    Frame();
    EXPECT_EQ(FocusedName(), "none");
}

TEST_F(UiFocusNavigation, WidgetOutsideTheViewportCannotTakeFocus)
{
    // This button is never shown, so no chain of parents links it to the viewport.
    auto Loose = SNew<SButton>();
    EXPECT_FALSE(App().SetKeyboardFocus(Loose));
}

TEST_F(UiFocusNavigation, KeyPreviewsTravelDownBeforeKeyDownsBubbleUp)
{
    // A widget between the root and the focused button records the order it sees a key in.
    struct SRecorder : public SBox
    {
        // Both handlers use this pointer without a check, so it must be set before the first key
        // arrives.
        std::vector<std::string>* Log = nullptr;
        bool bTakePreview = false;
        FReply OnPreviewKeyDown(const FGeometry&, const FKeyEvent&) override
        {
            Log->push_back("preview");
            return bTakePreview ? FReply::Handled() : FReply::Unhandled();
        }
        FReply OnKeyDown(const FGeometry&, const FKeyEvent&) override
        {
            Log->push_back("down");
            return FReply::Handled();
        }
    };
    std::vector<std::string> Log;
    auto Recorder = SNew<SRecorder>();
    Recorder->Log = &Log;
    auto Inner = SNew<SButton>();
    Inner->OnClicked().BindLambda([&Log] {
        Log.push_back("button");
        // Unhandled lets Enter go on from the button to its parent. With Handled, "down" would be
        // missing from the log.
        return FReply::Unhandled();
    });
    Recorder->SetContent(Inner);
    // The fixture's panel is taken away so that the recorder is the viewport's whole content.
    App().GetGameViewport().RemoveAllViewportWidgets();
    Show(Recorder);
    App().SetKeyboardFocus(Inner);

    EXPECT_TRUE(Input.PressKey(EKeys::Enter));
    EXPECT_EQ(Log, (std::vector<std::string>{"preview", "button", "down"}));

    Log.clear();
    // The key is now stopped on its way down, so neither the button's click nor the recorder's own
    // OnKeyDown runs.
    Recorder->bTakePreview = true;
    EXPECT_TRUE(Input.PressKey(EKeys::Enter));
    EXPECT_EQ(Log, (std::vector<std::string>{"preview"})) << "a taken preview stops the key";
}
