#include "Platform/UI/LayoutUtils.h"

#include "Platform/UI/SWidget.h"

#include <algorithm>

namespace
{
float AlignmentFraction(EHorizontalAlignment Align)
{
    switch (Align)
    {
    case HAlign_Center: return 0.5f;
    case HAlign_Right: return 1.0f;
    default: return 0.0f;
    }
}

float AlignmentFraction(EVerticalAlignment Align)
{
    switch (Align)
    {
    case VAlign_Center: return 0.5f;
    case VAlign_Bottom: return 1.0f;
    default: return 0.0f;
    }
}
} // namespace

VlLayout::FAxisPlacement VlLayout::AlignAxis(float Allotted, float Desired, float PaddingStart, float PaddingEnd,
                                             bool bFill, float Where)
{
    const float Available = std::max(0.0f, Allotted - PaddingStart - PaddingEnd);
    const float Size = bFill ? Available : std::clamp(Desired, 0.0f, Available);
    return {PaddingStart + (Available - Size) * Where, Size};
}

VlLayout::FAxisPlacement VlLayout::AlignHorizontal(float Allotted, float Desired, const FMargin& Padding,
                                                   EHorizontalAlignment Align)
{
    return AlignAxis(Allotted, Desired, Padding.Left, Padding.Right, Align == HAlign_Fill, AlignmentFraction(Align));
}

VlLayout::FAxisPlacement VlLayout::AlignVertical(float Allotted, float Desired, const FMargin& Padding,
                                                 EVerticalAlignment Align)
{
    return AlignAxis(Allotted, Desired, Padding.Top, Padding.Bottom, Align == VAlign_Fill, AlignmentFraction(Align));
}

float VlLayout::ChildWidthInSlot(float AllottedWidth, const SWidget& Child, const FMargin& Padding,
                                 EHorizontalAlignment Align)
{
    return AlignHorizontal(AllottedWidth, static_cast<float>(Child.GetDesiredSize().X), Padding, Align).Size;
}

float VlLayout::SlotHeightForWidth(float AllottedWidth, const SWidget& Child, const FMargin& Padding,
                                   EHorizontalAlignment Align)
{
    return Child.GetDesiredHeightForWidth(ChildWidthInSlot(AllottedWidth, Child, Padding, Align)) +
           Padding.GetTotalHeight();
}

FGeometry VlLayout::ArrangeInSlot(const FGeometry& Allotted, const SWidget& Child, const FMargin& Padding,
                                  EHorizontalAlignment HAlign, EVerticalAlignment VAlign)
{
    const FVector2D& Size = Allotted.GetLocalSize();
    const FAxisPlacement X =
        AlignHorizontal(static_cast<float>(Size.X), static_cast<float>(Child.GetDesiredSize().X), Padding, HAlign);
    const FAxisPlacement Y =
        AlignVertical(static_cast<float>(Size.Y), Child.GetDesiredHeightForWidth(X.Size), Padding, VAlign);
    return Allotted.MakeChild({X.Offset, Y.Offset}, {X.Size, Y.Size});
}
