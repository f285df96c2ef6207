/*
 * Replaces the child's measured size with fixed or minimum sizes, reading the overrides afresh at
 * each measurement and falling back to the compound widget's own measuring for an axis left free.
 */
#include "Platform/UI/SBox.h"

#include "Platform/UI/LayoutUtils.h"

#include <algorithm>

FVector2D SBox::ComputeDesiredSize() const
{
    const float FixedWidth = WidthOverride.Get();
    const float FixedHeight = HeightOverride.Get();
    FVector2D Size = SCompoundWidget::ComputeDesiredSize();
    if (FixedWidth > 0.0f)
    {
        Size.X = FixedWidth;
    }
    if (FixedHeight > 0.0f)
    {
        Size.Y = FixedHeight;
    }
    else if (FixedWidth > 0.0f && HasVisibleChild())
    {
        // Known width: wrapped content gets its true height now.
        Size.Y = VlLayout::SlotHeightForWidth(FixedWidth, *ChildSlot.GetWidget(), ChildSlot.SlotPadding,
                                              ChildSlot.HAlignment);
    }
    // Minimums come last, so they also win over a fixed size: a width override of 50 with a
    // minimum of 80 gives 80.
    Size.X = std::max(Size.X, static_cast<double>(MinDesiredWidth.Get()));
    Size.Y = std::max(Size.Y, static_cast<double>(MinDesiredHeight.Get()));
    return Size;
}

float SBox::ComputeDesiredHeightForWidth(float Width) const
{
    const float FixedHeight = HeightOverride.Get();
    if (FixedHeight > 0.0f)
    {
        return FixedHeight;
    }
    return std::max(SCompoundWidget::ComputeDesiredHeightForWidth(Width), MinDesiredHeight.Get());
}

bool SBox::ComputeDependsOnWidth() const
{
    // A fixed height settles the answer by itself, so the child's wrapping no longer matters.
    return HeightOverride.Get() <= 0.0f && SCompoundWidget::ComputeDependsOnWidth();
}
