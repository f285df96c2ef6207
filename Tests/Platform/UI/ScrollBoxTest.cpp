#include "UiTestFixture.h"

#include "Platform/UI/SBorder.h"
#include "Platform/UI/SBox.h"
#include "Platform/UI/SOverlay.h"
#include "Platform/UI/SScrollBox.h"

namespace
{
// A filled row, so it draws a box.
std::shared_ptr<SBox> Row(float Height)
{
    auto Fill = SNew<SBorder>();
    Fill->SetBorderImage(FSlateBrush());
    auto Box = SNew<SBox>();
    Box->SetHeightOverride(Height);
    Box->SetContent(Fill);
    return Box;
}
} // namespace

// A 200-high window on ten rows of 50: the range is 0 .. 300.
class UiScrollBox : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        Scroll = SNew<SScrollBox>();
        for (int32_t Index = 0; Index < 10; ++Index)
        {
            Rows.push_back(Row(50));
            Scroll->AddSlot()[Rows.back()];
        }
        auto Window = SNew<SBox>();
        Window->SetWidthOverride(300);
        Window->SetHeightOverride(200);
        Window->SetContent(Scroll);
        auto Root = SNew<SOverlay>();
        Root->AddSlot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(0, 100, 0, 0))[Window];
        Show(Root);
        Frame();
    }

    std::shared_ptr<SScrollBox> Scroll;
    std::vector<std::shared_ptr<SBox>> Rows;
};

TEST_F(UiScrollBox, OffsetIsClampedToTheScrollableRange)
{
    struct FCase
    {
        float Asked;
        float Kept;
    };
    const FCase Cases[] = {{-40, 0}, {0, 0}, {120, 120}, {300, 300}, {1000, 300}};
    for (const FCase& Case : Cases)
    {
        Scroll->SetScrollOffset(Case.Asked);
        EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), Case.Kept) << Case.Asked;
    }
    EXPECT_FLOAT_EQ(Scroll->GetScrollOffsetOfEnd(), 300);
}

TEST_F(UiScrollBox, ShrinkingContentPullsTheOffsetBack)
{
    Scroll->ScrollToEnd();
    for (size_t Index = 5; Index < Rows.size(); ++Index)
    {
        Rows[Index]->SetVisibility(EVisibility::Collapsed);
    }
    Frame();
    EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), 50);
}

TEST_F(UiScrollBox, ContentMovesUpByTheOffset)
{
    Scroll->SetScrollOffset(120);
    EXPECT_DOUBLE_EQ(GeometryOf(Rows[3]).GetAbsolutePosition().Y, 100 + 150 - 120);
}

TEST_F(UiScrollBox, WheelScrollsWithinTheRangeAndPassesOnAtTheEnds)
{
    Scroll->SetWheelScrollAmount(40);
    EXPECT_FALSE(Input.ScrollWheelOver(Scroll, 1)) << "already at the top";
    EXPECT_TRUE(Input.ScrollWheelOver(Scroll, -2));
    EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), 80);
    EXPECT_TRUE(Input.ScrollWheelOver(Scroll, -100));
    EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), 300);
    EXPECT_FALSE(Input.ScrollWheelOver(Scroll, -1));
}

TEST_F(UiScrollBox, RowsScrolledOutOfViewAreNeitherHitNorDrawn)
{
    Scroll->SetScrollOffset(100); // rows 0 and 1 are above the window
    Frame();
    const std::vector<FArrangedWidget> Path = App().LocateWidgetsAt({10, 90});
    EXPECT_TRUE(Path.empty()) << "row 1 lies at y 50..100, above the scroll box";
    // Rows 2 to 5 fill the window; the others are skipped; the last box is the scroll bar.
    ASSERT_EQ(Elements.CountOfKind(EVlDrawElementKind::Box), 5);
    for (const FSlateDrawElement& Element : Elements.GetElements())
    {
        EXPECT_EQ(Element.ClipRect, FSlateRect(0, 100, 300, 300));
    }
}
