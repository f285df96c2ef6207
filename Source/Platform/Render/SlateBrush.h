#pragma once

// How a box is filled: a plain tinted image (no resource: a flat colour) or a rounded box with a
// fill, a corner radius and an outline.

#include "Platform/Render/LinearColor.h"

#include <cstdint>

enum class ESlateBrushDrawType : uint8_t
{
    NoDrawType,
    Image,
    RoundedBox,
};

struct FSlateBrushOutlineSettings
{
    // Pixels, the same on all four corners; limited to half the shorter side when drawn.
    float CornerRadius = 0.0f;
    FLinearColor Color = FLinearColor::Transparent;
    // Pixels, drawn inside the box's edge.
    float Width = 0.0f;

    constexpr bool operator==(const FSlateBrushOutlineSettings&) const = default;
};

struct FSlateBrush
{
    ESlateBrushDrawType DrawAs = ESlateBrushDrawType::Image;
    // The fill colour; multiplied by the element's tint when drawn.
    FLinearColor TintColor = FLinearColor::White;
    FSlateBrushOutlineSettings OutlineSettings;

    constexpr bool operator==(const FSlateBrush&) const = default;
};
