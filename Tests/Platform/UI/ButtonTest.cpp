#include "UiTestFixture.h"

#include "Platform/UI/SButton.h"
#include "Platform/UI/SOverlay.h"
#include "Platform/UI/STextBlock.h"
#include "Platform/UI/SBox.h"
#include "Platform/UI/SScrollBox.h"
#include "Platform/UI/SVerticalBox.h"

namespace
{
FSlateBrush Tinted(const FLinearColor& Color)
{
    FSlateBrush Brush;
    Brush.TintColor = Color;
    return Brush;
}

const FLinearColor NormalFill(0.1f, 0.1f, 0.1f, 1);
const FLinearColor HoveredFill(0.2f, 0.2f, 0.2f, 1);
const FLinearColor PressedFill(0.3f, 0.3f, 0.3f, 1);
const FLinearColor DisabledFill(0.4f, 0.4f, 0.4f, 1);
} // namespace

// One button at the top left with a label, counting its clicks.
class UiButton : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        Label = SNew<STextBlock>();
        Label->SetText(FText::FromString("Comprobar"));
        Label->SetFont(Font());
        Button = SNew<SButton>();
        Button->SetButtonStyle(FButtonStyle()
                                   .SetNormal(Tinted(NormalFill))
                                   .SetHovered(Tinted(HoveredFill))
                                   .SetPressed(Tinted(PressedFill))
                                   .SetDisabled(Tinted(DisabledFill))
                                   .SetNormalPadding(FMargin(10, 4, 10, 4))
                                   .SetPressedPadding(FMargin(10, 5, 10, 3)));
        Button->SetContent(Label);
        Button->OnClicked().BindLambda([this] {
            ++Clicks;
            return Reply;
        });
        auto Root = SNew<SOverlay>();
        Root->AddSlot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(20))[Button];
        Show(Root);
    }

    // The fill of the button's box in the last frame.
    FLinearColor PaintedFill()
    {
        Frame();
        return Elements.GetElements().front().Color;
    }

    std::shared_ptr<STextBlock> Label;
    std::shared_ptr<SButton> Button;
    int32_t Clicks = 0;
    FReply Reply = FReply::Handled();
};

TEST_F(UiButton, ClickPressedAndReleasedOverTheButtonRunsOnClickedOnce)
{
    EXPECT_TRUE(Input.ClickWidget(Button));
    EXPECT_EQ(Clicks, 1);
    EXPECT_TRUE(Input.GetEventsPassedToGame().empty());
    EXPECT_TRUE(Button->HasKeyboardFocus());
}

TEST_F(UiButton, ReleasingAwayFromTheButtonCancelsTheClick)
{
    const FGeometry Geometry = GeometryOf(Button);
    Input.MoveMouseTo(Geometry.GetAbsolutePosition() + FVector2D(5, 5));
    Input.KeyDown(EKeys::LeftMouseButton);
    Input.MoveMouseTo({700, 500});
    Input.KeyUp(EKeys::LeftMouseButton);
    EXPECT_EQ(Clicks, 0);
    EXPECT_FALSE(Button->IsPressed());
    EXPECT_TRUE(Input.GetEventsPassedToGame().empty()) << "the release of an interface press stays in the interface";
}

TEST_F(UiButton, FocusedButtonIsPressedByEnterSpaceAndThePadsBottomButton)
{
    for (const FKey& Key : {EKeys::Enter, EKeys::SpaceBar, EKeys::Gamepad_FaceButton_Bottom})
    {
        SCOPED_TRACE(Key.ToString());
        Clicks = 0;
        Input.ClearPassedEvents();
        ASSERT_TRUE(App().SetKeyboardFocus(Button));
        EXPECT_TRUE(Input.PressKey(Key));
        EXPECT_EQ(Clicks, 1);
        EXPECT_TRUE(Input.GetEventsPassedToGame().empty());
    }
}

TEST_F(UiButton, HoldingTheKeyClicksOnce)
{
    App().SetKeyboardFocus(Button);
    Input.KeyDown(EKeys::Enter);
    Input.KeyDown(EKeys::Enter, true);
    Input.KeyDown(EKeys::Enter, true);
    Input.KeyUp(EKeys::Enter);
    EXPECT_EQ(Clicks, 1);
}

TEST_F(UiButton, KeysGoToTheGameWhenTheButtonHasNoFocus)
{
    EXPECT_FALSE(Input.PressKey(EKeys::Enter));
    EXPECT_EQ(Clicks, 0);
    EXPECT_TRUE(Input.GameReceivedKeyDown(EKeys::Enter));
}

