/*
 * Checks what the interface drawing calls leave in an element list, without rendering anything.
 * The Make functions append elements that carry layer, colour, bounds and the clip in force at
 * that moment, and the list later hands them back sorted for drawing. Clips form a stack that
 * narrows as it grows, and a reset starts both elements and clips afresh. The last test covers the
 * conversion from linear colour to display bytes.
 */
#include "Platform/Fonts/FontMeasure.h"
#include "Platform/Render/WindowElementList.h"

#include <gtest/gtest.h>

namespace
{
FSlateBrush WhiteBrush()
{
    return FSlateBrush();
}

FSlateBrush RoundedBrush()
{
    FSlateBrush Brush;
    Brush.DrawAs = ESlateBrushDrawType::RoundedBox;
    // The alphas here, 0.62 for the fill and 0.18 for the outline, are halved by the tint in the
    // rounded box test.
    Brush.TintColor = FLinearColor(0.02f, 0.025f, 0.03f, 0.62f);
    Brush.OutlineSettings = {3.0f, FLinearColor(1, 1, 1, 0.18f), 1.0f};
    return Brush;
}
} // namespace

TEST(WindowElementList, RecordsKindLayerRectangleColourAndString)
{
    FSlateWindowElementList List(1600, 900);
    FSlateDrawElement::MakeBox(List, 3, FSlateRect(10, 20, 110, 40), WhiteBrush(), FLinearColor(1, 0.34f, 0.26f, 1));
    FSlateDrawElement::MakeLines(List, 4, {{0, 0}, {50, 10}, {20, 30}}, FLinearColor::White, true, 2.0f);
    const FSlateFontInfo Font(FName("Regular"), 14);
    FSlateDrawElement::MakeText(List, 5, FVector2D(34, 34), "Señal", Font, FLinearColor(0.93f, 0.91f, 0.87f, 1));

    ASSERT_EQ(List.GetElements().size(), 3u);
    const FSlateDrawElement& Box = List.GetElements()[0];
    EXPECT_EQ(Box.Kind, EVlDrawElementKind::Box);
    EXPECT_EQ(Box.Layer, 3);
    EXPECT_EQ(Box.Rect, FSlateRect(10, 20, 110, 40));
    EXPECT_EQ(Box.Color, FLinearColor(1, 0.34f, 0.26f, 1));
    // With no clip pushed, an element is clipped to the whole window.
    EXPECT_EQ(Box.ClipRect, FSlateRect(0, 0, 1600, 900));

    const FSlateDrawElement& Lines = List.GetElements()[1];
    EXPECT_EQ(Lines.Kind, EVlDrawElementKind::Lines);
    // The rectangle of a line is the bounding box of its points: x runs from 0 to 50 and y from 0
    // to 30, without the thickness.
    EXPECT_EQ(Lines.Rect, FSlateRect(0, 0, 50, 30));
    EXPECT_EQ(Lines.Points.size(), 3u);
    EXPECT_FLOAT_EQ(Lines.Thickness, 2.0f);

    const FSlateDrawElement& Text = List.GetElements()[2];
    EXPECT_EQ(Text.Kind, EVlDrawElementKind::Text);
    EXPECT_EQ(Text.Text, "Señal");
    // Text is given a position alone, so its rectangle must take its size from the same
    // measurement as the layout.
    const FVector2D Size = FSlateFontMeasure::Measure("Señal", Font);
    EXPECT_FLOAT_EQ(Text.Rect.Left, 34.0f);
    EXPECT_FLOAT_EQ(Text.Rect.GetWidth(), static_cast<float>(Size.X));
    EXPECT_FLOAT_EQ(Text.Rect.GetHeight(), static_cast<float>(Size.Y));
    // The search matches part of a string, here a letter that takes two bytes in UTF-8.
    EXPECT_EQ(List.FindTexts("ñ").size(), 1u);
    FSlateDrawElement::MakeText(List, 6, FVector2D(0, 0), FText::FromString("Enlace"), Font, FLinearColor::White);
    EXPECT_EQ(List.GetElements().back().Text, "Enlace");
    EXPECT_EQ(List.CountOfKind(EVlDrawElementKind::Box), 1);
    EXPECT_EQ(List.CountOfKind(EVlDrawElementKind::Text), 2);
}

TEST(WindowElementList, RoundedBoxTintsFillAndOutline)
{
    FSlateWindowElementList List;
    FSlateDrawElement::MakeBox(List, 0, FSlateRect(0, 0, 100, 50), RoundedBrush(), FLinearColor(1, 1, 1, 0.5f));
    const FSlateDrawElement& Box = List.GetElements().at(0);
    EXPECT_TRUE(Box.IsRoundedBox());
    // The tint multiplies both alphas: 0.62 x 0.5 = 0.31 for the fill and 0.18 x 0.5 = 0.09 for
    // the outline. The corner radius is untouched.
    EXPECT_FLOAT_EQ(Box.Color.A, 0.31f);
    EXPECT_FLOAT_EQ(Box.Brush.OutlineSettings.Color.A, 0.09f);
    EXPECT_FLOAT_EQ(Box.Brush.OutlineSettings.CornerRadius, 3.0f);
}

