/*
 * Exercises FText from construction and comparison through pattern filling to number writing,
 * comparing results as exact strings. The larger tests are tables of input, expected string and
 * reason; one loop walks each table and prints the reason when a row fails. The two tables of
 * floating-point values share a row type and build their options through one helper, so a row
 * shows only the limits it is about. Numbers passed straight into a pattern follow the same
 * defaults as FText::AsNumber, so a change to those defaults shows up in both groups of tests.
 */
#include "Platform/Core/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#define LOCTEXT_NAMESPACE "VlPrueba"

namespace
{
// Sets both fraction limits and the rounding mode but leaves grouping and the integral minimum at
// their defaults, which is why rows built with it still expect separators, as in 1,000,000.
FNumberFormattingOptions Digits(int32_t MinFraction, int32_t MaxFraction, ERoundingMode Mode = ERoundingMode::HalfToEven)
{
    return FNumberFormattingOptions()
        .SetMinimumFractionalDigits(MinFraction)
        .SetMaximumFractionalDigits(MaxFraction)
        .SetRoundingMode(Mode);
}

TEST(Text, LocalisableTextKeepsNamespaceKeyAndSource)
{
    // The {0} comes back untouched from ToString, because placeholders are filled by FText::Format
    // and not when the text is read.
    const FText Label = NSLOCTEXT("VlClock", "SolLabel", "Sol {0}");
    EXPECT_EQ(Label.GetNamespace(), "VlClock");
    EXPECT_EQ(Label.GetKey(), "SolLabel");
    EXPECT_EQ(Label.ToString(), "Sol {0}");
    EXPECT_EQ(Label.GetSourceString(), "Sol {0}");
    EXPECT_FALSE(Label.IsEmpty());

    // The namespace comes from the LOCTEXT_NAMESPACE macro, so its define must come before this
    // use and its #undef after it.
    const FText Local = LOCTEXT("Clave", "Órbita");
    EXPECT_EQ(Local.GetNamespace(), "VlPrueba");
    EXPECT_EQ(Local.GetKey(), "Clave");
}

TEST(Text, TextsFromStringsCarryNoKey)
{
    const FText Invariant = FText::AsCultureInvariant("Sol tranquilo");
    EXPECT_TRUE(Invariant.IsCultureInvariant());
    EXPECT_TRUE(Invariant.GetKey().empty());
    EXPECT_EQ(FText::FromString("cap24").ToString(), "cap24");
    EXPECT_EQ(FText::FromName(FName("TextoDesdeNombre")).ToString(), "TextoDesdeNombre");
    // The none name gives an empty text rather than a printed word.
    EXPECT_TRUE(FText::FromName(NAME_None).IsEmpty());
    EXPECT_TRUE(FText::GetEmpty().IsEmpty());
    EXPECT_TRUE(FText().IsEmpty());
    EXPECT_TRUE(FText::FromString("").IsEmpty());
}

TEST(Text, EqualToComparesTheShownString)
{
    // One side has a namespace and key, the other has neither; they are equal because only the
    // shown strings are compared.
    EXPECT_TRUE(NSLOCTEXT("A", "K1", "hola").EqualTo(FText::FromString("hola")));
    EXPECT_FALSE(FText::FromString("Hola").EqualTo(FText::FromString("hola")));
    // Ó and ó are two-byte UTF-8 characters, so folding the case of ASCII bytes alone would fail
    // here and in the upper-case check below.
    EXPECT_TRUE(FText::FromString("ÓRBITA").EqualToCaseIgnored(FText::FromString("órbita")));
    EXPECT_EQ(FText::FromString("ahora · órbita").ToUpper().ToString(), "AHORA · ÓRBITA");
}

TEST(Text, FormatFillsNumberedPlaceholders)
{
    const FText Clock = NSLOCTEXT("VlClock", "ClockText", "{0} · {1}:{2}");
    const FText Result = FText::Format(Clock, FText::FromString("Sol 3"), FText::FromString("07"), FText::FromString("05"));
    EXPECT_EQ(Result.ToString(), "Sol 3 · 07:05");
    // The pattern had a key, but the filled text is a new string and must not pass for the
    // pattern's entry.
    EXPECT_TRUE(Result.GetKey().empty());

    struct FCase
    {
        const char* Pattern;
        const char* Expected;
        const char* Why;
    };
    const FText A = FText::FromString("a");
    const FText B = FText::FromString("b");
    // Two arguments are passed for each row, so 2 is the first index out of range. What does not
    // form a valid placeholder is copied as written, so a broken pattern still gives readable
    // text. A backtick is consumed before a brace or another backtick and kept elsewhere: "`{0}` =
    // {0}" loses its first backtick and keeps its second, giving "{0}` = a".
    const FCase Cases[] = {
        {"{1}{0}{1}", "bab", "any order, repeated"},
        {"{2} y {0}", "{2} y a", "missing argument stays as written"},
        {"{nombre}", "{nombre}", "named placeholder without named arguments stays"},
        {"`{0}` = {0}", "{0}` = a", "backtick escapes a brace; elsewhere it is kept"},
        {"``{0}", "`a", "escaped backtick"},
        {"{0", "{0", "unclosed brace"},
        {"{{0}", "{a", "second brace opens the placeholder"},
        {"}{}", "}{}", "stray closing brace and empty placeholder"},
        {"{00}", "a", "index with a leading zero"},
        {"{99999999999}", "{99999999999}", "index too large"},
        {"{-1}", "{-1}", "no negative index"},
        {"", "", "empty pattern"},
        {"Ya «{0}»", "Ya «a»", "UTF-8 around placeholders"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(FText::Format(FText::FromString(Case.Pattern), A, B).ToString(), Case.Expected) << Case.Why;
    }
}

TEST(Text, FormatWritesNumberArgumentsWithDefaultOptions)
{
    const FText Pattern = FText::FromString("{0}|{1}|{2}|{3}");
    // The third argument is the largest uint64_t. Passing it through a signed type would print -1,
    // and through a double would round it up to ...616, so it needs its own unsigned path.
    EXPECT_EQ(FText::Format(Pattern, 12345, -7, uint64_t{18446744073709551615u}, 2.71828).ToString(),
              "12,345|-7|18,446,744,073,709,551,615|2.718");
    const FFormatOrderedArguments Arguments{FText::FromString("x"), 0.5f};
    EXPECT_EQ(FText::Format(FText::FromString("{0}{1}"), Arguments).ToString(), "x0.5");
    // The inserted "{1}" is plain output. A second pass over the result would replace it and give
    // "22".
    EXPECT_EQ(FText::Format(FText::FromString("{0}{1}"), FText::FromString("{1}"), 2).ToString(), "{1}2")
        << "arguments are not formatted again";
    EXPECT_EQ(FText::Format(FText::FromString("{0}: {1}"), {FText::FromString("Sol"), 1234}).ToString(), "Sol: 1,234");
}

TEST(Text, FormatFillsNamedPlaceholdersIgnoringCase)
{
    FFormatNamedArguments Arguments;
    // AsNumber has already made this a text with its default three decimals, so the pattern
    // receives "1,234.568" and not the number.
    Arguments["distancia"] = FText::AsNumber(1234.5678);
    Arguments.emplace("Unidad", FText::FromString("km"));
    // With named arguments a number in braces is looked up as a name, so {0} finds the key "0" and
    // not the first entry of the map.
    Arguments["0"] = FText::FromString("cero");
    const FText Pattern = FText::FromString("{Distancia} {unidad} · {0} · {falta}");
    EXPECT_EQ(FText::Format(Pattern, Arguments).ToString(), "1,234.568 km · cero · {falta}");
}

// Options are stored by value, so the pointer handed to AsNumber refers to a row that outlives the
// call.
struct FNumberCase
{
    double Value;
    FNumberFormattingOptions Options;
    const char* Expected;
    const char* Why;
};

TEST(Text, AsNumberRoundsTheDecimalValue)
{
    const ERoundingMode Up = ERoundingMode::HalfFromZero;
    // Ties are judged on the decimal as written. The double nearest 1.005 is about
    // 1.00499999999999989 and would round to 1.00, but the written value is an exact half and
    // becomes 1.01 under HalfFromZero. Under HalfToEven 0.125 lies midway between 0.12 and 0.13
    // and takes the even 2, while 0.135 lies between 0.13 and 0.14 and takes the even 4. The sign
    // is decided after rounding, so -0.001 at two digits shows as "0".
    const FNumberCase Cases[] = {
        {0.125, Digits(0, 2), "0.12", "exact half goes to the even digit"},
        {0.135, Digits(0, 2), "0.14", "half to even, odd last digit"},
        {2.5, Digits(0, 0), "2", "half to even at whole numbers"},
        {3.5, Digits(0, 0), "4", "half to even at whole numbers, upwards"},
        {-2.5, Digits(0, 0), "-2", "negative half to even"},
        {0.5, Digits(0, 0), "0", "half of the first digit"},
        {0.285, Digits(0, 2), "0.28", "0.285 counts as written, not as its binary value"},
        {0.285, Digits(0, 2, Up), "0.29", "half up on the written value"},
        {1.005, Digits(0, 2, Up), "1.01", "binary value is below 1.005, written value is not"},
        {2.5, Digits(0, 0, Up), "3", "half up"},
        {-2.5, Digits(0, 0, Up), "-3", "half up goes away from zero"},
        {0.1251, Digits(0, 2), "0.13", "above half"},
        {9.9996, Digits(0, 3), "10", "carry into a new integral digit"},
        {999999.5, Digits(0, 0, Up), "1,000,000", "carry across groups"},
        {-0.001, Digits(0, 2), "0", "rounded to zero shows no sign"},
        {-0.0, Digits(0, 2), "0", "negative zero"},
        {0.0004, Digits(0, 3), "0", "below the last digit"},
        {0.0005, Digits(0, 3, Up), "0.001", "half of the last digit, up"},
        {1e-20, Digits(0, 3, ERoundingMode::FromZero), "0.001", "tiny value away from zero"},
        {2.9, Digits(0, 0, ERoundingMode::ToZero), "2", "truncation"},
        {-2.1, Digits(0, 0, ERoundingMode::ToNegativeInfinity), "-3", "floor of a negative"},
        {2.1, Digits(0, 0, ERoundingMode::ToPositiveInfinity), "3", "ceiling"},
        {2.5, Digits(0, 0, ERoundingMode::HalfToZero), "2", "half toward zero"},
    };
    for (const FNumberCase& Case : Cases)
    {
        EXPECT_EQ(FText::AsNumber(Case.Value, &Case.Options).ToString(), Case.Expected) << Case.Why;
    }
}

TEST(Text, AsNumberPadsGroupsAndTrimsDigits)
{
    FNumberFormattingOptions NoGrouping = Digits(0, 3);
    NoGrouping.SetUseGrouping(false);
    // With one decimal, 7.05 is a tie between 7.0 and 7.1; the even 0 wins, and the two-digit
    // integral minimum then pads the result to "07.0".
    FNumberFormattingOptions TwoIntegral = Digits(1, 1);
    TwoIntegral.SetMinimumIntegralDigits(2);
    // The limits contradict each other on purpose: the minimum of 3 wins over the maximum of 1, so
    // 1.23456 keeps three decimals instead of becoming "1.2".
    FNumberFormattingOptions MinAboveMax = Digits(3, 1);
    // 1e21 is beyond the range of a 64-bit integer, so the integral digits cannot be produced by a
    // cast to one.
    const FNumberCase Cases[] = {
        {1234567.891, FNumberFormattingOptions(), "1,234,567.891", "defaults: grouping, three digits"},
        {0.1, FNumberFormattingOptions(), "0.1", "defaults: no trailing zeros"},
        {3.0, FNumberFormattingOptions(), "3", "defaults: no point for whole numbers"},
        {1234567.891, NoGrouping, "1234567.891", "grouping off"},
        {999.0, FNumberFormattingOptions(), "999", "three digits need no separator"},
        {-1234.0, FNumberFormattingOptions(), "-1,234", "sign before the groups"},
        {0.01, Digits(2, 2), "0.01", "exactly two digits"},
        {5.0, Digits(2, 2), "5.00", "minimum digits pad with zeros"},
        {5.1, Digits(2, 4), "5.10", "trailing zeros down to the minimum"},
        {0.0048, Digits(4, 4), "0.0048", "leading fractional zeros kept"},
        {7.05, TwoIntegral, "07.0", "minimum integral digits; the half goes to even"},
        {1.23456, MinAboveMax, "1.235", "maximum raised to the minimum"},
        {1e21, Digits(0, 0), "1,000,000,000,000,000,000,000", "no exponent notation"},
        {123456.0, FNumberFormattingOptions::DefaultNoGrouping(), "123456", "default without grouping"},
    };
    for (const FNumberCase& Case : Cases)
    {
        EXPECT_EQ(FText::AsNumber(Case.Value, &Case.Options).ToString(), Case.Expected) << Case.Why;
    }
    // Leaving out the options pointer gives the default options.
    EXPECT_EQ(FText::AsNumber(1234.5).ToString(), "1,234.5");
    // Widened to double, 0.1f is about 0.1000000015; the three-decimal limit hides the difference.
    EXPECT_EQ(FText::AsNumber(0.1f).ToString(), "0.1");
    // NaN and infinity have no digits to round or group, so they are written as fixed symbols,
    // with the sign kept for infinity.
    EXPECT_EQ(FText::AsNumber(std::nan("")).ToString(), "NaN");
    EXPECT_EQ(FText::AsNumber(-std::numeric_limits<double>::infinity()).ToString(), "-∞");
}

TEST(Text, AsNumberWritesIntegers)
{
    const FNumberFormattingOptions TwoDigits = Digits(2, 2);
    EXPECT_EQ(FText::AsNumber(0).ToString(), "0");
    EXPECT_EQ(FText::AsNumber(209).ToString(), "209");
    EXPECT_EQ(FText::AsNumber(1000).ToString(), "1,000");
    EXPECT_EQ(FText::AsNumber(-1000000).ToString(), "-1,000,000");
    // The magnitude of the lowest int64_t does not fit in int64_t, so negating the value before
    // writing its digits would overflow.
    EXPECT_EQ(FText::AsNumber(std::numeric_limits<int64_t>::min()).ToString(), "-9,223,372,036,854,775,808");
    // uint8_t is a character type to C++ streams; here it has to be written as the number 255.
    EXPECT_EQ(FText::AsNumber(uint8_t{255}).ToString(), "255");
    // Integers obey the fraction minimum too, so 12 gains two zeros.
    EXPECT_EQ(FText::AsNumber(12, &TwoDigits).ToString(), "12.00");
    EXPECT_EQ(FText::AsNumber(12345, &FNumberFormattingOptions::DefaultNoGrouping()).ToString(), "12345");
}
} // namespace

#undef LOCTEXT_NAMESPACE
