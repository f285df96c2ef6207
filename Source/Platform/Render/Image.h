#pragma once

// An 8-bit sRGB RGBA image in memory, rows top to bottom: a rendered frame or a read PNG.

#include "Platform/Render/LinearColor.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct FVlImage
{
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<FColor> Pixels;

    bool IsEmpty() const { return Width <= 0 || Height <= 0; }
    // Transparent black outside the image.
    FColor GetPixel(int32_t X, int32_t Y) const
    {
        if (X < 0 || Y < 0 || X >= Width || Y >= Height)
        {
            return {};
        }
        return Pixels[static_cast<size_t>(Y) * Width + X];
    }
};
