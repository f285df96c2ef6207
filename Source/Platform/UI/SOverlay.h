#pragma once

// Children stacked on top of each other, each aligned and padded in the whole area. Slots paint
// in z-order (lower first; equal z-orders in the order added), each above everything before it.

#include "Platform/UI/SWidget.h"
#include "Platform/UI/SlotBase.h"

#include <vector>

class SOverlay : public SWidget
{
public:
    class FOverlaySlot : public TSlotBase<FOverlaySlot>
    {
    public:
        using TSlotBase::TSlotBase;
        int32_t ZOrder = 0;
    };

    // Only lays out: its empty parts are never hit, so a click there reaches what lies behind.
    SOverlay() { SetVisibility(EVisibility::SelfHitTestInvisible); }

    std::string_view GetTypeName() const override { return "SOverlay"; }

    // A slot above all slots of the same or lower z-order.
    FOverlaySlot& AddSlot(int32_t ZOrder = 0);
    // Removes the slot holding Widget; false when none does.
    bool RemoveSlot(const std::shared_ptr<SWidget>& Widget);
    void ClearChildren();
    int32_t NumSlots() const { return static_cast<int32_t>(Slots.size()); }
    FOverlaySlot& GetSlot(int32_t Index) { return *Slots[static_cast<size_t>(Index)]; }

    int32_t NumChildren() const override { return NumSlots(); }
    std::shared_ptr<SWidget> GetChildAt(int32_t Index) const override;

protected:
    FVector2D ComputeDesiredSize() const override;
    float ComputeDesiredHeightForWidth(float Width) const override;
    void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& OutChildren) const override;
    int32_t OnPaint(const FGeometry& AllottedGeometry, const FSlateRect& ClipRect, FSlateWindowElementList& OutElements,
                    int32_t LayerId, bool bParentEnabled) const override;

private:
    std::vector<std::unique_ptr<FOverlaySlot>> Slots;
};
