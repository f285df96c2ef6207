#include "Platform/Core/StringUtil.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

namespace
{
constexpr unsigned char Latin1Lead = 0xC3; // lead byte of U+00C0..U+00FF

// Second bytes of À..Þ (upper) and à..þ (lower); × and ÷ sit at the same places and are not letters.
bool IsLatin1UpperTail(unsigned char B) { return B >= 0x80 && B <= 0x9E && B != 0x97; }
bool IsLatin1LowerTail(unsigned char B) { return B >= 0xA0 && B <= 0xBE && B != 0xB7; }

// Folding never changes the byte length, so each byte folds on its own given the byte before it
// (0xC3 is never a continuation byte, so a byte after it is always its tail).
unsigned char LowerByte(unsigned char Prev, unsigned char B)
{
    if (B >= 'A' && B <= 'Z')
    {
        return static_cast<unsigned char>(B + ('a' - 'A'));
    }
    if (Prev == Latin1Lead && IsLatin1UpperTail(B))
    {
        return static_cast<unsigned char>(B + 0x20);
    }
    return B;
}

unsigned char UpperByte(unsigned char Prev, unsigned char B)
{
    if (B >= 'a' && B <= 'z')
    {
        return static_cast<unsigned char>(B - ('a' - 'A'));
    }
    if (Prev == Latin1Lead && IsLatin1LowerTail(B))
    {
        return static_cast<unsigned char>(B - 0x20);
    }
    return B;
}

template <typename FoldFn> std::string FoldCase(std::string_view Text, FoldFn Fold)
{
    std::string Out(Text);
    unsigned char Prev = 0;
    for (char& C : Out)
    {
        const auto B = static_cast<unsigned char>(C);
        C = static_cast<char>(Fold(Prev, B));
        Prev = B;
    }
    return Out;
}

// Length in bytes of the well-formed UTF-8 sequence at Text[Pos] and its code point, or 0 when
// the byte there does not start one.
int DecodeUtf8(std::string_view Text, size_t Pos, uint32_t& OutCodePoint)
{
    const auto At = [&](size_t I) { return static_cast<unsigned char>(Text[I]); };
    const unsigned char B0 = At(Pos);
    if (B0 < 0x80)
    {
        OutCodePoint = B0;
        return 1;
    }
    int Length = 0;
    uint32_t CodePoint = 0;
    unsigned char Low = 0x80; // allowed range of the second byte (excludes overlongs, surrogates)
    unsigned char High = 0xBF;
    if (B0 >= 0xC2 && B0 <= 0xDF)
    {
        Length = 2;
        CodePoint = B0 & 0x1F;
    }
    else if (B0 >= 0xE0 && B0 <= 0xEF)
    {
        Length = 3;
        CodePoint = B0 & 0x0F;
        Low = B0 == 0xE0 ? 0xA0 : 0x80;
        High = B0 == 0xED ? 0x9F : 0xBF;
    }
    else if (B0 >= 0xF0 && B0 <= 0xF4)
    {
        Length = 4;
        CodePoint = B0 & 0x07;
        Low = B0 == 0xF0 ? 0x90 : 0x80;
        High = B0 == 0xF4 ? 0x8F : 0xBF;
    }
    else
    {
        return 0;
    }
    if (Text.size() - Pos < static_cast<size_t>(Length))
    {
        return 0;
    }
    for (int I = 1; I < Length; ++I)
    {
        const unsigned char B = At(Pos + I);
        const unsigned char Min = I == 1 ? Low : 0x80;
        const unsigned char Max = I == 1 ? High : 0xBF;
        if (B < Min || B > Max)
        {
            return 0;
        }
        CodePoint = (CodePoint << 6) | (B & 0x3F);
    }
    OutCodePoint = CodePoint;
    return Length;
}

// Calls Visit(code point) for each well-formed sequence and Visit(U+FFFD) once per ill-formed byte.
template <typename VisitFn> void ForEachCodePoint(std::string_view Text, VisitFn Visit)
{
    for (size_t Pos = 0; Pos < Text.size();)
    {
        Visit(VlString::NextCodePoint(Text, Pos));
    }
}

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

size_t SkipWhitespace(std::string_view Text)
{
    size_t Pos = 0;
    while (Pos < Text.size() && VlString::IsWhitespace(Text[Pos]))
    {
        ++Pos;
    }
    return Pos;
}

// Removes trailing zeros of a fixed-point number text, keeping at least one fractional digit.
void StripFractionZeros(std::string& Text)
{
    const size_t Point = Text.find('.');
    if (Point == std::string::npos)
    {
        Text += ".0";
        return;
    }
    size_t End = Text.size();
    while (End > Point + 2 && Text[End - 1] == '0')
    {
        --End;
    }
    Text.resize(End);
}
} // namespace

