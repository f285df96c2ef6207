#pragma once

// How a button looks in each state: the brush behind its content and the padding around it. The
// pressed padding usually differs from the normal one so the content moves as it is pushed.

#include "Platform/Render/SlateBrush.h"
#include "Platform/UI/Margin.h"

namespace VlButtonStylePrivate
{
constexpr FSlateBrush MakeNoBrush()
{
    FSlateBrush Brush;
    Brush.DrawAs = ESlateBrushDrawType::NoDrawType;
    return Brush;
}
} // namespace VlButtonStylePrivate

// A default style draws nothing behind the content.
struct FButtonStyle
{
    static constexpr FSlateBrush NoBrush = VlButtonStylePrivate::MakeNoBrush();

    FSlateBrush Normal = NoBrush;
    FSlateBrush Hovered = NoBrush;
    FSlateBrush Pressed = NoBrush;
    FSlateBrush Disabled = NoBrush;
    FMargin NormalPadding;
    FMargin PressedPadding;

    FButtonStyle& SetNormal(const FSlateBrush& Brush) { Normal = Brush; return *this; }
    FButtonStyle& SetHovered(const FSlateBrush& Brush) { Hovered = Brush; return *this; }
    FButtonStyle& SetPressed(const FSlateBrush& Brush) { Pressed = Brush; return *this; }
    FButtonStyle& SetDisabled(const FSlateBrush& Brush) { Disabled = Brush; return *this; }
    FButtonStyle& SetNormalPadding(const FMargin& Padding) { NormalPadding = Padding; return *this; }
    FButtonStyle& SetPressedPadding(const FMargin& Padding) { PressedPadding = Padding; return *this; }

    bool operator==(const FButtonStyle&) const = default;
};
