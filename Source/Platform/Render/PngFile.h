#pragma once

// PNG files of frames, through libpng.

#include "Platform/Render/Image.h"

#include <string>

namespace VlPng
{
// Writes Image to Path through a temporary file in the same folder and a rename, so a reader never
// sees half a file and an earlier file stays whole when writing fails. False on failure (nothing
// logged; the caller says what failed).
bool Write(const std::string& Path, const FVlImage& Image);

// False (and an empty image) when the file is missing or not a readable PNG.
bool Read(const std::string& Path, FVlImage& OutImage);
} // namespace VlPng