namespace VlString
{
std::string Printf(const char* Format, ...)
{
    va_list Args;
    va_start(Args, Format);
    std::string Out = VPrintf(Format, Args);
    va_end(Args);
    return Out;
}

std::string VPrintf(const char* Format, va_list Args)
{
    char Small[256];
    va_list Copy;
    va_copy(Copy, Args);
    const int Needed = std::vsnprintf(Small, sizeof(Small), Format, Copy);
    va_end(Copy);
    if (Needed < 0)
    {
        return std::string();
    }
    if (static_cast<size_t>(Needed) < sizeof(Small))
    {
        return std::string(Small, static_cast<size_t>(Needed));
    }
    std::string Out(static_cast<size_t>(Needed) + 1, '\0');
    std::vsnprintf(Out.data(), Out.size(), Format, Args);
    Out.resize(static_cast<size_t>(Needed));
    return Out;
}

std::string SanitizeFloat(double Value)
{
    if (std::isnan(Value))
    {
        return "nan";
    }
    if (std::isinf(Value))
    {
        return Value < 0 ? "-inf" : "inf";
    }
    // to_chars gives what "%f" gives (correctly rounded) without consulting the locale.
    char Buffer[400];
    const auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value, std::chars_format::fixed, 6);
    std::string Text(Buffer, Result.ptr);
    if (Text.starts_with("-") && Text.find_first_not_of("-0.") == std::string::npos)
    {
        Text.erase(0, 1); // "-0.000000": no sign on zero
    }
    StripFractionZeros(Text);
    return Text;
}

bool EqualsIgnoreCase(std::string_view A, std::string_view B)
{
    return A.size() == B.size() && CompareIgnoreCase(A, B) == 0;
}

int CompareIgnoreCase(std::string_view A, std::string_view B)
{
    unsigned char PrevA = 0;
    unsigned char PrevB = 0;
    const size_t Common = std::min(A.size(), B.size());
    for (size_t I = 0; I < Common; ++I)
    {
        const auto RawA = static_cast<unsigned char>(A[I]);
        const auto RawB = static_cast<unsigned char>(B[I]);
        const unsigned char FoldedA = LowerByte(PrevA, RawA);
        const unsigned char FoldedB = LowerByte(PrevB, RawB);
        if (FoldedA != FoldedB)
        {
            return FoldedA < FoldedB ? -1 : 1;
        }
        PrevA = RawA;
        PrevB = RawB;
    }
    if (A.size() == B.size())
    {
        return 0;
    }
    return A.size() < B.size() ? -1 : 1;
}

bool ContainsIgnoreCase(std::string_view Text, std::string_view Fragment)
{
    return ToLower(Text).find(ToLower(Fragment)) != std::string::npos;
}

bool StartsWithIgnoreCase(std::string_view Text, std::string_view Prefix)
{
    return Text.size() >= Prefix.size() && EqualsIgnoreCase(Text.substr(0, Prefix.size()), Prefix);
}

bool EndsWithIgnoreCase(std::string_view Text, std::string_view Suffix)
{
    return Text.size() >= Suffix.size() && EqualsIgnoreCase(Text.substr(Text.size() - Suffix.size()), Suffix);
}

std::string ToUpper(std::string_view Text) { return FoldCase(Text, UpperByte); }
std::string ToLower(std::string_view Text) { return FoldCase(Text, LowerByte); }

