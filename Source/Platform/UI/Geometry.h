#pragma once

// Where a widget was placed for this frame: its top-left corner in window pixels and its size.
// Widgets lay out in window pixels; a painter that wants its own units scales them itself.

#include "Platform/Core/Vector2D.h"
#include "Platform/Render/SlateRect.h"

struct FGeometry
{
    FVector2D AbsolutePosition;
    FVector2D Size;

    FGeometry() = default;
    FGeometry(const FVector2D& InPosition, const FVector2D& InSize) : AbsolutePosition(InPosition), Size(InSize) {}

    const FVector2D& GetLocalSize() const { return Size; }
    const FVector2D& GetAbsolutePosition() const { return AbsolutePosition; }

    // A child at LocalOffset from this widget's corner.
    FGeometry MakeChild(const FVector2D& LocalOffset, const FVector2D& ChildSize) const
    {
        return {AbsolutePosition + LocalOffset, ChildSize};
    }

    // The window rectangle of a local box, for draw elements.
    FSlateRect ToPaintRect(const FVector2D& LocalOffset, const FVector2D& BoxSize) const
    {
        return FSlateRect::FromPointAndExtent(static_cast<float>(AbsolutePosition.X + LocalOffset.X),
                                              static_cast<float>(AbsolutePosition.Y + LocalOffset.Y),
                                              static_cast<float>(BoxSize.X), static_cast<float>(BoxSize.Y));
    }
    FSlateRect GetRenderRect() const { return ToPaintRect(FVector2D::ZeroVector, Size); }

    FVector2D LocalToAbsolute(const FVector2D& Local) const { return AbsolutePosition + Local; }
    FVector2D AbsoluteToLocal(const FVector2D& Absolute) const { return Absolute - AbsolutePosition; }

    bool IsUnderLocation(const FVector2D& Absolute) const
    {
        return GetRenderRect().ContainsPoint(static_cast<float>(Absolute.X), static_cast<float>(Absolute.Y));
    }

    bool operator==(const FGeometry&) const = default;
};
