#pragma once

// A vertical list of children seen through a window of the scroll box's own height: children are
// stacked top to bottom at the box's width (auto-sized, so wrapped text gets its full height) and
// drawn and hit only inside the box. The offset is the distance scrolled from the top, kept within
// 0 .. content height − box height; the mouse wheel scrolls it, and a wheel that cannot scroll
// further is left to the widgets behind.
//
// The range is known only once the box has been laid out; before that an offset is kept only
// non-negative, and every layout clamps it again (content that shrinks pulls the offset back).

#include "Platform/UI/SWidget.h"
#include "Platform/UI/SlotBase.h"

#include <vector>

class SScrollBox : public SWidget
{
public:
    class FScrollSlot : public TSlotBase<FScrollSlot>
    {
    public:
        using TSlotBase::TSlotBase;
    };

    std::string_view GetTypeName() const override { return "SScrollBox"; }

    FScrollSlot& AddSlot();
    void ClearChildren();
    int32_t NumSlots() const { return static_cast<int32_t>(Slots.size()); }

    float GetScrollOffset() const { return ScrollOffset; }
    void SetScrollOffset(float Offset);
    // The largest offset of the last layout; 0 when everything fits.
    float GetScrollOffsetOfEnd() const;
    // The height of the window onto the children at the last layout; 0 before one.
    float GetViewHeight() const { return LastViewHeight; }
    void ScrollToStart() { SetScrollOffset(0.0f); }
    void ScrollToEnd() { SetScrollOffset(GetScrollOffsetOfEnd()); }
    // Pixels one wheel notch scrolls.
    void SetWheelScrollAmount(float Pixels) { WheelScrollAmount = Pixels; }
    // The thin bar on the right edge that shows where the view is; on by default.
    void SetScrollBarVisible(bool bVisible) { bShowScrollBar = bVisible; }

    int32_t NumChildren() const override { return NumSlots(); }
    std::shared_ptr<SWidget> GetChildAt(int32_t Index) const override;
    bool ClipsChildren() const override { return true; }

    FReply OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;

    std::string GetDumpText() const override;

protected:
    FVector2D ComputeDesiredSize() const override;
    float ComputeDesiredHeightForWidth(float Width) const override;
    void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& OutChildren) const override;
    int32_t OnPaint(const FGeometry& AllottedGeometry, const FSlateRect& ClipRect, FSlateWindowElementList& OutElements,
                    int32_t LayerId, bool bParentEnabled) const override;

private:
    // Records the range of this layout and clamps the offset to it.
    void UpdateRange(float ContentHeight, float ViewHeight) const;

    std::vector<std::unique_ptr<FScrollSlot>> Slots;
    mutable float ScrollOffset = 0.0f;
    mutable float LastContentHeight = 0.0f;
    mutable float LastViewHeight = 0.0f;
    mutable bool bHasLayout = false;
    float WheelScrollAmount = 48.0f;
    bool bShowScrollBar = true;
};