std::vector<std::string> Split(std::string_view Text, std::string_view Delimiter)
{
    std::vector<std::string> Pieces;
    if (Delimiter.empty())
    {
        if (!Text.empty())
        {
            Pieces.emplace_back(Text);
        }
        return Pieces;
    }
    size_t Start = 0;
    while (Start <= Text.size())
    {
        const size_t Found = Text.find(Delimiter, Start);
        const size_t End = Found == std::string_view::npos ? Text.size() : Found;
        if (End > Start)
        {
            Pieces.emplace_back(Text.substr(Start, End - Start));
        }
        if (Found == std::string_view::npos)
        {
            break;
        }
        Start = Found + Delimiter.size();
    }
    return Pieces;
}

std::string Join(const std::vector<std::string>& Pieces, std::string_view Separator)
{
    std::string Out;
    for (size_t I = 0; I < Pieces.size(); ++I)
    {
        if (I > 0)
        {
            Out += Separator;
        }
        Out += Pieces[I];
    }
    return Out;
}

std::string ReplaceAll(std::string_view Text, std::string_view From, std::string_view To)
{
    if (From.empty())
    {
        return std::string(Text);
    }
    std::string Out;
    Out.reserve(Text.size());
    size_t Start = 0;
    for (size_t Found = Text.find(From); Found != std::string_view::npos; Found = Text.find(From, Start))
    {
        Out.append(Text.substr(Start, Found - Start));
        Out.append(To);
        Start = Found + From.size();
    }
    Out.append(Text.substr(Start));
    return Out;
}

bool IsWhitespace(char C)
{
    return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\v' || C == '\f';
}

std::string TrimStart(std::string_view Text) { return std::string(Text.substr(SkipWhitespace(Text))); }

std::string TrimEnd(std::string_view Text)
{
    size_t End = Text.size();
    while (End > 0 && IsWhitespace(Text[End - 1]))
    {
        --End;
    }
    return std::string(Text.substr(0, End));
}

std::string Trim(std::string_view Text) { return TrimEnd(TrimStart(Text)); }

char32_t NextCodePoint(std::string_view Text, size_t& Pos)
{
    constexpr char32_t ReplacementCharacter = 0xFFFD;
    if (Pos >= Text.size())
    {
        return ReplacementCharacter;
    }
    uint32_t CodePoint = 0;
    const int Length = DecodeUtf8(Text, Pos, CodePoint);
    if (Length == 0)
    {
        ++Pos;
        return ReplacementCharacter;
    }
    Pos += static_cast<size_t>(Length);
    return static_cast<char32_t>(CodePoint);
}

int32_t CodePointCount(std::string_view Text)
{
    int32_t Count = 0;
    ForEachCodePoint(Text, [&](char32_t) { ++Count; });
    return Count;
}

int32_t Utf16Length(std::string_view Text)
{
    int32_t Units = 0;
    ForEachCodePoint(Text, [&](char32_t CodePoint) { Units += CodePoint > 0xFFFF ? 2 : 1; });
    return Units;
}

int64_t Atoi64(std::string_view Text)
{
    size_t Pos = SkipWhitespace(Text);
    bool bNegative = false;
    if (Pos < Text.size() && (Text[Pos] == '+' || Text[Pos] == '-'))
    {
        bNegative = Text[Pos] == '-';
        ++Pos;
    }
    // Accumulate as a negative number: its range holds the most negative value.
    constexpr int64_t Min = std::numeric_limits<int64_t>::min();
    int64_t Value = 0;
    bool bOverflow = false;
    for (; Pos < Text.size() && IsDigit(Text[Pos]); ++Pos)
    {
        const int Digit = Text[Pos] - '0';
        if (Value < (Min + Digit) / 10)
        {
            bOverflow = true;
            continue;
        }
        Value = Value * 10 - Digit;
    }
    if (bOverflow)
    {
        return bNegative ? Min : std::numeric_limits<int64_t>::max();
    }
    if (bNegative)
    {
        return Value;
    }
    return Value == Min ? std::numeric_limits<int64_t>::max() : -Value;
}

