#include "UiTestFixture.h"

#include "Platform/Core/FrameLoop.h"
#include "Platform/Input/ScriptedInput.h"
#include "Platform/Render/Viewport.h"
#include "Platform/UI/SEditableText.h"
#include "Platform/UI/STextBlock.h"
#include "Platform/UI/SVerticalBox.h"
#include "Platform/UI/UiFrameHooks.h"

#include <algorithm>

// A loop of fixed frames with a viewport that draws nothing and a scripted player, the way the
// program runs headless.
class UiFrameHooksTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        Loop.SetFixedDeltaSeconds(0.5f);
        Viewport.Open({EVlViewportKind::Null, 640, 360});
        // What the viewport client does at the start of a frame.
        Loop.AddStageCallback(EVlFrameStage::Input, [this](float) {
            Queue.BeginFrame();
            Viewport.BeginFrame();
            Script.RunFrame(Loop.GetFrameCount());
        });
        Hooks.Attach(Loop, Queue, Viewport);
    }
    void TearDown() override
    {
        Hooks.Detach();
        Viewport.Close();
        UiTest::TearDown();
    }

    bool GameSawKeyDown(const FKey& Key) const
    {
        const std::vector<FVlInputEvent>& Events = Hooks.GetEventsForGame();
        return std::any_of(Events.begin(), Events.end(), [&Key](const FVlInputEvent& Event) {
            return Event.Type == EVlInputEventType::KeyDown && Event.Key == Key;
        });
    }

    FFrameLoop Loop;
    FVlViewport Viewport;
    FVlInputEventQueue Queue;
    FVlScriptedInput Script{Queue};
    FVlUiFrameHooks Hooks;
};

TEST_F(UiFrameHooksTest, EachFrameTicksTheInterfaceAndPaintsIntoTheViewport)
{
    int32_t Frames = 0;
    auto Text = SNew<STextBlock>();
    Text->SetText(TAttribute<FText>::Create([&Frames] { return FText::AsNumber(++Frames); }));
    App().GetGameViewport().AddViewportWidgetContent(Text, 10);
    Loop.RunFrames(2);
    EXPECT_EQ(App().GetGameViewport().GetViewportSize(), FVector2D(640, 360));
    EXPECT_DOUBLE_EQ(App().GetCurrentTime(), 1.0);
    EXPECT_EQ(Viewport.GetInterfaceElements().FindTexts("").size(), 1u);
}

TEST_F(UiFrameHooksTest, KeysTheInterfaceTakesNeverReachTheGameAndTheOthersDo)
{
    auto Entry = SNew<SEditableText>();
    std::string Committed;
    Entry->SetOnTextCommitted(FOnTextCommitted::CreateLambda([&Committed](const FText& Text, ETextCommit::Type) {
        Committed = Text.ToString();
    }));
    App().GetGameViewport().AddViewportWidgetContent(Entry);
    Loop.RunFrames(1);
    ASSERT_TRUE(App().SetKeyboardFocus(Entry));

    const uint64_t Next = Loop.GetFrameCount();
    Script.At(Next, [](FVlScriptedInput& S) {
        S.TypeText("42");
        S.PressKey(EKeys::Enter);
        S.PressKey(EKeys::Escape);
    });
    Loop.RunFrames(1);
    EXPECT_EQ(Committed, "42");
    EXPECT_FALSE(GameSawKeyDown(EKeys::Enter));
    EXPECT_TRUE(GameSawKeyDown(EKeys::Escape));

    App().ClearKeyboardFocus();
    Script.At(Loop.GetFrameCount(), [](FVlScriptedInput& S) {
        S.ReleaseKey(EKeys::Enter);
        S.PressKey(EKeys::W);
    });
    Loop.RunFrames(1);
    EXPECT_TRUE(GameSawKeyDown(EKeys::W));
    EXPECT_TRUE(std::none_of(Hooks.GetEventsForGame().begin(), Hooks.GetEventsForGame().end(),
                             [](const FVlInputEvent& E) { return E.Key == EKeys::Enter; }))
        << "the release of a key the interface took stays with the interface";
}

TEST_F(UiFrameHooksTest, WindowFocusSetsTheApplicationsActiveFlag)
{
    Script.At(Loop.GetFrameCount(), [](FVlScriptedInput& S) { S.SetFocus(false); });
    Loop.RunFrames(1);
    EXPECT_FALSE(App().IsActive());
    Script.At(Loop.GetFrameCount(), [](FVlScriptedInput& S) { S.SetFocus(true); });
    Loop.RunFrames(1);
    EXPECT_TRUE(App().IsActive());
}
