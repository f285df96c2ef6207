#pragma once

// A widget built from one child slot (ChildSlot): its size is the child's plus the slot padding,
// and it paints the child. Derived widgets usually fill ChildSlot in their construction and
// rebuild it when what they show changes.

#include "Platform/UI/SWidget.h"
#include "Platform/UI/SlotBase.h"

class SCompoundWidget : public SWidget
{
public:
    SCompoundWidget() : ChildSlot(*this) {}

    std::string_view GetTypeName() const override { return "SCompoundWidget"; }

    void SetContent(std::shared_ptr<SWidget> Content) { ChildSlot.AttachWidget(std::move(Content)); }
    const std::shared_ptr<SWidget>& GetContent() const { return ChildSlot.GetWidget(); }

    int32_t NumChildren() const override { return ChildSlot.GetWidget() ? 1 : 0; }
    std::shared_ptr<SWidget> GetChildAt(int32_t Index) const override;

protected:
    FVector2D ComputeDesiredSize() const override;
    float ComputeDesiredHeightForWidth(float Width) const override;
    void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& OutChildren) const override;
    int32_t OnPaint(const FGeometry& AllottedGeometry, const FSlateRect& ClipRect, FSlateWindowElementList& OutElements,
                    int32_t LayerId, bool bParentEnabled) const override;

    // The padding the child is placed with; derived widgets may add their own (a button's state).
    virtual FMargin GetChildPadding() const { return ChildSlot.SlotPadding; }
    bool HasVisibleChild() const;

    FSimpleSlot ChildSlot;
};
