/*
 * Lays out children in one line, down or across, from a single list of owned slots. Measuring sums
 * the slots along the box and takes the largest across it. Arranging first has PlaceSlots work out
 * the extent of each slot, then moves a cursor along the box and aligns each child inside its
 * slot. A row's height for a given width goes through PlaceSlots too, so it rests on the widths
 * the children will get. Slots whose child is missing or takes no space are skipped in measuring
 * and arranging, padding included.
 */
#include "Platform/UI/SBoxPanel.h"

#include "Platform/UI/LayoutUtils.h"

#include <algorithm>

namespace
{
// An empty slot counts as taking no space, so callers may dereference the child once this returns
// true.
bool TakesSpace(const FBoxSlot& Slot)
{
    const std::shared_ptr<SWidget>& Child = Slot.GetWidget();
    return Child && VlVisibility::TakesSpace(Child->GetVisibility());
}

// A cap of 0 or less means no cap. Callers add the padding afterwards, so the cap limits the
// child's extent alone.
float CapAlongBox(const FBoxSlot& Slot, float Size)
{
    return Slot.MaxAlongBox > 0.0f ? std::min(Size, Slot.MaxAlongBox) : Size;
}
} // namespace

FBoxSlot& SBoxPanel::AddSlot()
{
    // Slots are held by pointer, so the returned reference stays valid when the vector grows or
    // shifts; it ends when that slot is removed.
    Slots.push_back(std::make_unique<FBoxSlot>(*this));
    return *Slots.back();
}

FBoxSlot& SBoxPanel::InsertSlot(int32_t Index)
{
    // Clamped at both ends: with 3 slots, an index of -2 inserts at 0 and 9 appends at 3.
    const size_t At = std::min(static_cast<size_t>(std::max(Index, 0)), Slots.size());
    return **Slots.insert(Slots.begin() + static_cast<std::ptrdiff_t>(At), std::make_unique<FBoxSlot>(*this));
}

bool SBoxPanel::RemoveSlot(const std::shared_ptr<SWidget>& Widget)
{
    // Finds the first match only; a null Widget matches the first empty slot.
    const auto Found = std::find_if(Slots.begin(), Slots.end(),
                                    [&](const std::unique_ptr<FBoxSlot>& Slot) { return Slot->GetWidget() == Widget; });
    if (Found == Slots.end())
    {
        return false;
    }
    Slots.erase(Found);
    return true;
}

void SBoxPanel::ClearChildren()
{
    Slots.clear();
}

std::shared_ptr<SWidget> SBoxPanel::GetChildAt(int32_t Index) const
{
    // Index must lie between 0 and NumSlots() - 1. The result is null for a slot without a widget.
    return Slots[static_cast<size_t>(Index)]->GetWidget();
}

FVector2D SBoxPanel::ComputeDesiredSize() const
{
    FVector2D Size;
    for (const auto& Slot : Slots)
    {
        if (!TakesSpace(*Slot))
        {
            continue;
        }
        // A fill slot counts with its child's desired size here, since weights only mean something
        // once a length is given.
        const FVector2D Child = Slot->GetWidget()->GetDesiredSize();
        const FMargin& Padding = Slot->SlotPadding;
        if (bVertical)
        {
            Size.X = std::max(Size.X, Child.X + Padding.GetTotalWidth());
            Size.Y += CapAlongBox(*Slot, static_cast<float>(Child.Y)) + Padding.GetTotalHeight();
        }
        else
        {
            Size.X += CapAlongBox(*Slot, static_cast<float>(Child.X)) + Padding.GetTotalWidth();
            Size.Y = std::max(Size.Y, Child.Y + Padding.GetTotalHeight());
        }
    }
    return Size;
}

// Works in two passes: the first measures the auto slots and sums the weights, the second divides
// what is left among the fill slots. In a box 300 long with an auto child of 60, no padding and
// weights of 1 and 2, 240 remain and the fill slots get 80 and 160.
std::vector<SBoxPanel::FPlacedSlot> SBoxPanel::PlaceSlots(float Length, float Breadth) const
{
    std::vector<FPlacedSlot> Placed;
    Placed.reserve(Slots.size());
    float FixedLength = 0.0f;
    float TotalWeight = 0.0f;
    for (const auto& Slot : Slots)
    {
        if (!TakesSpace(*Slot))
        {
            continue;
        }
        const SWidget& Child = *Slot->GetWidget();
        const FMargin& Padding = Slot->SlotPadding;
        FPlacedSlot Entry{Slot.get(), 0.0f};
        if (bVertical)
        {
            // Padding is taken off for fill slots as well, so the weights share only the room
            // meant for children.
            FixedLength += Padding.GetTotalHeight();
            if (Slot->bAutoSize)
            {
                const float Width = VlLayout::ChildWidthInSlot(Breadth, Child, Padding, Slot->HAlignment);
                Entry.Extent = CapAlongBox(*Slot, Child.GetDesiredHeightForWidth(Width));
            }
        }
        else
        {
            FixedLength += Padding.GetTotalWidth();
            if (Slot->bAutoSize)
            {
                Entry.Extent = CapAlongBox(*Slot, static_cast<float>(Child.GetDesiredSize().X));
            }
        }
        if (Slot->bAutoSize)
        {
            FixedLength += Entry.Extent;
        }
        else
        {
            // A negative weight counts as zero, here and in the share below, so the shares never
            // add up to more than what remains.
            TotalWeight += std::max(Slot->FillWeight, 0.0f);
        }
        Placed.push_back(Entry);
    }

    // When auto slots and padding already exceed the length, fill slots get nothing rather than a
    // negative extent; the auto slots are not shrunk.
    const float Remaining = std::max(0.0f, Length - FixedLength);
    for (FPlacedSlot& Entry : Placed)
    {
        if (Entry.Slot->bAutoSize)
        {
            continue;
        }
        const float Share = TotalWeight > 0.0f ? Remaining * std::max(Entry.Slot->FillWeight, 0.0f) / TotalWeight : 0.0f;
        // What a cap cuts off is not handed to the other fill slots: of 240 shared by two equal
        // weights, a cap of 50 on one still leaves the other at 120.
        Entry.Extent = CapAlongBox(*Entry.Slot, Share);
    }
    return Placed;
}

