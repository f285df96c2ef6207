#include "Platform/Render/DrawElement.h"

#include "Platform/Fonts/FontMeasure.h"
#include "Platform/Render/WindowElementList.h"

#include <algorithm>

namespace
{
FLinearColor Multiply(const FLinearColor& A, const FLinearColor& B)
{
    return {A.R * B.R, A.G * B.G, A.B * B.B, A.A * B.A};
}
} // namespace

void FSlateDrawElement::MakeBox(FSlateWindowElementList& List, int32_t Layer, const FSlateRect& Box,
                                const FSlateBrush& Brush, const FLinearColor& Tint)
{
    if (Brush.DrawAs == ESlateBrushDrawType::NoDrawType || Box.IsEmpty())
    {
        return;
    }
    FSlateDrawElement Element;
    Element.Kind = EVlDrawElementKind::Box;
    Element.Layer = Layer;
    Element.Rect = Box;
    Element.Brush = Brush;
    Element.Brush.OutlineSettings.Color = Multiply(Brush.OutlineSettings.Color, Tint);
    Element.Color = Multiply(Brush.TintColor, Tint);
    List.Add(std::move(Element));
}

void FSlateDrawElement::MakeLines(FSlateWindowElementList& List, int32_t Layer, std::vector<FVector2D> Points,
                                  const FLinearColor& Tint, bool bAntialias, float Thickness)
{
    if (Points.size() < 2)
    {
        return;
    }
    FSlateDrawElement Element;
    Element.Kind = EVlDrawElementKind::Lines;
    Element.Layer = Layer;
    double MinX = Points[0].X, MinY = Points[0].Y, MaxX = Points[0].X, MaxY = Points[0].Y;
    for (const FVector2D& P : Points)
    {
        MinX = std::min(MinX, P.X);
        MinY = std::min(MinY, P.Y);
        MaxX = std::max(MaxX, P.X);
        MaxY = std::max(MaxY, P.Y);
    }
    Element.Rect = FSlateRect(static_cast<float>(MinX), static_cast<float>(MinY), static_cast<float>(MaxX),
                              static_cast<float>(MaxY));
    Element.Color = Tint;
    Element.Points = std::move(Points);
    Element.Thickness = Thickness;
    Element.bAntialias = bAntialias;
    List.Add(std::move(Element));
}

void FSlateDrawElement::MakeText(FSlateWindowElementList& List, int32_t Layer, const FVector2D& Position,
                                 std::string Text, const FSlateFontInfo& Font, const FLinearColor& Tint)
{
    if (Text.empty())
    {
        return;
    }
    const FVector2D Size = FSlateFontMeasure::Measure(Text, Font);
    FSlateDrawElement Element;
    Element.Kind = EVlDrawElementKind::Text;
    Element.Layer = Layer;
    Element.Rect = FSlateRect::FromPointAndExtent(static_cast<float>(Position.X), static_cast<float>(Position.Y),
                                                  static_cast<float>(Size.X), static_cast<float>(Size.Y));
    Element.Color = Tint;
    Element.Text = std::move(Text);
    Element.Font = Font;
    List.Add(std::move(Element));
}
