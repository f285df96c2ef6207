/*
 * Checks the sizes and positions the layout widgets give their children. A test builds a small
 * tree from boxes of known size or wrapped text, shows it in the 800 × 600 viewport, and compares
 * the arranged geometry with figures worked out by hand or from the font's own measures. Some
 * tests stop at the desired size: they run SlatePrepass on a widget and read what it asks for,
 * before any parent has given it space.
 */
#include "UiTestFixture.h"

#include "Platform/UI/SBorder.h"
#include "Platform/UI/SBox.h"
#include "Platform/UI/SHorizontalBox.h"
#include "Platform/UI/SOverlay.h"
#include "Platform/UI/STextBlock.h"
#include "Platform/UI/SVerticalBox.h"

namespace
{
// Zero leaves that axis without an override, so FixedBox(0, 20), having no content, asks for no
// width at all.
std::shared_ptr<SBox> FixedBox(float Width, float Height)
{
    auto Box = SNew<SBox>();
    Box->SetWidthOverride(Width);
    Box->SetHeightOverride(Height);
    return Box;
}

std::shared_ptr<STextBlock> WrappedText(const std::string& Text)
{
    auto Block = SNew<STextBlock>();
    Block->SetText(FText::FromString(Text));
    // Expected heights and widths come from LineHeight and TextWidth, so this font has to agree
    // with the one they measure.
    Block->SetFont(FSlateFontInfo(FName("Regular"), 12));
    Block->SetAutoWrapText(true);
    return Block;
}

// A column Width wide at the top left of the viewport.
std::shared_ptr<SOverlay> ColumnAt(float Width, const std::shared_ptr<SWidget>& Column)
{
    // Only the width is fixed; the height follows the content. The left and top alignment below
    // keeps the overlay from stretching the box over the viewport.
    auto Frame = SNew<SBox>();
    Frame->SetWidthOverride(Width);
    Frame->SetContent(Column);
    auto Root = SNew<SOverlay>();
    Root->AddSlot().HAlign(HAlign_Left).VAlign(VAlign_Top)[Frame];
    return Root;
}

// Long enough to need at least two lines even at 420, the widest column it is shown in.
const char* const Paragraph = "La regolita marciana guarda percloratos que hay que lavar antes de cultivar nada en ella";
} // namespace

class UiLayout : public UiTest
{
};

TEST_F(UiLayout, WrappedTextTakesTheLinesItNeedsAtTheWidthItGets)
{
    for (const float Width : {180.0f, 420.0f})
    {
        SCOPED_TRACE(Width);
        // Clears what the previous width put into the viewport, so each pass measures its own tree
        // alone.
        App().Reset();
        auto Text = WrappedText(Paragraph);
        auto Below = WrappedText("debajo");
        auto Column = SNew<SVerticalBox>();
        Column->AddSlot().AutoHeight()[Text];
        Column->AddSlot().AutoHeight()[Below];
        Show(ColumnAt(Width, Column));

        const FGeometry TextGeometry = GeometryOf(Text);
        const std::vector<std::string> Lines = Text->GetLinesForWidth(Width);
        ASSERT_GE(Lines.size(), 2u);
        for (const std::string& Line : Lines)
        {
            EXPECT_LE(TextWidth(Line), Width) << Line;
        }
        // The block takes the full column width, not that of its longest line, while its height is
        // a whole number of lines.
        EXPECT_DOUBLE_EQ(TextGeometry.GetLocalSize().X, Width);
        EXPECT_NEAR(TextGeometry.GetLocalSize().Y, LineHeight() * static_cast<double>(Lines.size()), 1e-3);
        // What follows starts right under the last line, in the same frame.
        EXPECT_NEAR(GeometryOf(Below).GetAbsolutePosition().Y, TextGeometry.GetLocalSize().Y, 1e-3);
    }
}

TEST_F(UiLayout, NarrowerColumnWrapsIntoMoreLines)
{
    auto Text = WrappedText(Paragraph);
    Show(ColumnAt(200.0f, Text));
    // The text is shown at 200 and merely asked about 500, so the line count depends on the width
    // passed in and not on the one last arranged.
    EXPECT_GT(Text->GetLinesForWidth(200.0f).size(), Text->GetLinesForWidth(500.0f).size());
}

TEST_F(UiLayout, WordWiderThanTheWidthStandsAloneUnbroken)
{
    auto Text = WrappedText("Electroquímica corta");
    Show(ColumnAt(30.0f, Text));
    // The first line is wider than 30, so the limit of the width does not hold for a single long
    // word. The space at the break belongs to neither line.
    EXPECT_EQ(Text->GetLinesForWidth(30.0f), (std::vector<std::string>{"Electroquímica", "corta"}));
}

