#include "Platform/UI/TextWrap.h"

#include "Platform/Fonts/FontMeasure.h"

namespace
{
void WrapParagraph(std::string_view Paragraph, const FSlateFontInfo& Font, float WrapWidth,
                   std::vector<std::string>& OutLines)
{
    if (WrapWidth <= 0.0f)
    {
        OutLines.emplace_back(Paragraph);
        return;
    }
    std::string Line;
    bool bAnyWord = false;
    size_t Start = 0;
    while (Start <= Paragraph.size())
    {
        size_t End = Paragraph.find(' ', Start);
        if (End == std::string_view::npos)
        {
            End = Paragraph.size();
        }
        const std::string_view Word = Paragraph.substr(Start, End - Start);
        Start = End + 1;
        if (Word.empty())
        {
            continue;
        }
        bAnyWord = true;
        if (Line.empty())
        {
            Line = Word;
            continue;
        }
        std::string Candidate = Line;
        Candidate += ' ';
        Candidate += Word;
        if (FSlateFontMeasure::Measure(Candidate, Font).X > WrapWidth)
        {
            OutLines.push_back(std::move(Line));
            Line = Word;
        }
        else
        {
            Line = std::move(Candidate);
        }
    }
    if (!Line.empty() || !bAnyWord)
    {
        OutLines.push_back(std::move(Line));
    }
}
} // namespace

std::vector<std::string> VlTextWrap::WrapLines(std::string_view Text, const FSlateFontInfo& Font, float WrapWidth)
{
    std::vector<std::string> Lines;
    size_t Start = 0;
    while (true)
    {
        const size_t End = Text.find('\n', Start);
        WrapParagraph(Text.substr(Start, End == std::string_view::npos ? std::string_view::npos : End - Start), Font,
                      WrapWidth, Lines);
        if (End == std::string_view::npos)
        {
            break;
        }
        Start = End + 1;
    }
    return Lines;
}
