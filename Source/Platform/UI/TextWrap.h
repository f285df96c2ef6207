#pragma once

// Breaking text into the lines a text widget draws: at each line break, and, given a width, between
// words wherever the next word would pass it. A word wider than the width stands on a line of its
// own and is never broken. Runs of blanks between words become one blank.

#include "Platform/Fonts/SlateFontInfo.h"

#include <string>
#include <string_view>
#include <vector>

namespace VlTextWrap
{
// WrapWidth of 0 or less breaks only at line breaks. An empty paragraph stays an empty line.
std::vector<std::string> WrapLines(std::string_view Text, const FSlateFontInfo& Font, float WrapWidth);
} // namespace VlTextWrap
