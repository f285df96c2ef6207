/*
 * Checks text measurement mostly through relations between measured values instead of stored pixel
 * sizes, so the tests do not repeat the fonts' metrics. Width is the sum of the character advances
 * plus letter spacing in the gaps, and height is a whole number of lines. The symbol tests go down
 * to the font cache, ask which face supplies a character and look up its glyph there. Where an
 * expected value needs pixels, points are converted with 96/72.
 */
#include "Platform/Fonts/FontCache.h"
#include "Platform/Fonts/FontMeasure.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const FName Regular("Regular");
const FName Light("Light");
const FName Bold("Bold");

// For text with line breaks this is the width of the widest line.
double Width(const std::string& Text, const FSlateFontInfo& Font)
{
    return FSlateFontMeasure::Measure(Text, Font).X;
}
} // namespace

TEST(FontMeasure, EmptyTextTakesNoSpace)
{
    EXPECT_EQ(FSlateFontMeasure::Measure("", FSlateFontInfo(Regular, 12)), FVector2D(0.0, 0.0));
}

TEST(FontMeasure, LetterSpacingWidensEveryGapBetweenCharacters)
{
    const FSlateFontInfo Plain(Regular, 12, 0);
    // Letter spacing is in thousandths of an em, so 250 is a quarter em. At 12 points an em is 16
    // pixels, and 8 gaps of 4 pixels add 32.
    const FSlateFontInfo Spaced(Regular, 12, 250);
    const std::string Text = "VANTORELL"; // 9 characters, 8 gaps
    const double Em = 12.0 * 96.0 / 72.0;
    EXPECT_NEAR(Width(Text, Spaced) - Width(Text, Plain), 8 * 0.25 * Em, 1e-3);
    EXPECT_LT(Width(Text, FSlateFontInfo(Regular, 12, -50)), Width(Text, Plain));
}

TEST(FontMeasure, WidthAndHeightGrowWithSize)
{
    double LastWidth = 0.0;
    double LastHeight = 0.0;
    // The sizes must stay in ascending order, because each result is compared with the one before
    // it.
    for (const int32_t Size : {7, 9, 12, 17, 44})
    {
        const FVector2D Measured = FSlateFontMeasure::Measure("Dosis acumulada", FSlateFontInfo(Regular, Size));
        EXPECT_GT(Measured.X, LastWidth) << Size;
        EXPECT_GT(Measured.Y, LastHeight) << Size;
        LastWidth = Measured.X;
        LastHeight = Measured.Y;
    }
}

TEST(FontMeasure, TypefacesHaveTheirOwnWidths)
{
    const std::string Text = "Enlace con la Tierra";
    EXPECT_GT(Width(Text, FSlateFontInfo(Bold, 12)), Width(Text, FSlateFontInfo(Regular, 12)));
    EXPECT_LT(Width(Text, FSlateFontInfo(Light, 12)), Width(Text, FSlateFontInfo(Bold, 12)));
    // An unknown typeface draws in Regular.
    EXPECT_EQ(Width(Text, FSlateFontInfo(FName("Cursiva"), 12)), Width(Text, FSlateFontInfo(Regular, 12)));
}

TEST(FontMeasure, AccentedTextMeasuresAsItsCharacters)
{
    const FSlateFontInfo Font(Regular, 14);
    // "ñ" and "ó" are two bytes each but one character, one advance.
    double Sum = 0.0;
    // Adding up single characters matches the whole text only as long as no kerning is applied
    // between neighbours.
    for (const char* Part : {"S", "e", "ñ", "a", "l", " ", "ó"})
    {
        Sum += Width(Part, Font);
    }
    EXPECT_NEAR(Width("Señal ó", Font), Sum, 1e-3);

    // With spacing, the gaps are counted between characters, not bytes: 6 gaps for 7 characters.
    const FSlateFontInfo Spaced(Regular, 14, 100);
    // An em is about 18.67 pixels at 14 points, so six gaps of a tenth add about 11.2. Counting
    // the two extra bytes would give eight gaps.
    const double Em = 14.0 * 96.0 / 72.0;
    EXPECT_NEAR(Width("Señal ó", Spaced) - Width("Señal ó", Font), 6 * 0.1 * Em, 1e-3);
}

