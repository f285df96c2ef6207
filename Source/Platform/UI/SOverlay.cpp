#include "Platform/UI/SOverlay.h"

#include "Platform/UI/LayoutUtils.h"

#include <algorithm>

SOverlay::FOverlaySlot& SOverlay::AddSlot(int32_t ZOrder)
{
    const auto Position = std::upper_bound(Slots.begin(), Slots.end(), ZOrder,
                                           [](int32_t Z, const std::unique_ptr<FOverlaySlot>& Slot) { return Z < Slot->ZOrder; });
    auto Inserted = Slots.insert(Position, std::make_unique<FOverlaySlot>(*this));
    (*Inserted)->ZOrder = ZOrder;
    return **Inserted;
}

bool SOverlay::RemoveSlot(const std::shared_ptr<SWidget>& Widget)
{
    const auto Found = std::find_if(Slots.begin(), Slots.end(),
                                    [&](const std::unique_ptr<FOverlaySlot>& Slot) { return Slot->GetWidget() == Widget; });
    if (Found == Slots.end())
    {
        return false;
    }
    Slots.erase(Found);
    return true;
}

void SOverlay::ClearChildren()
{
    Slots.clear();
}

std::shared_ptr<SWidget> SOverlay::GetChildAt(int32_t Index) const
{
    return Slots[static_cast<size_t>(Index)]->GetWidget();
}

FVector2D SOverlay::ComputeDesiredSize() const
{
    FVector2D Size;
    for (const auto& Slot : Slots)
    {
        const std::shared_ptr<SWidget>& Child = Slot->GetWidget();
        if (!Child || !VlVisibility::TakesSpace(Child->GetVisibility()))
        {
            continue;
        }
        const FVector2D ChildSize = Child->GetDesiredSize() + Slot->SlotPadding.GetDesiredSize();
        Size.X = std::max(Size.X, ChildSize.X);
        Size.Y = std::max(Size.Y, ChildSize.Y);
    }
    return Size;
}

float SOverlay::ComputeDesiredHeightForWidth(float Width) const
{
    float Height = 0.0f;
    for (const auto& Slot : Slots)
    {
        const std::shared_ptr<SWidget>& Child = Slot->GetWidget();
        if (!Child || !VlVisibility::TakesSpace(Child->GetVisibility()))
        {
            continue;
        }
        Height = std::max(Height, VlLayout::SlotHeightForWidth(Width, *Child, Slot->SlotPadding, Slot->HAlignment));
    }
    return Height;
}

void SOverlay::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& OutChildren) const
{
    for (const auto& Slot : Slots)
    {
        const std::shared_ptr<SWidget>& Child = Slot->GetWidget();
        if (!Child || !VlVisibility::TakesSpace(Child->GetVisibility()))
        {
            continue;
        }
        OutChildren.AddWidget(Child, VlLayout::ArrangeInSlot(AllottedGeometry, *Child, Slot->SlotPadding,
                                                             Slot->HAlignment, Slot->VAlignment));
    }
}

int32_t SOverlay::OnPaint(const FGeometry& AllottedGeometry, const FSlateRect& ClipRect,
                          FSlateWindowElementList& OutElements, int32_t LayerId, bool bParentEnabled) const
{
    FArrangedChildren Children;
    ArrangeChildren(AllottedGeometry, Children);
    int32_t MaxLayer = LayerId;
    int32_t NextLayer = LayerId;
    for (const FArrangedWidget& Arranged : Children.GetWidgets())
    {
        // Each slot starts above everything the slots below it drew.
        MaxLayer = std::max(MaxLayer, Arranged.Widget->Paint(Arranged.Geometry, ClipRect, OutElements, NextLayer, bParentEnabled));
        NextLayer = MaxLayer + 1;
    }
    return MaxLayer;
}