TEST(WindowElementList, NothingToDrawAddsNoElement)
{
    FSlateWindowElementList List;
    FSlateBrush None;
    None.DrawAs = ESlateBrushDrawType::NoDrawType;
    FSlateDrawElement::MakeBox(List, 0, FSlateRect(0, 0, 10, 10), None);
    FSlateDrawElement::MakeBox(List, 0, FSlateRect(5, 5, 5, 20), WhiteBrush()); // no width
    // A single point has no segment to draw.
    FSlateDrawElement::MakeLines(List, 0, {{1, 1}}, FLinearColor::White);
    FSlateDrawElement::MakeText(List, 0, FVector2D(0, 0), "", FSlateFontInfo(), FLinearColor::White);
    EXPECT_TRUE(List.GetElements().empty());
}

TEST(WindowElementList, DrawOrderIsByLayerThenByArrival)
{
    FSlateWindowElementList List;
    for (const int32_t Layer : {5, 1, 5, 0, 1})
    {
        // The list's size before the call goes into the red channel as an arrival number. Layers
        // 5, 1, 5, 0, 1 get 0 to 4, so the sort must give 3, then 1 and 4, then 0 and 2. An
        // unstable sort could swap the pairs.
        FSlateDrawElement::MakeBox(List, Layer, FSlateRect(0, 0, 1, 1), WhiteBrush(),
                                   FLinearColor(static_cast<float>(List.GetElements().size()), 0, 0, 1));
    }
    std::vector<std::pair<int32_t, float>> Order;
    for (const FSlateDrawElement* E : List.GetElementsInDrawOrder())
    {
        Order.emplace_back(E->Layer, E->Color.R);
    }
    const std::vector<std::pair<int32_t, float>> Expected{{0, 3.f}, {1, 1.f}, {1, 4.f}, {5, 0.f}, {5, 2.f}};
    EXPECT_EQ(Order, Expected);
}

TEST(WindowElementList, ClipsNestWithinEachOther)
{
    FSlateWindowElementList List(800, 600);
    List.PushClip(FSlateRect(100, 100, 400, 300));
    // The new clip is cut by the one beneath: x from max(100, 300) to min(400, 800) and y from
    // max(100, 0) to min(300, 200), which gives (300, 100, 400, 200).
    List.PushClip(FSlateRect(300, 0, 800, 200));
    FSlateDrawElement::MakeBox(List, 0, FSlateRect(0, 0, 800, 600), WhiteBrush());
    List.PopClip();
    FSlateDrawElement::MakeBox(List, 0, FSlateRect(0, 0, 800, 600), WhiteBrush());
    List.PopClip();
    List.PopClip(); // one too many does no harm
    FSlateDrawElement::MakeBox(List, 0, FSlateRect(0, 0, 800, 600), WhiteBrush());

    EXPECT_EQ(List.GetElements()[0].ClipRect, FSlateRect(300, 100, 400, 200));
    EXPECT_EQ(List.GetElements()[1].ClipRect, FSlateRect(100, 100, 400, 300));
    EXPECT_EQ(List.GetElements()[2].ClipRect, FSlateRect(0, 0, 800, 600));

    List.PushClip(FSlateRect(0, 0, 10, 10));
    // These two clips do not meet, so the result must count as empty rather than turn into an
    // inverted rectangle.
    List.PushClip(FSlateRect(50, 50, 60, 60));
    EXPECT_TRUE(List.GetClipRect().IsEmpty());

    // Two clips are still pushed here. Reset has to drop them too, or the new frame would start
    // clipped.
    List.Reset(320, 200);
    EXPECT_TRUE(List.GetElements().empty());
    EXPECT_EQ(List.GetClipRect(), FSlateRect(0, 0, 320, 200));
}

TEST(LinearColor, ConvertsThroughTheSrgbCurve)
{
    // Colour channels follow the sRGB curve, so 0.5 becomes 188. Alpha stays linear, so 0.5
    // becomes 127.5 and rounds to 128.
    EXPECT_EQ(FLinearColor(0, 0.5f, 1, 0.5f).ToFColorSRGB(), (FColor{0, 188, 255, 128}));
    // Values outside 0 to 1 are clamped. 0.0031308 is where the curve's straight part ends: times
    // 12.92 and 255 it gives about 10.3, hence 10.
    EXPECT_EQ(FLinearColor(2, -1, 0.0031308f, 1).ToFColorSRGB(), (FColor{255, 0, 10, 255}));
}