int32_t Atoi(std::string_view Text)
{
    const int64_t Value = Atoi64(Text);
    if (Value > std::numeric_limits<int32_t>::max())
    {
        return std::numeric_limits<int32_t>::max();
    }
    if (Value < std::numeric_limits<int32_t>::min())
    {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(Value);
}

double Atod(std::string_view Text)
{
    const size_t Begin = SkipWhitespace(Text);
    size_t Pos = Begin;
    bool bNegative = false;
    if (Pos < Text.size() && (Text[Pos] == '+' || Text[Pos] == '-'))
    {
        bNegative = Text[Pos] == '-';
        ++Pos;
    }
    const size_t NumberStart = Pos;
    // Decimal exponent of the leading significant digit, to tell overflow from underflow.
    int64_t Magnitude = 0;
    bool bSeenNonZero = false;
    bool bAnyDigit = false;
    for (; Pos < Text.size() && IsDigit(Text[Pos]); ++Pos)
    {
        bAnyDigit = true;
        bSeenNonZero = bSeenNonZero || Text[Pos] != '0';
        Magnitude += bSeenNonZero ? 1 : 0;
    }
    if (Pos < Text.size() && Text[Pos] == '.')
    {
        ++Pos;
        for (; Pos < Text.size() && IsDigit(Text[Pos]); ++Pos)
        {
            bAnyDigit = true;
            if (!bSeenNonZero)
            {
                bSeenNonZero = Text[Pos] != '0';
                Magnitude -= bSeenNonZero ? 0 : 1;
            }
        }
    }
    if (!bAnyDigit)
    {
        return 0.0;
    }
    // An exponent counts only when digits follow it ("2e" reads as 2, like the C library).
    if (Pos < Text.size() && (Text[Pos] == 'e' || Text[Pos] == 'E'))
    {
        size_t ExpPos = Pos + 1;
        if (ExpPos < Text.size() && (Text[ExpPos] == '+' || Text[ExpPos] == '-'))
        {
            ++ExpPos;
        }
        if (ExpPos < Text.size() && IsDigit(Text[ExpPos]))
        {
            constexpr int64_t ExponentLimit = 100000; // far beyond any double; keeps the sum in range
            Magnitude += std::clamp<int64_t>(Atoi64(Text.substr(Pos + 1)), -ExponentLimit, ExponentLimit);
            Pos = ExpPos;
            while (Pos < Text.size() && IsDigit(Text[Pos]))
            {
                ++Pos;
            }
        }
    }
    double Value = 0.0;
    const auto Result = std::from_chars(Text.data() + NumberStart, Text.data() + Pos, Value, std::chars_format::general);
    if (Result.ec == std::errc::result_out_of_range)
    {
        Value = Magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    else if (Result.ec != std::errc())
    {
        Value = 0.0;
    }
    return bNegative ? -Value : Value;
}

bool IsPlainDecimal(std::string_view Text)
{
    size_t Pos = 0;
    if (Pos < Text.size() && (Text[Pos] == '+' || Text[Pos] == '-'))
    {
        ++Pos;
    }
    bool bAnyDigit = false;
    bool bSeenPoint = false;
    for (; Pos < Text.size(); ++Pos)
    {
        const char C = Text[Pos];
        if (IsDigit(C))
        {
            bAnyDigit = true;
            continue;
        }
        if (C == '.' && !bSeenPoint)
        {
            bSeenPoint = true;
            continue;
        }
        return false;
    }
    return bAnyDigit;
}

uint32_t StableHash(std::string_view Text)
{
    constexpr uint32_t OffsetBasis = 2166136261u;
    constexpr uint32_t Prime = 16777619u;
    uint32_t Hash = OffsetBasis;
    for (const char C : Text)
    {
        Hash ^= static_cast<unsigned char>(C);
        Hash *= Prime;
    }
    return Hash;
}

uint32_t StableHashIgnoreCase(std::string_view Text) { return StableHash(ToLower(Text)); }
} // namespace VlString
