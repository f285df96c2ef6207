#pragma once

// An axis-aligned rectangle in pixels, edges inclusive of Left/Top and exclusive of Right/Bottom.

#include "Platform/Core/Vector2D.h"

#include <algorithm>

struct FSlateRect
{
    float Left = 0.0f;
    float Top = 0.0f;
    float Right = 0.0f;
    float Bottom = 0.0f;

    constexpr FSlateRect() = default;
    constexpr FSlateRect(float InLeft, float InTop, float InRight, float InBottom)
        : Left(InLeft), Top(InTop), Right(InRight), Bottom(InBottom)
    {
    }

    static constexpr FSlateRect FromPointAndExtent(float X, float Y, float Width, float Height)
    {
        return {X, Y, X + Width, Y + Height};
    }

    constexpr float GetWidth() const { return Right - Left; }
    constexpr float GetHeight() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return !(Right > Left && Bottom > Top); }

    // Empty (zero-sized at the first corner) when they do not overlap.
    constexpr FSlateRect IntersectionWith(const FSlateRect& O) const
    {
        const FSlateRect R{std::max(Left, O.Left), std::max(Top, O.Top), std::min(Right, O.Right),
                           std::min(Bottom, O.Bottom)};
        return R.IsEmpty() ? FSlateRect{R.Left, R.Top, R.Left, R.Top} : R;
    }

    constexpr bool ContainsPoint(float X, float Y) const { return X >= Left && X < Right && Y >= Top && Y < Bottom; }

    constexpr bool operator==(const FSlateRect&) const = default;
};
