/*
 * Covers the VlString helpers for formatting, case folding, splitting, trimming, UTF-8 decoding,
 * number parsing and hashing. Most tests are tables of input and expected result, with the edge
 * cases given as rows. Text is UTF-8 in byte strings: case folding handles ASCII and the Spanish
 * letters, and malformed bytes are counted or decoded one at a time instead of stopping the work.
 * The lenient parsers read a leading number and ignore the rest, whereas IsPlainDecimal judges the
 * whole text.
 */
#include "Platform/Core/StringUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace
{
TEST(StringUtil, PrintfFormatsTextsOfAnyLength)
{
    EXPECT_EQ(VlString::Printf("reto_%s_resuelto", "antena"), "reto_antena_resuelto");
    EXPECT_EQ(VlString::Printf("%02d:%02d", 7, 5), "07:05");
    const std::string Long(1000, 'x');
    // The result is 1002 characters long, so output cut to a small fixed buffer would show up
    // here.
    EXPECT_EQ(VlString::Printf("<%s>", Long.c_str()), "<" + Long + ">");
    EXPECT_EQ(VlString::Printf("%s", ""), "");
}

TEST(StringUtil, SanitizeFloatKeepsAtLeastOneFractionalDigit)
{
    struct FCase
    {
        double Value;
        const char* Expected;
    };
    // The value is printed as "%f" would print it, then trailing zeros are removed down to one
    // digit: 0.25 goes from "0.250000" to "0.25", and 1e-7 from "0.000000" to "0.0". The sign has
    // to be judged after rounding, since "%f" turns -1e-9 into "-0.000000".
    const FCase Cases[] = {
        {3.0, "3.0"},          // whole numbers keep ".0"
        {0.25, "0.25"},        // trailing zeros of "%f" go
        {-12.5, "-12.5"},      // sign kept
        {0.1234567, "0.123457"}, // six digits, rounded as "%f" rounds
        {1e-7, "0.0"},         // below the sixth digit
        {-0.0, "0.0"},         // negative zero has no sign
        {-1e-9, "0.0"},        // nor does what rounds to zero
        {1e15, "1000000000000000.0"}, // no exponent notation
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::nan(""), "nan"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(VlString::SanitizeFloat(Case.Value), Case.Expected) << Case.Value;
    }
}

TEST(StringUtil, CaseInsensitiveHelpersFoldSpanishLetters)
{
    EXPECT_TRUE(VlString::EqualsIgnoreCase("CAP24", "cap24"));
    EXPECT_TRUE(VlString::EqualsIgnoreCase("ÓRBITA Ñandú", "órbita ñANDÚ"));
    EXPECT_TRUE(VlString::EqualsIgnoreCase("Pingüino", "PINGÜINO"));
    EXPECT_FALSE(VlString::EqualsIgnoreCase("cap24", "cap2"));
    // An accent makes a different letter, so only case is folded.
    EXPECT_FALSE(VlString::EqualsIgnoreCase("o", "ó"));

    EXPECT_TRUE(VlString::ContainsIgnoreCase("Aquí base Redaved", "BASE red"));
    // An empty search text is found in any text.
    EXPECT_TRUE(VlString::ContainsIgnoreCase("anything", ""));
    EXPECT_FALSE(VlString::ContainsIgnoreCase("base", "bases"));

    EXPECT_TRUE(VlString::StartsWithIgnoreCase("QA_auto_final", "qa_"));
    // The text is shorter than the prefix, so the length must be checked before comparing; the
    // suffix case below mirrors it.
    EXPECT_FALSE(VlString::StartsWithIgnoreCase("Q", "qa_"));
    EXPECT_TRUE(VlString::EndsWithIgnoreCase("Fulguración", "CIÓN"));
    EXPECT_FALSE(VlString::EndsWithIgnoreCase("n", "ción"));

    EXPECT_LT(VlString::CompareIgnoreCase("Alba", "beta"), 0);
    EXPECT_GT(VlString::CompareIgnoreCase("c12_10", "C12_01"), 0);
    EXPECT_EQ(VlString::CompareIgnoreCase("ÉPICA", "épica"), 0);
    // When one text is a prefix of the other, the shorter sorts first. Raw bytes would say the
    // opposite here, as 'a' is greater than 'A'.
    EXPECT_LT(VlString::CompareIgnoreCase("ab", "ABC"), 0);
}

TEST(StringUtil, UpperAndLowerCaseCoverSpanishLettersOnly)
{
    struct FCase
    {
        const char* Lower;
        const char* Upper;
    };
    // In Latin-1 a capital and its small letter lie 0x20 apart, Ó at U+00D3 and ó at U+00F3. The
    // signs × (U+00D7) and ÷ (U+00F7) have the same gap, so a blanket shift over the range would
    // turn one into the other.
    const FCase Cases[] = {
        {"áéíóúüñ", "ÁÉÍÓÚÜÑ"},
        {"ahora · órbita", "AHORA · ÓRBITA"}, // the middle dot is no letter
        {"×÷", "×÷"},                        // the two Latin-1 signs among the letters stay
        {"añ1_x", "AÑ1_X"},
    };
    for (const FCase& Case : Cases)
    {
        // Each row is converted both ways, so a letter missing from just one direction is caught.
        EXPECT_EQ(VlString::ToUpper(Case.Lower), Case.Upper);
        EXPECT_EQ(VlString::ToLower(Case.Upper), Case.Lower);
    }
    EXPECT_EQ(VlString::ToUpper("ß"), "ß"); // no single-letter capital
    EXPECT_EQ(VlString::ToUpper("→ ✓"), "→ ✓");
}

TEST(StringUtil, SplitDropsEmptyPieces)
{
    using FPieces = std::vector<std::string>;
    // The gap between the two commas and the one after the last comma both vanish, so a piece's
    // index does not tell which field it came from.
    EXPECT_EQ(VlString::Split("a,b,,c,", ","), (FPieces{"a", "b", "c"}));
    EXPECT_EQ(VlString::Split(",,", ","), FPieces{});
    EXPECT_EQ(VlString::Split("", ","), FPieces{});
    // The separator is matched as a whole string, including the two-byte middle dot and its
    // spaces.
    EXPECT_EQ(VlString::Split("uno · dos", " · "), (FPieces{"uno", "dos"}));
    // An empty separator would match everywhere; the text comes back as a single piece instead.
    EXPECT_EQ(VlString::Split("abc", ""), FPieces{"abc"});
    EXPECT_EQ(VlString::Split(" a b ", " "), (FPieces{"a", "b"}));
}

TEST(StringUtil, JoinAndReplaceAll)
{
    EXPECT_EQ(VlString::Join({"a", "b", "c"}, " · "), "a · b · c");
    EXPECT_EQ(VlString::Join({}, ","), "");
    EXPECT_EQ(VlString::ReplaceAll("1 234,5", ",", "."), "1 234.5");
    EXPECT_EQ(VlString::ReplaceAll("1 234.5", " ", ""), "1234.5");
    // The match at index 0 uses up two letters, leaving one 'a' that can no longer match.
    EXPECT_EQ(VlString::ReplaceAll("aaa", "aa", "b"), "ba"); // left to right, no overlap
    EXPECT_EQ(VlString::ReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(VlString::ReplaceAll("x", "x", "xx"), "xx");  // replacements are not rescanned
}

TEST(StringUtil, TrimRemovesAsciiWhitespace)
{
    EXPECT_EQ(VlString::Trim(" \t hola \r\n"), "hola");
    EXPECT_EQ(VlString::TrimStart("  a b  "), "a b  ");
    EXPECT_EQ(VlString::TrimEnd("  a b  "), "  a b");
    // With nothing but whitespace the two ends meet, and the result is empty.
    EXPECT_EQ(VlString::Trim("   "), "");
    EXPECT_EQ(VlString::Trim(""), "");
}

TEST(StringUtil, LengthsCountCodePointsAndUtf16Units)
{
    struct FCase
    {
        // A std::string carries its own length, which the row with an embedded zero needs; a const
        // char* would end at that zero.
        std::string Text;
        int32_t CodePoints;
        int32_t Utf16Units;
        const char* Why;
    };
    // A well-formed sequence counts as one code point and takes two UTF-16 units only above
    // U+FFFF. In a malformed one every byte counts once in both measures: \xE2\x86 lacks its third
    // byte and gives 2, not 1.
    const FCase Cases[] = {
        {"", 0, 0, "empty"},
        {"Sol", 3, 3, "ASCII"},
        {"Órbita", 6, 6, "two-byte letter"},
        {"«Aquí»", 6, 6, "guillemets are two bytes each"},
        {"→", 1, 1, "three-byte arrow"},
        {"🚀", 1, 2, "beyond U+FFFF takes a surrogate pair"},
        {"\x80", 1, 1, "stray continuation byte"},
        {"a\xC3", 2, 2, "lead byte cut off at the end"},
        {"\xE2\x86", 2, 2, "three-byte sequence cut short: each byte counts"},
        {"\xC0\xAF", 2, 2, "overlong encoding"},
        {"\xED\xA0\x80", 3, 3, "encoded surrogate"},
        {"\xF4\x90\x80\x80", 4, 4, "beyond U+10FFFF"},
        {std::string("a\0b", 3), 3, 3, "embedded zero is a code point"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(VlString::CodePointCount(Case.Text), Case.CodePoints) << Case.Why;
        EXPECT_EQ(VlString::Utf16Length(Case.Text), Case.Utf16Units) << Case.Why;
    }
}

TEST(StringUtil, NextCodePointDecodesOneSequenceOrOneBadByte)
{
    struct FCase
    {
        std::string_view Text;
        size_t Pos;
        char32_t CodePoint;
        size_t NextPos;
        const char* Why;
    };
    // The arrow's view stops one byte short of its third byte: the byte beyond must not be read.
    static constexpr char Arrow[] = "\xE2\x86\x92";
    // For the arrow, E2 86 92 supplies the bits 2, 06 and 12 (hex), which join to U+2192 and move
    // the position by 3. A bad byte yields 0xFFFD and moves it by 1. A genuine U+FFFD returns the
    // same value but moves by 3, so the result alone does not reveal an error.
    const FCase Cases[] = {
        {"Sol", 0, U'S', 1, "ASCII"},
        {"Sol", 2, U'l', 3, "last byte"},
        {"Órbita", 0, U'Ó', 2, "two-byte letter"},
        {"a→b", 1, U'→', 4, "three-byte arrow mid-text"},
        {"🚀", 0, U'🚀', 4, "four-byte sequence"},
        {"\xEF\xBF\xBD", 0, 0xFFFD, 3, "a real U+FFFD is one three-byte sequence"},
        {"\x80x", 0, 0xFFFD, 1, "stray continuation byte"},
        {"\xC0\xAF", 0, 0xFFFD, 1, "overlong encoding"},
        {"\xED\xA0\x80", 0, 0xFFFD, 1, "encoded surrogate"},
        {"\xF4\x90\x80\x80", 0, 0xFFFD, 1, "beyond U+10FFFF"},
        {"\xE2\x86x", 0, 0xFFFD, 1, "sequence broken by an ASCII byte"},
        {std::string_view(Arrow, 2), 0, 0xFFFD, 1, "sequence cut off by the end of the text"},
        {std::string_view("a\0b", 3), 1, U'\0', 2, "embedded zero is a code point"},
        {"ab", 2, 0xFFFD, 2, "at the end: nothing read, position kept"},
        {"", 0, 0xFFFD, 0, "empty text"},
    };
    for (const FCase& Case : Cases)
    {
        // The position is both input and output, so each row works on a copy. At the end of the
        // text it stays put, and a decoding loop must therefore test the position against the
        // length or it would not finish.
        size_t Pos = Case.Pos;
        EXPECT_EQ(VlString::NextCodePoint(Case.Text, Pos), Case.CodePoint) << Case.Why;
        EXPECT_EQ(Pos, Case.NextPos) << Case.Why;
    }
}

TEST(StringUtil, LenientIntegerParsingReadsTheLeadingNumber)
{
    struct FCase
    {
        const char* Text;
        int32_t Expected;
    };
    // Leading blanks and one sign are accepted, then digits are read up to the first other
    // character. Values beyond int32_t stop at the nearer limit instead of wrapping.
    const FCase Cases[] = {
        {"12abc", 12},
        {"  -7", -7},
        {"+5", 5},
        {"abc", 0},
        {"", 0},
        {"- 3", 0},  // the sign must touch the digits
        {"3.9", 3},  // stops at the point
        {"0x1F", 0}, // no hexadecimal
        {"99999999999", 2147483647},
        {"-99999999999", -2147483648},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(VlString::Atoi(Case.Text), Case.Expected) << Case.Text;
    }
    // The digits stand for 2^63, which fits int64_t only when negative; the same digits without
    // the sign are one too large and are held at the maximum.
    EXPECT_EQ(VlString::Atoi64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(VlString::Atoi64("9223372036854775808"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(VlString::Atoi64("123456789012"), 123456789012);
}

TEST(StringUtil, LenientDecimalParsingReadsTheLeadingNumber)
{
    struct FCase
    {
        const char* Text;
        double Expected;
    };
    // An exponent counts only if digits follow it; otherwise parsing ends before the 'e' and "2e+"
    // is 2. Words such as "inf" are not numbers and give 0, so an infinite result comes from
    // overflow, as in "1e400". Too small a value becomes 0.
    const FCase Cases[] = {
        {" 3.5x", 3.5},
        {"-0.25", -0.25},
        {"+.5", 0.5},
        {"7.", 7.0},
        {"1e3", 1000.0},
        {"2.5E-1kg", 0.25},
        {"2e", 2.0},   // an exponent needs digits
        {"2e+", 2.0},
        {"3,5", 3.0},  // the comma is never a decimal point
        {".", 0.0},
        {"abc", 0.0},
        {"", 0.0},
        {"nan", 0.0},
        {"inf", 0.0},
        {"0x10", 0.0},
        {"1e400", std::numeric_limits<double>::infinity()},
        {"-1e400", -std::numeric_limits<double>::infinity()},
        {"1e-400", 0.0},
        {"0.000001e-400", 0.0},
        {"1e99999999999999999999", std::numeric_limits<double>::infinity()},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(VlString::Atod(Case.Text), Case.Expected) << Case.Text;
    }
    EXPECT_EQ(VlString::Atod("0.1"), 0.1); // correctly rounded, same double as the literal
}

TEST(StringUtil, PlainDecimalIsSignDigitsAndOnePoint)
{
    struct FCase
    {
        const char* Text;
        bool bPlain;
    };
    // At least one digit is required, on either side of the point, which admits ".5" and "7." but
    // not "." or "+.". Blanks, exponents and trailing characters that Atod tolerates are refused
    // here.
    const FCase Cases[] = {
        {"3", true},    {"-3.25", true}, {"+0.5", true}, {".5", true},  {"7.", true},
        {"-.5", true},  {"", false},     {"-", false},   {".", false},  {"+.", false},
        {"1.2.3", false}, {"1e3", false}, {" 1", false}, {"1 ", false}, {"3,5", false},
        {"--1", false}, {"0x1", false},  {"inf", false}, {"1-", false},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(VlString::IsPlainDecimal(Case.Text), Case.bPlain) << Case.Text;
    }
}

TEST(StringUtil, StableHashIsFnv1a)
{
    // Published FNV-1a 32-bit values: the hash must not change between builds.
    EXPECT_EQ(VlString::StableHash(""), 0x811C9DC5u);
    // Checks one round of the hash: the start value, which is also the result for empty text, is
    // combined with the byte by XOR and then multiplied.
    EXPECT_EQ(VlString::StableHash("a"), 0xE40C292Cu);
    EXPECT_EQ(VlString::StableHash("foobar"), 0xBF9CF968u);
    // The text is folded before hashing, so spellings that differ only in case share a hash; the
    // plain version below keeps them apart.
    EXPECT_EQ(VlString::StableHashIgnoreCase("Órbita"), VlString::StableHashIgnoreCase("óRBITA"));
    EXPECT_NE(VlString::StableHash("Órbita"), VlString::StableHash("órbita"));
}
} // namespace
