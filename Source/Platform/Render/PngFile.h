#pragma once

// PNG files of frames, through libpng.

#include "Platform/Render/Image.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace VlPng
{
// How hard the encoder works. Compact is the library's default (every row's best filter, zlib
// level 6, alpha kept): small files, for pictures that are kept and compared. Fast is for filmed
// frames, many and large and opaque: no alpha, one filter for all rows and Huffman coding alone, about
// thirty times quicker on a grainy frame, for a file of about the same size.
enum class EPngEffort : uint8_t
{
    Compact,
    Fast,
};

// The PNG file of Image in OutBytes (replaced). False, with OutBytes empty, for an empty or
// inconsistent image or when the library fails.
bool Encode(const FVlImage& Image, EPngEffort Effort, std::vector<uint8_t>& OutBytes);

// Writes Bytes to Path through a temporary file in the same folder and a rename, so a reader never
// sees half a file and an earlier file stays whole when writing fails. False on failure.
bool WriteFile(const std::string& Path, std::span<const uint8_t> Bytes);

// Encodes Image (Compact) and writes it to Path as WriteFile does. False on failure (nothing
// logged; the caller says what failed).
bool Write(const std::string& Path, const FVlImage& Image);

// False (and an empty image) when the file is missing or not a readable PNG.
bool Read(const std::string& Path, FVlImage& OutImage);
} // namespace VlPng