TEST_F(UiButton, UnhandledClickReplyLetsTheKeyReachTheGame)
{
    Reply = FReply::Unhandled();
    App().SetKeyboardFocus(Button);
    EXPECT_FALSE(Input.PressKey(EKeys::Enter));
    EXPECT_EQ(Clicks, 1);
    EXPECT_TRUE(Input.GameReceivedKeyDown(EKeys::Enter));
}

TEST_F(UiButton, DisabledButtonTakesNoFocusNorClicks)
{
    Button->SetEnabled(false);
    EXPECT_FALSE(App().SetKeyboardFocus(Button));
    Input.ClickWidget(Button);
    EXPECT_EQ(Clicks, 0);
    EXPECT_FALSE(Button->HasKeyboardFocus());
}

TEST_F(UiButton, BrushFollowsTheButtonsState)
{
    EXPECT_EQ(PaintedFill(), NormalFill);
    const FVector2D Over = GeometryOf(Button).GetAbsolutePosition() + FVector2D(5, 5);
    Input.MoveMouseTo(Over);
    EXPECT_EQ(PaintedFill(), HoveredFill);
    Input.KeyDown(EKeys::LeftMouseButton);
    EXPECT_EQ(PaintedFill(), PressedFill);
    Input.KeyUp(EKeys::LeftMouseButton);
    Button->SetEnabled(false);
    EXPECT_EQ(PaintedFill(), DisabledFill);
}

TEST_F(UiButton, ContentMovesDownOneUnitWhilePressed)
{
    const double Resting = GeometryOf(Label).GetAbsolutePosition().Y;
    EXPECT_DOUBLE_EQ(Resting, 20 + 4);
    Input.MoveMouseTo(GeometryOf(Button).GetAbsolutePosition() + FVector2D(5, 5));
    Input.KeyDown(EKeys::LeftMouseButton);
    EXPECT_DOUBLE_EQ(GeometryOf(Label).GetAbsolutePosition().Y, Resting + 1);
    Input.KeyUp(EKeys::LeftMouseButton);
    EXPECT_DOUBLE_EQ(GeometryOf(Label).GetAbsolutePosition().Y, Resting);
}

TEST_F(UiButton, ClickThatDestroysTheButtonIsSafe)
{
    Button->OnClicked().BindLambda([this] {
        ++Clicks;
        App().GetGameViewport().RemoveAllViewportWidgets();
        Button.reset();
        Label.reset();
        return FReply::Handled();
    });
    const FVector2D Centre = GeometryOf(Button).GetAbsolutePosition() + FVector2D(5, 5);
    EXPECT_TRUE(Input.ClickAt(Centre));
    EXPECT_EQ(Clicks, 1);
    Frame();
    EXPECT_EQ(App().GetKeyboardFocusedWidget(), nullptr);
}

TEST_F(UiTest, AWrappingLabelKeepsToOneLineInAButtonSizedToIt)
{
    // Labels whose width came back a few float steps short through the paddings of a button in a
    // scrolling list; the last word broke off onto a line of its own.
    App().GetGameViewport().SetViewportSize({1280.0, 720.0});
    for (const char* Text : {"Nivel académico: Cadete", "Subtítulos: sí", "Rigor de supervivencia: Realista",
                             "Efectos de cámara (balanceo, distorsión): sí", "Calidad gráfica: alta"})
    {
        auto Label = SNew<STextBlock>();
        Label->SetText(FText::FromString(Text));
        Label->SetFont(FSlateFontInfo(FName("Regular"), 14, 40));
        Label->SetAutoWrapText(true);
        auto Button = SNew<SButton>();
        Button->SetButtonStyle(FButtonStyle().SetNormalPadding(FMargin(10, 4, 10, 4)));
        Button->SetContentPadding(FMargin(14, 6, 14, 6));
        Button->SetContent(Label);
        auto List = SNew<SVerticalBox>();
        List->AddSlot().AutoHeight().HAlign(HAlign_Left).Padding(FMargin(0, 6, 0, 0))[Button];
        auto Scroll = SNew<SScrollBox>();
        Scroll->AddSlot()[List];
        auto Column = SNew<SBox>();
        Column->SetWidthOverride(600.0f);
        Column->SetContent(Scroll);
        auto Root = SNew<SOverlay>();
        Root->AddSlot().HAlign(HAlign_Left).VAlign(VAlign_Center).Padding(FMargin(90, 40, 0, 40))[Column];
        App().GetGameViewport().RemoveAllViewportWidgets();
        Show(Root);
        EXPECT_EQ(Label->GetLinesForWidth(static_cast<float>(GeometryOf(Label).GetLocalSize().X)).size(), 1u) << Text;
    }
}
