#pragma once

// One child over a brush (a flat or rounded box) tinted by the background colour, with padding
// between the border's edge and the child.

#include "Platform/Render/SlateBrush.h"
#include "Platform/UI/SCompoundWidget.h"

class SBorder : public SCompoundWidget
{
public:
    std::string_view GetTypeName() const override { return "SBorder"; }

    // Copied; null (the default) draws no background.
    void SetBorderImage(const FSlateBrush* Brush);
    void SetBorderImage(const FSlateBrush& Brush) { SetBorderImage(&Brush); }
    void SetBorderBackgroundColor(TAttribute<FLinearColor> Color) { BackgroundColor = std::move(Color); }
    void SetPadding(const FMargin& Padding) { ChildSlot.SlotPadding = Padding; }
    void SetHAlign(EHorizontalAlignment Align) { ChildSlot.HAlignment = Align; }
    void SetVAlign(EVerticalAlignment Align) { ChildSlot.VAlignment = Align; }

    bool GetDumpColor(FLinearColor& OutColor) const override;

protected:
    int32_t OnPaint(const FGeometry& AllottedGeometry, const FSlateRect& ClipRect, FSlateWindowElementList& OutElements,
                    int32_t LayerId, bool bParentEnabled) const override;

private:
    bool bHasBrush = false;
    FSlateBrush Brush;
    TAttribute<FLinearColor> BackgroundColor{FLinearColor::White};
};
