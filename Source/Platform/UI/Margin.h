#pragma once

// Space kept around a widget inside its slot, in pixels on each side.

#include "Platform/Core/Vector2D.h"

struct FMargin
{
    float Left = 0.0f;
    float Top = 0.0f;
    float Right = 0.0f;
    float Bottom = 0.0f;

    constexpr FMargin() = default;
    constexpr FMargin(float Uniform) : Left(Uniform), Top(Uniform), Right(Uniform), Bottom(Uniform) {}
    constexpr FMargin(float Horizontal, float Vertical)
        : Left(Horizontal), Top(Vertical), Right(Horizontal), Bottom(Vertical)
    {
    }
    constexpr FMargin(float InLeft, float InTop, float InRight, float InBottom)
        : Left(InLeft), Top(InTop), Right(InRight), Bottom(InBottom)
    {
    }

    constexpr float GetTotalWidth() const { return Left + Right; }
    constexpr float GetTotalHeight() const { return Top + Bottom; }
    FVector2D GetDesiredSize() const { return {GetTotalWidth(), GetTotalHeight()}; }

    constexpr bool operator==(const FMargin&) const = default;
};
