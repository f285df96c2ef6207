#pragma once

// The font measure service: the size a text takes when drawn, computed on the CPU from the same
// layout the renderer draws, so measuring works without a window or a graphics context.

#include "Platform/Core/Vector2D.h"
#include "Platform/Fonts/FontCache.h"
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

// The width of a text measured as it grows: each Append continues where the text so far ended, so
// the width after several appends is Measure's width of their concatenation, exactly. Copy one to
// try a longer text and keep the shorter. Each Append costs the appended text only, which keeps
// word wrapping linear where measuring every candidate line from its start would be quadratic.
class FVlLineMeasure
{
public:
    explicit FVlLineMeasure(const FSlateFontInfo& InFont, float InScale = 1.0f) : Font(InFont), Scale(InScale) {}

    void Append(std::string_view Text) { FVlFontCache::Get().AdvancePen(Pen, Text, Font, Scale); }
    // Back to the empty text.
    void Reset() { Pen = FVlTextPen(); }
    // Width of the widest line so far, in pixels at the scale given.
    float GetWidth() const { return Pen.Width; }

private:
    FSlateFontInfo Font;
    float Scale;
    FVlTextPen Pen;
};
