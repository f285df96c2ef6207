#pragma once

// Breaking text into the lines a text widget draws: at each line break, and, given a width, between
// words wherever the next word would pass it. A word wider than the width stands on a line of its
// own and is never broken. Runs of blanks between words become one blank.
//
// Each candidate line (the line so far, a blank and the next word) is measured whole in effect, but
// the measure grows with the line instead of starting over for every word, so wrapping costs time
// linear in the text and breaks exactly where measuring each candidate from scratch would.

#include "Platform/Fonts/SlateFontInfo.h"

#include <string>
#include <string_view>
#include <vector>

namespace VlTextWrap
{
// Pixels a line may run over its width. A text laid out at exactly its own width gets that width
// back through sums of paddings and offsets a few float steps short, and so short a shortfall must
// not break its last word off.
inline constexpr float WidthTolerance = 0.001f;

// WrapWidth of 0 or less breaks only at line breaks. An empty paragraph stays an empty line.
std::vector<std::string> WrapLines(std::string_view Text, const FSlateFontInfo& Font, float WrapWidth);

// Appends the lines of Text broken between words (split at blanks, empty words dropped) where the
// candidate line measures wider than MaxWidth; appends nothing when Text has no words. Line breaks
// are not looked for: a caller that has them splits first.
void WrapWords(std::string_view Text, const FSlateFontInfo& Font, float MaxWidth, std::vector<std::string>& OutLines);
} // namespace VlTextWrap
