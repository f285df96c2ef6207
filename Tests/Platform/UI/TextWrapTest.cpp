#include "Platform/Core/StringUtil.h"
#include "Platform/Fonts/FontMeasure.h"
#include "Platform/UI/TextWrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Wrapping as the rule reads: measure every candidate line from its first character; it fits up to
// the tolerance.
std::vector<std::string> WrapByWholeCandidates(const std::string& Paragraph, const FSlateFontInfo& Font, float Width)
{
    std::vector<std::string> Lines;
    std::string Line;
    for (const std::string& Word : VlString::Split(Paragraph, " "))
    {
        const std::string Candidate = Line.empty() ? Word : Line + " " + Word;
        if (!Line.empty() && FSlateFontMeasure::Measure(Candidate, Font).X > Width + VlTextWrap::WidthTolerance)
        {
            Lines.push_back(Line);
            Line = Word;
        }
        else
        {
            Line = Candidate;
        }
    }
    if (!Line.empty())
    {
        Lines.push_back(Line);
    }
    return Lines;
}

const std::string Paragraph =
    "La dosis en superficie sube ↑ 0.42 mSv/día · el refugio  recomendado   queda a 40 m; "
    "el CO₂ del hábitat (0.6 kPa) y la señal de la Tierra, 12 × (error / ancho)², "
    "cuentan para decidir quién sale. Supercalifragilísticoespialidoso cabe sola.";
} // namespace

TEST(TextWrap, GrowingMeasureEqualsMeasuringTheWholeText)
{
    const FSlateFontInfo Fonts[] = {{FName("Regular"), 11}, {FName("Light"), 9, 60}, {FName("Bold"), 14, -40}};
    const std::vector<std::string> Pieces = {"Lavado", " ", "del", " regolito", "\n", "ºC", "", " ↑ 0.2 L", "\r", "x"};
    for (const FSlateFontInfo& Font : Fonts)
    {
        FVlLineMeasure Growing(Font);
        std::string Whole;
        for (const std::string& Piece : Pieces)
        {
            Growing.Append(Piece);
            Whole += Piece;
            EXPECT_EQ(Growing.GetWidth(), static_cast<float>(FSlateFontMeasure::Measure(Whole, Font).X))
                << Font.TypefaceFontName.ToString() << " after \"" << Whole << "\"";
        }
        Growing.Reset();
        EXPECT_EQ(Growing.GetWidth(), 0.0f);
    }
}

TEST(TextWrap, BreaksFallWhereMeasuringEveryWholeCandidatePutsThem)
{
    const FSlateFontInfo Fonts[] = {{FName("Regular"), 11}, {FName("Light"), 9, 60}, {FName("Bold"), 14, -40}};
    for (const FSlateFontInfo& Font : Fonts)
    {
        // Every width from narrower than any word to wider than the paragraph, 3 px apart, and the
        // exact width of each expected line, where a break is decided by equality.
        std::vector<float> Widths;
        for (float Width = 10.0f; Width < 1400.0f; Width += 3.0f)
        {
            Widths.push_back(Width);
        }
        for (const std::string& Line : WrapByWholeCandidates(Paragraph, Font, 300.0f))
        {
            Widths.push_back(static_cast<float>(FSlateFontMeasure::Measure(Line, Font).X));
        }
        for (float Width : Widths)
        {
            ASSERT_EQ(VlTextWrap::WrapLines(Paragraph, Font, Width), WrapByWholeCandidates(Paragraph, Font, Width))
                << Font.TypefaceFontName.ToString() << " at " << Width;
        }
    }
}

TEST(TextWrap, WordsWrapOnlyWithinTheirParagraph)
{
    const FSlateFontInfo Font(FName("Regular"), 11);
    std::vector<std::string> Words;
    VlTextWrap::WrapWords("   ", Font, 100.0f, Words);
    EXPECT_TRUE(Words.empty()) << "blanks make no line";
    EXPECT_EQ(VlTextWrap::WrapLines("uno\n\n  dos  ", Font, 500.0f), (std::vector<std::string>{"uno", "", "dos"}));
    EXPECT_EQ(VlTextWrap::WrapLines("uno  dos", Font, 0.0f), (std::vector<std::string>{"uno  dos"}))
        << "no width: the paragraph as written";
}
