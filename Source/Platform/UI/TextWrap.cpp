/*
 * Turns text into drawable lines in two stages that append to one vector, so lines come out in
 * text order. WrapLines cuts at line breaks and hands each paragraph to WrapParagraph, which keeps
 * it whole or passes it to WrapWords for greedy filling. WrapWords can also be called directly and
 * then adds no line for blank text.
 */
#include "Platform/UI/TextWrap.h"

#include "Platform/Fonts/FontMeasure.h"

#include <algorithm>

namespace
{
void WrapParagraph(std::string_view Paragraph, const FSlateFontInfo& Font, float WrapWidth,
                   std::vector<std::string>& OutLines)
{
    const size_t LinesBefore = OutLines.size();
    if (WrapWidth > 0.0f)
    {
        VlTextWrap::WrapWords(Paragraph, Font, WrapWidth, OutLines);
    }
    else
    {
        OutLines.emplace_back(Paragraph);
    }
    // A paragraph of blanks alone yields no words, so the empty line it stands for is added here.
    if (OutLines.size() == LinesBefore)
    {
        OutLines.emplace_back();
    }
}
} // namespace

void VlTextWrap::WrapWords(std::string_view Text, const FSlateFontInfo& Font, float MaxWidth,
                           std::vector<std::string>& OutLines)
{
    std::string Line;
    // The measure of Line, grown word by word; a candidate is a copy grown by one more.
    FVlLineMeasure LineMeasure(Font);
    size_t Start = 0;
    // Start may equal the size: "a " then gives one last empty word, which is skipped. With no
    // blank left, End is the size and Start passes it, ending the loop.
    while (Start <= Text.size())
    {
        const size_t End = std::min(Text.find(' ', Start), Text.size());
        const std::string_view Word = Text.substr(Start, End - Start);
        Start = End + 1;
        if (Word.empty())
        {
            continue;
        }
        if (Line.empty())
        {
            Line = Word;
            LineMeasure.Append(Word);
            continue;
        }
        FVlLineMeasure Candidate = LineMeasure;
        Candidate.Append(" ");
        Candidate.Append(Word);
        if (Candidate.GetWidth() > MaxWidth + VlTextWrap::WidthTolerance)
        {
            OutLines.push_back(std::move(Line));
            Line = Word;
            LineMeasure.Reset();
            LineMeasure.Append(Word);
        }
        else
        {
            Line += ' ';
            Line += Word;
            LineMeasure = Candidate;
        }
    }
    if (!Line.empty())
    {
        OutLines.push_back(std::move(Line));
    }
}

std::vector<std::string> VlTextWrap::WrapLines(std::string_view Text, const FSlateFontInfo& Font, float WrapWidth)
{
    std::vector<std::string> Lines;
    size_t Start = 0;
    while (true)
    {
        const size_t End = Text.find('\n', Start);
        WrapParagraph(Text.substr(Start, End == std::string_view::npos ? std::string_view::npos : End - Start), Font,
                      WrapWidth, Lines);
        // Checked after wrapping, so "a\n" gives two lines, "a" and an empty one, and empty text
        // gives one.
        if (End == std::string_view::npos)
        {
            break;
        }
        Start = End + 1;
    }
    return Lines;
}