TEST_F(UiLayout, LineBreaksAlwaysBreakAndEmptyLinesKeepTheirHeight)
{
    auto Text = WrappedText("uno\n\ndos");
    Show(ColumnAt(400.0f, Text));
    EXPECT_EQ(Text->GetLinesForWidth(400.0f), (std::vector<std::string>{"uno", "", "dos"}));
    // The empty middle line draws no letters but still counts, giving three line heights.
    EXPECT_NEAR(GeometryOf(Text).GetLocalSize().Y, 3 * LineHeight(), 1e-3);
}

TEST_F(UiLayout, FillSlotsShareWhatAutoSlotsLeaveByWeight)
{
    auto Fixed = FixedBox(100, 20);
    auto One = FixedBox(0, 20);
    auto Three = FixedBox(0, 20);
    auto Row = SNew<SHorizontalBox>();
    // The auto slot takes its padding as well as its content, 10 + 100 = 110. The two fill boxes
    // want no width, so their sizes come from the weights alone.
    Row->AddSlot().AutoWidth().Padding(FMargin(10, 0, 0, 0))[Fixed];
    Row->AddSlot().FillWidth(1.0f)[One];
    Row->AddSlot().FillWidth(3.0f)[Three];
    Show(Row);

    // 800 − 110 = 690 left: a quarter and three quarters.
    EXPECT_EQ(GeometryOf(Fixed).GetRenderRect(), FSlateRect(10, 0, 110, 600));
    // One weight is worth 690 / 4 = 172.5, so the first share ends at 110 + 172.5 = 282.5 and the
    // second, 517.5 wide, ends at 800. Across the row each child fills the height of 600.
    EXPECT_EQ(GeometryOf(One).GetRenderRect(), FSlateRect(110, 0, 282.5f, 600));
    EXPECT_EQ(GeometryOf(Three).GetRenderRect(), FSlateRect(282.5f, 0, 800, 600));
}

TEST_F(UiLayout, ColumnSlotsAreCappedByTheirMaximumHeight)
{
    auto Tall = FixedBox(50, 300);
    auto Filler = FixedBox(50, 10);
    auto Rest = FixedBox(50, 10);
    auto Column = SNew<SVerticalBox>();
    Column->AddSlot().AutoHeight().MaxHeight(120)[Tall];
    Column->AddSlot().FillHeight(1).MaxHeight(200)[Filler];
    Column->AddSlot().FillHeight(1)[Rest];
    Show(Column);

    // The auto slot wants 300 and gets 120, which leaves 600 − 120 = 480 and a share of 240 for
    // each fill slot.
    EXPECT_DOUBLE_EQ(GeometryOf(Tall).GetLocalSize().Y, 120);
    EXPECT_DOUBLE_EQ(GeometryOf(Filler).GetLocalSize().Y, 200); // its share, 240, is capped
    EXPECT_DOUBLE_EQ(GeometryOf(Rest).GetAbsolutePosition().Y, 320);
    // The 40 that Filler gives up are not handed on: Rest starts at 120 + 200 = 320, keeps its own
    // share and ends at 560, leaving the bottom of the column empty.
    EXPECT_DOUBLE_EQ(GeometryOf(Rest).GetLocalSize().Y, 240);
}

TEST_F(UiLayout, BoxOverridesReplaceTheDesiredSizeAxisByAxis)
{
    struct FCase
    {
        const char* Why;
        float Width;
        float Height;
        // An override is the final size with the padding inside it, so a width of 120 stays 120
        // and does not become 130.
        FVector2D Desired;
    };
    // The content is 40 × 30 and the box pads it by 5 on every side.
    const FCase Cases[] = {
        {"no override: content plus padding", 0, 0, {50, 40}},
        {"width only", 120, 0, {120, 40}},
        {"height only", 0, 70, {50, 70}},
        {"both", 120, 70, {120, 70}},
    };
    for (const FCase& Case : Cases)
    {
        auto Box = SNew<SBox>();
        Box->SetPadding(FMargin(5));
        Box->SetWidthOverride(Case.Width);
        Box->SetHeightOverride(Case.Height);
        Box->SetContent(FixedBox(40, 30));
        // The box is never shown, so it has to be measured by hand before its desired size can be
        // read.
        Box->SlatePrepass();
        EXPECT_EQ(Box->GetDesiredSize(), Case.Desired) << Case.Why;
    }
}

TEST_F(UiLayout, BoxWithAWidthGivesWrappedContentItsHeightAtThatWidth)
{
    auto Text = WrappedText(Paragraph);
    auto Box = SNew<SBox>();
    Box->SetWidthOverride(150);
    Box->SetContent(Text);
    // The text has no width of its own yet when it is measured, so the box must pass its 150 down
    // for the wrapped height to come out right.
    Box->SlatePrepass();
    EXPECT_NEAR(Box->GetDesiredSize().Y, LineHeight() * static_cast<double>(Text->GetLinesForWidth(150).size()), 1e-3);
}

