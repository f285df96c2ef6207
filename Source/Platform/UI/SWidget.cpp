#include "Platform/UI/SWidget.h"

#include "Platform/UI/SlateApplication.h"

bool SWidget::IsEnabledInHierarchy() const
{
    for (const SWidget* Widget = this; Widget != nullptr; Widget = Widget->Parent)
    {
        if (!Widget->IsEnabled())
        {
            return false;
        }
    }
    return true;
}

std::shared_ptr<SWidget> SWidget::GetChildAt(int32_t /*Index*/) const
{
    return nullptr;
}

void SWidget::SlatePrepass()
{
    CachedHeightWidth = -1.0f;
    if (!VlVisibility::TakesSpace(GetVisibility()))
    {
        // A collapsed subtree is not laid out; its sizes are computed when it shows again.
        DesiredSize = FVector2D::ZeroVector;
        bDependsOnWidth = false;
        return;
    }
    const int32_t Count = NumChildren();
    for (int32_t Index = 0; Index < Count; ++Index)
    {
        if (const std::shared_ptr<SWidget> Child = GetChildAt(Index))
        {
            Child->SlatePrepass();
        }
    }
    DesiredSize = ComputeDesiredSize();
    bDependsOnWidth = ComputeDependsOnWidth();
}

float SWidget::GetDesiredHeightForWidth(float Width) const
{
    if (!bDependsOnWidth)
    {
        return static_cast<float>(DesiredSize.Y);
    }
    if (CachedHeightWidth != Width)
    {
        CachedHeight = ComputeDesiredHeightForWidth(Width);
        CachedHeightWidth = Width;
    }
    return CachedHeight;
}

float SWidget::ComputeDesiredHeightForWidth(float /*Width*/) const
{
    return static_cast<float>(DesiredSize.Y);
}

bool SWidget::ComputeDependsOnWidth() const
{
    const int32_t Count = NumChildren();
    for (int32_t Index = 0; Index < Count; ++Index)
    {
        const std::shared_ptr<SWidget> Child = GetChildAt(Index);
        if (Child && Child->DependsOnWidth())
        {
            return true;
        }
    }
    return false;
}

void SWidget::ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& OutChildren) const
{
    OnArrangeChildren(AllottedGeometry, OutChildren);
}

void SWidget::OnArrangeChildren(const FGeometry& /*AllottedGeometry*/, FArrangedChildren& /*OutChildren*/) const {}

int32_t SWidget::Paint(const FGeometry& AllottedGeometry, const FSlateRect& ClipRect,
                       FSlateWindowElementList& OutElements, int32_t LayerId, bool bParentEnabled) const
{
    CachedGeometry = AllottedGeometry;
    if (!VlVisibility::IsPainted(GetVisibility()))
    {
        return LayerId;
    }
    const FSlateRect Bounds = AllottedGeometry.GetRenderRect();
    if (Bounds.IntersectionWith(ClipRect).IsEmpty() && !(Bounds.GetWidth() <= 0.0f || Bounds.GetHeight() <= 0.0f))
    {
        return LayerId;
    }
    return OnPaint(AllottedGeometry, ClipRect, OutElements, LayerId, bParentEnabled && IsEnabled());
}

int32_t SWidget::PaintArrangedChildren(const FArrangedChildren& Children, const FSlateRect& ClipRect,
                                       FSlateWindowElementList& OutElements, int32_t LayerId, bool bEnabled) const
{
    int32_t MaxLayer = LayerId;
    for (const FArrangedWidget& Arranged : Children.GetWidgets())
    {
        const int32_t ChildLayer = Arranged.Widget->Paint(Arranged.Geometry, ClipRect, OutElements, LayerId, bEnabled);
        MaxLayer = std::max(MaxLayer, ChildLayer);
    }
    return MaxLayer;
}

bool SWidget::HasKeyboardFocus() const
{
    return FSlateApplication::Get().GetKeyboardFocusedWidget().get() == this;
}

FReply SWidget::OnPreviewKeyDown(const FGeometry&, const FKeyEvent&) { return FReply::Unhandled(); }
FReply SWidget::OnKeyDown(const FGeometry&, const FKeyEvent&) { return FReply::Unhandled(); }
FReply SWidget::OnKeyUp(const FGeometry&, const FKeyEvent&) { return FReply::Unhandled(); }
FReply SWidget::OnKeyChar(const FGeometry&, const FCharacterEvent&) { return FReply::Unhandled(); }
FReply SWidget::OnPreviewMouseButtonDown(const FGeometry&, const FPointerEvent&) { return FReply::Unhandled(); }
FReply SWidget::OnMouseButtonDown(const FGeometry&, const FPointerEvent&) { return FReply::Unhandled(); }
FReply SWidget::OnMouseButtonUp(const FGeometry&, const FPointerEvent&) { return FReply::Unhandled(); }
FReply SWidget::OnMouseMove(const FGeometry&, const FPointerEvent&) { return FReply::Unhandled(); }
FReply SWidget::OnMouseWheel(const FGeometry&, const FPointerEvent&) { return FReply::Unhandled(); }
void SWidget::OnMouseEnter(const FGeometry&, const FPointerEvent&) {}
void SWidget::OnMouseLeave(const FPointerEvent&) {}

bool SWidget::GetDumpColor(FLinearColor& /*OutColor*/) const
{
    return false;
}