TEST(FontMeasure, SymbolsMissingFromNotoComeFromDejaVuWithTheirOwnAdvance)
{
    FVlFontCache& Cache = FVlFontCache::Get();
    const FSlateFontInfo Font(Regular, 12);
    const float Px = Font.GetPixelSize();
    // A private-use code point no face has: it shows the missing-glyph box.
    const double Missing = Width("\xEE\x80\x80", Font);
    for (const char32_t Symbol : {U'▲', U'■', U'●', U'✓', U'▶'})
    {
        const EVlFontFace Face = Cache.ResolveFace(Symbol, Regular);
        // A glyph index has meaning only within its own face, so the test stops here if the wrong
        // face was chosen.
        ASSERT_EQ(Face, EVlFontFace::DejaVu) << static_cast<uint32_t>(Symbol);
        const uint32_t Glyph = Cache.GetGlyphIndex(Face, Symbol);
        // Index 0 is the missing-glyph entry in TrueType and OpenType fonts.
        ASSERT_NE(Glyph, 0u);
        std::string Utf8;
        // Encodes the symbol as three UTF-8 bytes, which is valid for U+0800 to U+FFFF apart from
        // surrogates, a range that covers all five symbols. U+25B2 becomes E2 96 B2.
        const uint32_t C = Symbol;
        Utf8 += static_cast<char>(0xE0 | (C >> 12));
        Utf8 += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Utf8 += static_cast<char>(0x80 | (C & 0x3F));
        EXPECT_NEAR(Width(Utf8, Font), Cache.GetAdvance(Face, Glyph, Px), 1e-4);
        // A width different from the missing-glyph box shows that a real glyph was measured.
        EXPECT_NE(Width(Utf8, Font), Missing);
    }
    // The fallback keeps the weight: bold text takes the symbol from bold DejaVu, while an
    // ordinary letter stays in Noto.
    EXPECT_EQ(Cache.ResolveFace(U'✓', Bold), EVlFontFace::DejaVuBold);
    EXPECT_EQ(Cache.ResolveFace(U'a', Bold), EVlFontFace::NotoBold);
}

TEST(FontMeasure, EveryInterfaceSymbolHasAGlyph)
{
    FVlFontCache& Cache = FVlFontCache::Get();
    for (const FName Typeface : {Regular, Light, Bold})
    {
        // Going through a u32string leaves out the terminating zero, which a loop over the bare
        // literal would also visit.
        for (const char32_t Symbol : std::u32string(U"▲▼■●○✓▶«»‹›·→−₂↑↓←°ñÑáéíóúÁÉÍÓÚüÜ¿¡"))
        {
            const EVlFontFace Face = Cache.ResolveFace(Symbol, Typeface);
            EXPECT_NE(Cache.GetGlyphIndex(Face, Symbol), 0u)
                << Typeface.ToString() << " U+" << std::hex << static_cast<uint32_t>(Symbol);
        }
    }
}

TEST(FontMeasure, HeightIsWholeLinesWhateverTheCharacters)
{
    const FSlateFontInfo Font(Light, 10);
    const double Line = FSlateFontMeasure::GetMaxCharacterHeight(Font);
    // Ten points are about 13.3 pixels; a line is taller than that em.
    EXPECT_GT(Line, 10.0 * 96.0 / 72.0);
    EXPECT_DOUBLE_EQ(FSlateFontMeasure::Measure("a", Font).Y, Line);
    // This text mixes a symbol from the fallback face with an accented capital, and neither may
    // make the line taller.
    EXPECT_DOUBLE_EQ(FSlateFontMeasure::Measure("▲ Ág", Font).Y, Line);

    const FVector2D TwoLines = FSlateFontMeasure::Measure("corto\nuna linea larga", Font);
    EXPECT_DOUBLE_EQ(TwoLines.Y, 2 * Line);
    EXPECT_DOUBLE_EQ(TwoLines.X, Width("una linea larga", Font));
}

TEST(FontMeasure, IllFormedBytesMeasureAsReplacementCharacters)
{
    const FSlateFontInfo Font(Regular, 12);
    // The literals are split because "b" is a hex digit and would be read as part of the escape.
    // The single bad byte counts as one U+FFFD, whose UTF-8 form is EF BF BD.
    EXPECT_DOUBLE_EQ(Width("a\xFF" "b", Font), Width("a\xEF\xBF\xBD" "b", Font));
    EXPECT_DOUBLE_EQ(Width("\xC3", Font), Width("\xEF\xBF\xBD", Font)); // truncated sequence
}

TEST(FontMeasure, RenderScaleScalesTheMeasure)
{
    // The non-zero spacing makes the test cover the scaling of gaps as well as advances.
    const FSlateFontInfo Font(Regular, 12, 120);
    const FVector2D One = FSlateFontMeasure::Measure("Paso", Font, 1.0f);
    const FVector2D Two = FSlateFontMeasure::Measure("Paso", Font, 2.0f);
    EXPECT_NEAR(Two.X, 2 * One.X, 1e-3);
    EXPECT_NEAR(Two.Y, 2 * One.Y, 1e-3);
}
