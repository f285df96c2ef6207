/*
 * Paints a tinted box behind a single child and leaves measuring, arranging and painting that
 * child to the base class; whether a brush was set decides both if the box is drawn and if a dump
 * colour is reported.
 */
#include "Platform/UI/SBorder.h"

#include "Platform/Render/WindowElementList.h"

void SBorder::SetBorderImage(const FSlateBrush* InBrush)
{
    bHasBrush = InBrush != nullptr;
    Brush = InBrush ? *InBrush : FSlateBrush();
}

bool SBorder::GetDumpColor(FLinearColor& OutColor) const
{
    if (!bHasBrush)
    {
        return false;
    }
    const FLinearColor Tint = BackgroundColor.Get();
    OutColor = {Brush.TintColor.R * Tint.R, Brush.TintColor.G * Tint.G, Brush.TintColor.B * Tint.B,
                Brush.TintColor.A * Tint.A};
    return true;
}

int32_t SBorder::OnPaint(const FGeometry& AllottedGeometry, const FSlateRect& ClipRect,
                         FSlateWindowElementList& OutElements, int32_t LayerId, bool bParentEnabled) const
{
    if (bHasBrush)
    {
        FSlateDrawElement::MakeBox(OutElements, LayerId, AllottedGeometry.GetRenderRect(), Brush, BackgroundColor.Get());
    }
    // The child goes one layer above the background, even when no brush is drawn.
    return SCompoundWidget::OnPaint(AllottedGeometry, ClipRect, OutElements, LayerId + 1, bParentEnabled);
}
