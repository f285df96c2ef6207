/*
 * Checks which widgets lie under a point and what follows from that for clicks and hover. A lookup
 * yields a path from the viewport's root to the deepest widget hit, and the tests compare its ends
 * or ask widgets whether they are hovered. Three points recur: (50, 50) is over the inner box,
 * (150, 150) over the bare part of the panel, and (500, 500) outside both.
 */
#include "UiTestFixture.h"

#include "Platform/UI/SBorder.h"
#include "Platform/UI/SBox.h"
#include "Platform/UI/SOverlay.h"

#include <algorithm>

// A 200 × 200 panel at the top left holding a 100 × 100 box at its own top left.
class UiHitTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        Inner = SNew<SBox>();
        // Set outright so that the box itself can be hit, since it has no content that could be
        // hit in its place.
        Inner->SetVisibility(EVisibility::Visible);
        Inner->SetWidthOverride(100);
        Inner->SetHeightOverride(100);
        Panel = SNew<SBorder>();
        // Without these alignments the box would be stretched over the panel and leave no bare
        // part to point at.
        Panel->SetHAlign(HAlign_Left);
        Panel->SetVAlign(VAlign_Top);
        Panel->SetContent(Inner);
        auto Frame = SNew<SBox>();
        Frame->SetWidthOverride(200);
        Frame->SetHeightOverride(200);
        Frame->SetContent(Panel);
        auto Root = SNew<SOverlay>();
        Root->AddSlot().HAlign(HAlign_Left).VAlign(VAlign_Top)[Frame];
        Show(Root);
    }

    SWidget* Deepest(const FVector2D& Point)
    {
        const std::vector<FArrangedWidget> Path = App().LocateWidgetsAt(Point);
        // An empty path gives null, which equals neither widget, so a miss reads as false in both
        // comparisons of the visibility table.
        return Path.empty() ? nullptr : Path.back().Widget.get();
    }

    std::shared_ptr<SBorder> Panel;
    std::shared_ptr<SBox> Inner;
};

TEST_F(UiHitTest, VisibilityDecidesWhatThePointerHits)
{
    struct FCase
    {
        // SelfHitTestInvisible takes out the panel alone, while HitTestInvisible takes out its
        // content too.
        EVisibility Panel;
        // What a point over the inner box and one over the panel's bare part hit.
        bool bInnerHitOverInner;
        bool bPanelHitOverBare;
    };
    const FCase Cases[] = {
        {EVisibility::Visible, true, true},
        {EVisibility::SelfHitTestInvisible, true, false},
        {EVisibility::HitTestInvisible, false, false},
        {EVisibility::Hidden, false, false},
        {EVisibility::Collapsed, false, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(std::string(VlVisibility::ToString(Case.Panel)));
        Panel->SetVisibility(Case.Panel);
        App().PrepassNow();
        EXPECT_EQ(Deepest({50, 50}) == Inner.get(), Case.bInnerHitOverInner);
        EXPECT_EQ(Deepest({150, 150}) == Panel.get(), Case.bPanelHitOverBare);
    }
}

TEST_F(UiHitTest, PathRunsFromTheViewportRootToTheDeepestWidget)
{
    const std::vector<FArrangedWidget> Path = App().LocateWidgetsAt({50, 50});
    // Guards the Size() - 2 index below, and asks for at least the root, the panel and the box.
    // Containers in between may add more.
    ASSERT_GE(Path.size(), 3u);
    EXPECT_EQ(Path.front().Widget, App().GetGameViewport().GetRootWidget());
    EXPECT_EQ(Path[Path.size() - 2].Widget, Panel);
    EXPECT_EQ(Path.back().Widget, Inner);
}

TEST_F(UiHitTest, PointOutsideEveryWidgetHitsNothingAndItsClickGoesToTheGame)
{
    EXPECT_TRUE(App().LocateWidgetsAt({500, 500}).empty());
    EXPECT_FALSE(Input.ClickAt({500, 500}));
    // Mouse buttons are recorded as keys, so an untaken click is looked up like a key press.
    EXPECT_TRUE(Input.GameReceivedKeyDown(EKeys::LeftMouseButton));
}

TEST_F(UiHitTest, HoverFollowsThePointerAndItsAncestors)
{
    Input.MoveMouseTo({50, 50});
    EXPECT_TRUE(Inner->IsHovered());
    EXPECT_TRUE(Panel->IsHovered());
    // Hover covers the whole path, so leaving the box for the panel's bare part ends the box's
    // hover and keeps the panel's.
    Input.MoveMouseTo({150, 150});
    EXPECT_FALSE(Inner->IsHovered());
    EXPECT_TRUE(Panel->IsHovered());
    Input.MoveMouseTo({500, 500});
    EXPECT_FALSE(Panel->IsHovered());
}

TEST_F(UiHitTest, HoverIsDroppedWhenTheWidgetMovesFromUnderAStillPointer)
{
    Input.MoveMouseTo({150, 150});
    ASSERT_TRUE(Panel->IsHovered());
    Panel->SetVisibility(EVisibility::Collapsed);
    // No mouse event follows the collapse, so it is the frame that has to work out the hover
    // again.
    Frame();
    EXPECT_FALSE(Panel->IsHovered());
}

TEST_F(UiHitTest, LaterOverlaySlotsAreHitFirst)
{
    auto Below = SNew<SBorder>();
    auto Above = SNew<SBorder>();
    auto Overlay = SNew<SOverlay>();
    // The higher order is added first on purpose: if the order of adding decided, Below would be
    // hit. Both borders fill the viewport, so the point lies in each.
    Overlay->AddSlot(5)[Above];
    Overlay->AddSlot(1)[Below];
    App().GetGameViewport().RemoveAllViewportWidgets();
    Show(Overlay);
    EXPECT_EQ(Deepest({400, 300}), Above.get());
}
