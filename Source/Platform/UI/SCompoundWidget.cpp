/*
 * Measures, arranges and paints one child under a shared rule: the padding comes from
 * GetChildPadding(), and the child counts only while it takes up space. Because measuring and
 * arranging both ask that virtual method, a derived widget that changes its padding affects size
 * and placement together. Painting arranges afresh and then paints what was arranged.
 */
#include "Platform/UI/SCompoundWidget.h"

#include "Platform/UI/LayoutUtils.h"

std::shared_ptr<SWidget> SCompoundWidget::GetChildAt(int32_t Index) const
{
    // An index other than 0 gives null, and so does 0 while the slot is empty.
    return Index == 0 ? ChildSlot.GetWidget() : nullptr;
}

bool SCompoundWidget::HasVisibleChild() const
{
    const std::shared_ptr<SWidget>& Child = ChildSlot.GetWidget();
    return Child && VlVisibility::TakesSpace(Child->GetVisibility());
}

FVector2D SCompoundWidget::ComputeDesiredSize() const
{
    const FMargin Padding = GetChildPadding();
    if (!HasVisibleChild())
    {
        // With no child to show, the padding alone still takes up room.
        return Padding.GetDesiredSize();
    }
    return ChildSlot.GetWidget()->GetDesiredSize() + Padding.GetDesiredSize();
}

float SCompoundWidget::ComputeDesiredHeightForWidth(float Width) const
{
    const FMargin Padding = GetChildPadding();
    if (!HasVisibleChild())
    {
        return Padding.GetTotalHeight();
    }
    return VlLayout::SlotHeightForWidth(Width, *ChildSlot.GetWidget(), Padding, ChildSlot.HAlignment);
}

void SCompoundWidget::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& OutChildren) const
{
    if (!HasVisibleChild())
    {
        return;
    }
    const std::shared_ptr<SWidget>& Child = ChildSlot.GetWidget();
    OutChildren.AddWidget(Child, VlLayout::ArrangeInSlot(AllottedGeometry, *Child, GetChildPadding(),
                                                         ChildSlot.HAlignment, ChildSlot.VAlignment));
}

int32_t SCompoundWidget::OnPaint(const FGeometry& AllottedGeometry, const FSlateRect& ClipRect,
                                 FSlateWindowElementList& OutElements, int32_t LayerId, bool bParentEnabled) const
{
    FArrangedChildren Children;
    ArrangeChildren(AllottedGeometry, Children);
    return PaintArrangedChildren(Children, ClipRect, OutElements, LayerId, bParentEnabled);
}
