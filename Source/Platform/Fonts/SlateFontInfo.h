#pragma once

// Which font a text is drawn in: a typeface of the interface's one family ("Regular", "Light",
// "Bold"), a whole point size and a letter spacing.

#include "Platform/Core/Name.h"

#include <cstdint>

struct FSlateFontInfo
{
    // An unknown typeface draws in "Regular".
    FName TypefaceFontName = FName("Regular");
    // Points at 96 dpi: pixels = Size × 96 / 72.
    int32_t Size = 10;
    // Thousandths of an em (the pixel size) added between consecutive characters; may be negative.
    int32_t LetterSpacing = 0;

    FSlateFontInfo() = default;
    FSlateFontInfo(FName InTypeface, int32_t InSize, int32_t InLetterSpacing = 0)
        : TypefaceFontName(InTypeface), Size(InSize), LetterSpacing(InLetterSpacing)
    {
    }

    // Pixels per em at this render scale.
    float GetPixelSize(float Scale = 1.0f) const { return static_cast<float>(Size) * 96.0f / 72.0f * Scale; }

    bool operator==(const FSlateFontInfo& O) const
    {
        return TypefaceFontName == O.TypefaceFontName && Size == O.Size && LetterSpacing == O.LetterSpacing;
    }
};
