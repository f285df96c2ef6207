/*
 * Checks what a frame draws and what the text dump of the widget tree says. The tests show
 * widgets, run Frame, and look in the fixture's Elements for the draw elements that came out,
 * comparing their text, colour, rectangle and layer. A higher layer lies on top. Elements reflects
 * the last frame run, so a changed widget or bound variable needs another Frame before it can be
 * checked there.
 */
#include "UiTestFixture.h"

#include "Platform/Core/StringUtil.h"
#include "Platform/UI/SBorder.h"
#include "Platform/UI/SBox.h"
#include "Platform/UI/SOverlay.h"
#include "Platform/UI/STextBlock.h"
#include "Platform/UI/SVerticalBox.h"
#include "Platform/UI/WidgetDump.h"

namespace
{
// Text in a fixed font, left unwrapped; tests set colour, tag or visibility on the returned block.
std::shared_ptr<STextBlock> Label(const std::string& Text)
{
    auto Block = SNew<STextBlock>();
    Block->SetText(FText::FromString(Text));
    Block->SetFont(FSlateFontInfo(FName("Regular"), 12));
    return Block;
}
} // namespace

class UiPaint : public UiTest
{
};

TEST_F(UiPaint, BoundAttributesAreReadAgainEveryFrame)
{
    int32_t Sol = 1;
    FLinearColor Colour = FLinearColor::White;
    bool bShown = true;
    auto Text = Label("");
    // The three lambdas hold references to the locals above, so assigning to those is enough to
    // change the next frame. No setter is called again.
    Text->SetText(TAttribute<FText>::Create([&Sol] { return FText::FromString("Sol " + std::to_string(Sol)); }));
    Text->SetColorAndOpacity(TAttribute<FLinearColor>::Create([&Colour] { return Colour; }));
    Text->SetVisibility(TAttribute<EVisibility>::Create([&bShown] { return bShown ? EVisibility::Visible : EVisibility::Collapsed; }));
    Show(Text);

    Frame();
    ASSERT_EQ(Elements.FindTexts("Sol 1").size(), 1u);
    Sol = 2;
    Colour = FLinearColor(1, 0.34f, 0.26f, 1);
    Frame();
    ASSERT_EQ(Elements.FindTexts("Sol 2").size(), 1u);
    EXPECT_EQ(Elements.FindTexts("Sol 2")[0]->Color, Colour);
    bShown = false;
    Frame();
    // The label is the whole content, so collapsing it leaves an empty frame.
    EXPECT_TRUE(Elements.GetElements().empty());
}

TEST_F(UiPaint, BindingToAGoneOwnerReadsTheFallback)
{
    struct FOwner
    {
        FText Title() const { return FText::FromString("Cuaderno"); }
    };
    auto Owner = std::make_shared<FOwner>();
    auto Text = Label("");
    // The binding does not keep its owner alive: resetting the one shared pointer destroys the
    // owner, and from then on the text reads as empty instead of calling into it.
    Text->SetText(TAttribute<FText>::CreateSP(Owner, &FOwner::Title));
    EXPECT_EQ(Text->GetText().ToString(), "Cuaderno");
    Owner.reset();
    EXPECT_TRUE(Text->GetText().IsEmpty());
}

TEST_F(UiPaint, EnabledStateIsInheritedByChildren)
{
    auto Text = Label("Pedir ayuda");
    Text->SetColorAndOpacity(FLinearColor(1, 1, 1, 0.8f));
    auto Box = SNew<SBox>();
    Box->SetContent(Text);
    Show(Box);
    Box->SetEnabled(false);
    // A widget's own flag and its effective state are separate. Disabling the box leaves the
    // label's flag on, but the label counts as disabled through its parent.
    EXPECT_FALSE(Text->IsEnabledInHierarchy());
    EXPECT_TRUE(Text->IsEnabled());
    Frame();
    // Halving applies to the colour's own alpha: 0.8 × 0.5 = 0.4.
    EXPECT_FLOAT_EQ(Elements.FindTexts("Pedir")[0]->Color.A, 0.4f) << "disabled content is drawn at half opacity";
}

