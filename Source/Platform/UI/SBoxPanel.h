#pragma once

// The row and column panels (SHorizontalBox, SVerticalBox): children side by side along the box. Each slot is either sized to its
// child (Auto) or shares what the auto slots leave in proportion to its fill weight (Fill, the
// default with weight 1); either may be capped with a maximum size along the box. Across the box
// each child is aligned in the full breadth.
//
// In a column, an auto slot's height is the child's height at the width it gets, so wrapped text
// takes the lines it really needs.

#include "Platform/UI/SWidget.h"
#include "Platform/UI/SlotBase.h"

#include <vector>

class FBoxSlot : public TSlotBase<FBoxSlot>
{
public:
    using TSlotBase::TSlotBase;

    FBoxSlot& AutoHeight() { return Auto(); }
    FBoxSlot& AutoWidth() { return Auto(); }
    FBoxSlot& FillHeight(float Weight) { return Fill(Weight); }
    FBoxSlot& FillWidth(float Weight) { return Fill(Weight); }
    // Caps the slot along the box; 0 leaves it uncapped.
    FBoxSlot& MaxHeight(float Max) { return MaxSize(Max); }
    FBoxSlot& MaxWidth(float Max) { return MaxSize(Max); }

    bool bAutoSize = false;
    float FillWeight = 1.0f;
    float MaxAlongBox = 0.0f;

private:
    FBoxSlot& Auto()
    {
        bAutoSize = true;
        return *this;
    }
    FBoxSlot& Fill(float Weight)
    {
        bAutoSize = false;
        FillWeight = Weight;
        return *this;
    }
    FBoxSlot& MaxSize(float Max)
    {
        MaxAlongBox = Max;
        return *this;
    }
};

class SBoxPanel : public SWidget
{
public:
    using FSlot = FBoxSlot;

    FBoxSlot& AddSlot();
    // Slot at Index (clamped to the end).
    FBoxSlot& InsertSlot(int32_t Index);
    bool RemoveSlot(const std::shared_ptr<SWidget>& Widget);
    void ClearChildren();
    int32_t NumSlots() const { return static_cast<int32_t>(Slots.size()); }
    FBoxSlot& GetSlot(int32_t Index) { return *Slots[static_cast<size_t>(Index)]; }

    int32_t NumChildren() const override { return NumSlots(); }
    std::shared_ptr<SWidget> GetChildAt(int32_t Index) const override;

protected:
    // Only lays out: its empty parts are never hit, so a click there reaches what lies behind.
    explicit SBoxPanel(bool bInVertical) : bVertical(bInVertical) { SetVisibility(EVisibility::SelfHitTestInvisible); }

    FVector2D ComputeDesiredSize() const override;
    float ComputeDesiredHeightForWidth(float Width) const override;
    void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& OutChildren) const override;
    int32_t OnPaint(const FGeometry& AllottedGeometry, const FSlateRect& ClipRect, FSlateWindowElementList& OutElements,
                    int32_t LayerId, bool bParentEnabled) const override;

private:
    struct FPlacedSlot
    {
        const FBoxSlot* Slot = nullptr;
        // The slot's extent along the box, padding excluded.
        float Extent = 0.0f;
    };

    // The slots that take space, with their extents along a box Length long (Breadth across).
    std::vector<FPlacedSlot> PlaceSlots(float Length, float Breadth) const;

    bool bVertical;
    std::vector<std::unique_ptr<FBoxSlot>> Slots;
};
