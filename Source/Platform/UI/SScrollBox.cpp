#include "Platform/UI/SScrollBox.h"

#include "Platform/Core/StringUtil.h"
#include "Platform/Render/WindowElementList.h"
#include "Platform/UI/LayoutUtils.h"

#include <algorithm>

namespace
{
constexpr float ScrollBarThickness = 3.0f;
constexpr float ScrollBarMinLength = 16.0f;
const FSlateBrush ScrollBarBrush{};
constexpr FLinearColor ScrollBarColor{1.0f, 1.0f, 1.0f, 0.25f};
} // namespace

SScrollBox::FScrollSlot& SScrollBox::AddSlot()
{
    Slots.push_back(std::make_unique<FScrollSlot>(*this));
    return *Slots.back();
}

void SScrollBox::ClearChildren()
{
    Slots.clear();
}

std::shared_ptr<SWidget> SScrollBox::GetChildAt(int32_t Index) const
{
    return Slots[static_cast<size_t>(Index)]->GetWidget();
}

void SScrollBox::SetScrollOffset(float Offset)
{
    ScrollOffset = std::max(0.0f, Offset);
    if (bHasLayout)
    {
        ScrollOffset = std::min(ScrollOffset, GetScrollOffsetOfEnd());
    }
}

float SScrollBox::GetScrollOffsetOfEnd() const
{
    return std::max(0.0f, LastContentHeight - LastViewHeight);
}

void SScrollBox::UpdateRange(float ContentHeight, float ViewHeight) const
{
    LastContentHeight = ContentHeight;
    LastViewHeight = ViewHeight;
    bHasLayout = true;
    ScrollOffset = std::clamp(ScrollOffset, 0.0f, GetScrollOffsetOfEnd());
}

FVector2D SScrollBox::ComputeDesiredSize() const
{
    FVector2D Size;
    for (const auto& Slot : Slots)
    {
        const std::shared_ptr<SWidget>& Child = Slot->GetWidget();
        if (!Child || !VlVisibility::TakesSpace(Child->GetVisibility()))
        {
            continue;
        }
        Size.X = std::max(Size.X, Child->GetDesiredSize().X + Slot->SlotPadding.GetTotalWidth());
        Size.Y += Child->GetDesiredSize().Y + Slot->SlotPadding.GetTotalHeight();
    }
    return Size;
}

float SScrollBox::ComputeDesiredHeightForWidth(float Width) const
{
    float Height = 0.0f;
    for (const auto& Slot : Slots)
    {
        const std::shared_ptr<SWidget>& Child = Slot->GetWidget();
        if (!Child || !VlVisibility::TakesSpace(Child->GetVisibility()))
        {
            continue;
        }
        Height += VlLayout::SlotHeightForWidth(Width, *Child, Slot->SlotPadding, Slot->HAlignment);
    }
    return Height;
}

void SScrollBox::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& OutChildren) const
{
    const float Width = static_cast<float>(AllottedGeometry.GetLocalSize().X);
    UpdateRange(ComputeDesiredHeightForWidth(Width), static_cast<float>(AllottedGeometry.GetLocalSize().Y));
    float Cursor = -ScrollOffset;
    for (const auto& Slot : Slots)
    {
        const std::shared_ptr<SWidget>& Child = Slot->GetWidget();
        if (!Child || !VlVisibility::TakesSpace(Child->GetVisibility()))
        {
            continue;
        }
        const FMargin& Padding = Slot->SlotPadding;
        const VlLayout::FAxisPlacement X =
            VlLayout::AlignHorizontal(Width, static_cast<float>(Child->GetDesiredSize().X), Padding, Slot->HAlignment);
        const float Height = Child->GetDesiredHeightForWidth(X.Size);
        OutChildren.AddWidget(Child, AllottedGeometry.MakeChild({X.Offset, Cursor + Padding.Top}, {X.Size, Height}));
        Cursor += Height + Padding.GetTotalHeight();
    }
}

FReply SScrollBox::OnMouseWheel(const FGeometry&, const FPointerEvent& MouseEvent)
{
    const float Before = ScrollOffset;
    SetScrollOffset(ScrollOffset - MouseEvent.GetWheelDelta() * WheelScrollAmount);
    return ScrollOffset != Before ? FReply::Handled() : FReply::Unhandled();
}

std::string SScrollBox::GetDumpText() const
{
    return VlString::Printf("offset=%.1f/%.1f", ScrollOffset, GetScrollOffsetOfEnd());
}

int32_t SScrollBox::OnPaint(const FGeometry& AllottedGeometry, const FSlateRect& ClipRect,
                            FSlateWindowElementList& OutElements, int32_t LayerId, bool bParentEnabled) const
{
    FArrangedChildren Children;
    ArrangeChildren(AllottedGeometry, Children);
    const FSlateRect Clip = AllottedGeometry.GetRenderRect().IntersectionWith(ClipRect);
    OutElements.PushClip(Clip);
    int32_t MaxLayer = PaintArrangedChildren(Children, Clip, OutElements, LayerId, bParentEnabled);
    const float End = GetScrollOffsetOfEnd();
    if (bShowScrollBar && End > 0.0f)
    {
        const FVector2D& Size = AllottedGeometry.GetLocalSize();
        const float ViewHeight = static_cast<float>(Size.Y);
        const float BarLength = std::max(ScrollBarMinLength, ViewHeight * ViewHeight / LastContentHeight);
        const float BarTop = (ViewHeight - BarLength) * ScrollOffset / End;
        ++MaxLayer;
        FSlateDrawElement::MakeBox(OutElements, MaxLayer,
                                   AllottedGeometry.ToPaintRect({Size.X - ScrollBarThickness, BarTop},
                                                                {ScrollBarThickness, BarLength}),
                                   ScrollBarBrush, ScrollBarColor);
    }
    OutElements.PopClip();
    return MaxLayer;
}
