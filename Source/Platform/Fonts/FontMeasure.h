#pragma once

// The font measure service: the size a text takes when drawn, computed on the CPU from the same
// layout the renderer draws, so measuring works without a window or a graphics context.

#include "Platform/Core/Vector2D.h"
#include "Platform/Fonts/SlateFontInfo.h"

#include <string_view>

class FSlateFontMeasure
{
public:
    // Width of the widest line and height of all lines ("\n" breaks a line), in pixels at Scale.
    // An empty text measures (0, 0); otherwise the height is a whole number of line heights,
    // whatever characters the text holds.
    static FVector2D Measure(std::string_view Text, const FSlateFontInfo& Font, float Scale = 1.0f);

    // Height of one line of the font's primary face.
    static float GetMaxCharacterHeight(const FSlateFontInfo& Font, float Scale = 1.0f);
};