TEST_F(UiLayout, OverlaySlotsAlignAndPadInTheWholeArea)
{
    struct FCase
    {
        const char* Why;
        EHorizontalAlignment HAlign;
        EVerticalAlignment VAlign;
        FMargin Padding;
        FSlateRect Expected;
    };
    // Alignment works in what the padding leaves. Centred, the child starts at (800 − 100) / 2 =
    // 350 and (600 − 50) / 2 = 275. In the challenge panel's case the area runs to x = 766 and
    // from y = 80 to 600, so its middle is 340 and the child spans 315 to 365. Filling ignores the
    // child's own size.
    const FCase Cases[] = {
        {"top left", HAlign_Left, VAlign_Top, FMargin(0), {0, 0, 100, 50}},
        {"centred", HAlign_Center, VAlign_Center, FMargin(0), {350, 275, 450, 325}},
        {"right, centred, padded like the challenge panel", HAlign_Right, VAlign_Center, FMargin(0, 80, 34, 0),
         {666, 315, 766, 365}},
        {"bottom right", HAlign_Right, VAlign_Bottom, FMargin(0), {700, 550, 800, 600}},
        {"fills both ways inside the padding", HAlign_Fill, VAlign_Fill, FMargin(10, 20, 30, 40), {10, 20, 770, 560}},
        {"centred horizontally, filling vertically", HAlign_Center, VAlign_Fill, FMargin(0), {350, 0, 450, 600}},
    };
    for (const FCase& Case : Cases)
    {
        App().Reset();
        // Set again after the reset because every expected rectangle is worked out from this size.
        App().GetGameViewport().SetViewportSize({800.0, 600.0});
        auto Child = FixedBox(100, 50);
        auto Overlay = SNew<SOverlay>();
        Overlay->AddSlot().HAlign(Case.HAlign).VAlign(Case.VAlign).Padding(Case.Padding)[Child];
        Show(Overlay);
        EXPECT_EQ(GeometryOf(Child).GetRenderRect(), Case.Expected) << Case.Why;
    }
}

TEST_F(UiLayout, CollapsedChildrenTakeNoSpaceAndHiddenOnesKeepTheirs)
{
    auto First = FixedBox(10, 30);
    auto Middle = FixedBox(10, 40);
    auto Last = FixedBox(10, 50);
    auto Column = SNew<SVerticalBox>();
    Column->AddSlot().AutoHeight().Padding(FMargin(0, 5, 0, 0))[First];
    Column->AddSlot().AutoHeight().Padding(FMargin(0, 5, 0, 0))[Middle];
    Column->AddSlot().AutoHeight()[Last];
    Show(Column);

    Middle->SetVisibility(EVisibility::Hidden);
    // 5 + 30 + 5 + 40 = 80 with the hidden box still in place; collapsing it leaves 5 + 30 = 35.
    EXPECT_DOUBLE_EQ(GeometryOf(Last).GetAbsolutePosition().Y, 80);
    Middle->SetVisibility(EVisibility::Collapsed);
    EXPECT_DOUBLE_EQ(GeometryOf(Last).GetAbsolutePosition().Y, 35) << "the slot's padding goes with it";
    // Measured again so that the desired size reflects the collapse: 35 + 50 = 85.
    Column->SlatePrepass();
    EXPECT_DOUBLE_EQ(Column->GetDesiredSize().Y, 85);
}

TEST_F(UiLayout, ClearingAColumnAndAddingAgainRebuildsIt)
{
    auto Column = SNew<SVerticalBox>();
    Column->AddSlot().AutoHeight()[FixedBox(10, 30)];
    Show(Column);
    Column->ClearChildren();
    auto Fresh = FixedBox(10, 20);
    Column->AddSlot().AutoHeight()[Fresh];
    EXPECT_EQ(Column->NumSlots(), 1);
    // Had the old slot survived, the new box would start at 30.
    EXPECT_DOUBLE_EQ(GeometryOf(Fresh).GetAbsolutePosition().Y, 0);
}

TEST_F(UiLayout, BorderPadsItsContentInsideItsBrush)
{
    auto Content = FixedBox(100, 40);
    auto Border = SNew<SBorder>();
    Border->SetPadding(FMargin(10, 5));
    Border->SetContent(Content);
    auto Root = SNew<SOverlay>();
    Root->AddSlot().HAlign(HAlign_Left).VAlign(VAlign_Top)[Border];
    Show(Root);
    // The margin is 10 at each side and 5 above and below, so the border asks for 100 + 20 by 40 +
    // 10.
    EXPECT_EQ(GeometryOf(Border).GetRenderRect(), FSlateRect(0, 0, 120, 50));
    EXPECT_EQ(GeometryOf(Content).GetRenderRect(), FSlateRect(10, 5, 110, 45));
}