TEST_F(UiPaint, TextShadowSitsOneLayerBelowAtItsOffset)
{
    auto Text = Label("Aviso");
    Text->SetShadowOffset({1, 1});
    Text->SetShadowColorAndOpacity(FLinearColor(0, 0, 0, 0.55f));
    auto Root = SNew<SOverlay>();
    Root->AddSlot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(40, 30, 0, 0))[Text];
    Show(Root);
    Frame();
    const std::vector<const FSlateDrawElement*> Texts = Elements.FindTexts("Aviso");
    // One block yields two elements with the same text, the shadow first, so the indices below
    // tell them apart.
    ASSERT_EQ(Texts.size(), 2u);
    const FSlateDrawElement& Shadow = *Texts[0];
    const FSlateDrawElement& Main = *Texts[1];
    EXPECT_EQ(Shadow.Layer + 1, Main.Layer);
    EXPECT_EQ(Shadow.Color, FLinearColor(0, 0, 0, 0.55f));
    EXPECT_FLOAT_EQ(Main.Rect.Left, 40);
    EXPECT_FLOAT_EQ(Main.Rect.Top, 30);
    // The padding puts the text at (40, 30), and the offset of (1, 1) moves the shadow to (41,
    // 31).
    EXPECT_FLOAT_EQ(Shadow.Rect.Left, 41);
    EXPECT_FLOAT_EQ(Shadow.Rect.Top, 31);
}

TEST_F(UiPaint, LaterOverlaySlotsPaintAboveEverythingBeforeThem)
{
    auto Back = SNew<SBorder>();
    // The brush makes the border draw an element of its own. The frame then holds three in paint
    // order: the back border, its text and the front border.
    Back->SetBorderImage(FSlateBrush());
    Back->SetContent(Label("detrás"));
    auto Front = SNew<SBorder>();
    Front->SetBorderImage(FSlateBrush());
    Show(Back, 0);
    Show(Front, 10);
    Frame();
    const auto& All = Elements.GetElements();
    ASSERT_EQ(All.size(), 3u);
    const int32_t BackText = Elements.FindTexts("detrás")[0]->Layer;
    EXPECT_LT(All[0].Layer, BackText);
    // The front has to clear the deepest layer used behind it. Being one above the back border
    // would not be enough, as that border's text sits higher still.
    EXPECT_GT(All[2].Layer, BackText) << "the front border covers the text behind it";
}

TEST_F(UiPaint, ViewportContentIsRemovedAndReorderedByWidget)
{
    auto First = Label("uno");
    auto Second = Label("dos");
    FVlGameViewport& Viewport = App().GetGameViewport();
    Viewport.AddViewportWidgetContent(First, 10);
    Viewport.AddViewportWidgetContent(Second, 5);
    Frame();
    EXPECT_GT(Elements.FindTexts("uno")[0]->Layer, Elements.FindTexts("dos")[0]->Layer);
    // Adding a widget that is already there moves it instead of showing it twice: the count stays
    // at 2 and its order goes from 5 to 20, past the 10 of the other.
    Viewport.AddViewportWidgetContent(Second, 20);
    EXPECT_EQ(Viewport.NumViewportWidgets(), 2);
    Frame();
    EXPECT_LT(Elements.FindTexts("uno")[0]->Layer, Elements.FindTexts("dos")[0]->Layer);
    EXPECT_TRUE(Viewport.RemoveViewportWidgetContent(First));
    // The second call finds nothing to remove and says so by returning false.
    EXPECT_FALSE(Viewport.RemoveViewportWidgetContent(First));
    Frame();
    EXPECT_TRUE(Elements.FindTexts("uno").empty());
}

TEST_F(UiPaint, DumpShowsTypeRectangleStateColourAndText)
{
    auto Title = Label("Cuaderno");
    Title->SetTag(FName("Title"));
    Title->SetColorAndOpacity(FLinearColor(0.48f, 0.84f, 1, 1));
    auto Gone = Label("oculto");
    Gone->SetVisibility(EVisibility::Collapsed);
    auto Column = SNew<SVerticalBox>();
    Column->AddSlot().AutoHeight().Padding(FMargin(10, 20, 0, 0))[Title];
    Column->AddSlot().AutoHeight()[Gone];
    Column->SetEnabled(false);
    Show(Column);

    const std::string Dump = VlWidgetDump::DumpViewport();
    // The column is 800 wide and the slot pads 10 on the left, which leaves 790. The height
    // depends on the font, so the searched text stops at the "x" and the rest of the line is
    // matched separately.
    const std::string Width = VlString::SanitizeFloat(790.0);
    EXPECT_NE(Dump.find("  SVerticalBox [0.0,0.0 800.0x600.0] SelfHitTestInvisible disabled\n"), std::string::npos) << Dump;
    EXPECT_NE(Dump.find("    STextBlock tag=Title [10.0,20.0 " + Width + "x"), std::string::npos) << Dump;
    // The label reads "enabled" although its column is disabled, since the dump gives each
    // widget's own flag and not the inherited state.
    EXPECT_NE(Dump.find("Visible enabled color=(0.48,0.84,1.00,1.00) text=\"Cuaderno\"\n"), std::string::npos) << Dump;
    // A collapsed widget is still listed, but without a rectangle, as it gets no place in the
    // layout.
    EXPECT_NE(Dump.find("    STextBlock Collapsed enabled color=(1.00,1.00,1.00,1.00) text=\"oculto\"\n"), std::string::npos)
        << Dump;
}