float SBoxPanel::ComputeDesiredHeightForWidth(float Width) const
{
    float Height = 0.0f;
    if (bVertical)
    {
        for (const auto& Slot : Slots)
        {
            if (!TakesSpace(*Slot))
            {
                continue;
            }
            const SWidget& Child = *Slot->GetWidget();
            const float ChildWidth = VlLayout::ChildWidthInSlot(Width, Child, Slot->SlotPadding, Slot->HAlignment);
            Height += CapAlongBox(*Slot, Child.GetDesiredHeightForWidth(ChildWidth)) + Slot->SlotPadding.GetTotalHeight();
        }
        return Height;
    }
    // A row is as tall as its tallest child at the width that child gets.
    for (const FPlacedSlot& Entry : PlaceSlots(Width, 0.0f))
    {
        const SWidget& Child = *Entry.Slot->GetWidget();
        const FMargin& Padding = Entry.Slot->SlotPadding;
        // The extent already leaves out the padding, so zero padding is passed, and only the
        // resulting size is used, not the offset.
        const float ChildWidth = VlLayout::AlignAxis(Entry.Extent, static_cast<float>(Child.GetDesiredSize().X), 0.0f,
                                                     0.0f, Entry.Slot->HAlignment == HAlign_Fill, 0.0f)
                                     .Size;
        Height = std::max(Height, Child.GetDesiredHeightForWidth(ChildWidth) + Padding.GetTotalHeight());
    }
    return Height;
}

void SBoxPanel::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& OutChildren) const
{
    const float Width = static_cast<float>(AllottedGeometry.GetLocalSize().X);
    const float Height = static_cast<float>(AllottedGeometry.GetLocalSize().Y);
    float Cursor = 0.0f;
    for (const FPlacedSlot& Entry : PlaceSlots(bVertical ? Height : Width, bVertical ? Width : Height))
    {
        const FBoxSlot& Slot = *Entry.Slot;
        const std::shared_ptr<SWidget>& Child = Slot.GetWidget();
        const FMargin& Padding = Slot.SlotPadding;
        if (bVertical)
        {
            // The width is settled first, because the height to align depends on it.
            const VlLayout::FAxisPlacement X =
                VlLayout::AlignHorizontal(Width, static_cast<float>(Child->GetDesiredSize().X), Padding, Slot.HAlignment);
            // Within the slot's own extent, with the padding around it.
            const VlLayout::FAxisPlacement Y = VlLayout::AlignVertical(
                Entry.Extent + Padding.GetTotalHeight(), Child->GetDesiredHeightForWidth(X.Size), Padding, Slot.VAlignment);
            OutChildren.AddWidget(Child, AllottedGeometry.MakeChild({X.Offset, Cursor + Y.Offset}, {X.Size, Y.Size}));
            // Advances by the slot's extent and not the child's size, so a child aligned smaller
            // than its slot does not pull the next one up.
            Cursor += Entry.Extent + Padding.GetTotalHeight();
        }
        else
        {
            // The alignment takes an extent that includes the padding, so the padding is added
            // back here.
            const VlLayout::FAxisPlacement X = VlLayout::AlignHorizontal(
                Entry.Extent + Padding.GetTotalWidth(), static_cast<float>(Child->GetDesiredSize().X), Padding, Slot.HAlignment);
            const VlLayout::FAxisPlacement Y =
                VlLayout::AlignVertical(Height, Child->GetDesiredHeightForWidth(X.Size), Padding, Slot.VAlignment);
            OutChildren.AddWidget(Child, AllottedGeometry.MakeChild({Cursor + X.Offset, Y.Offset}, {X.Size, Y.Size}));
            Cursor += Entry.Extent + Padding.GetTotalWidth();
        }
    }
}

int32_t SBoxPanel::OnPaint(const FGeometry& AllottedGeometry, const FSlateRect& ClipRect,
                           FSlateWindowElementList& OutElements, int32_t LayerId, bool bParentEnabled) const
{
    FArrangedChildren Children;
    ArrangeChildren(AllottedGeometry, Children);
    return PaintArrangedChildren(Children, ClipRect, OutElements, LayerId, bParentEnabled);
}
