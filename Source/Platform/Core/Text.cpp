#include "Platform/Core/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace
{
// Fractional digits beyond this are zeros for any double (the smallest has its last shortest digit
// at 10^-324); also keeps silly options from allocating megabytes.
constexpr int32_t MaxDigitsOption = 340;

// A non-negative decimal: 0.Digits × 10^IntegralCount (Digits has no sign, no point).
struct FDecimalDigits
{
    std::string Digits;
    int32_t IntegralCount = 0;
};

// Shortest decimal that reads back as the same value, via the scientific form "d.ddde±xx".
template <typename TFloat> FDecimalDigits ShortestDigits(TFloat Magnitude)
{
    char Buffer[64];
    const auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Magnitude, std::chars_format::scientific);
    const std::string_view Text(Buffer, static_cast<size_t>(Result.ptr - Buffer));
    const size_t ExponentAt = Text.find('e');
    FDecimalDigits Out;
    for (const char C : Text.substr(0, ExponentAt))
    {
        if (C != '.')
        {
            Out.Digits += C;
        }
    }
    Out.IntegralCount = VlString::Atoi(Text.substr(ExponentAt + 1)) + 1;
    return Out;
}

bool IsOdd(char Digit) { return (Digit - '0') % 2 == 1; }

// Whether cutting Dropped off (digits after the kept ones, of a value of this sign) rounds the
// magnitude up. LeadingZeros are zero digits between the kept digits and Dropped.
bool RoundsUp(ERoundingMode Mode, bool bNegative, char LastKept, std::string_view Dropped, bool bLeadingZeros)
{
    const bool bInexact = Dropped.find_first_not_of('0') != std::string_view::npos;
    if (!bInexact)
    {
        return false;
    }
    const char First = bLeadingZeros || Dropped.empty() ? '0' : Dropped[0];
    const bool bRestZero = bLeadingZeros || Dropped.substr(1).find_first_not_of('0') == std::string_view::npos;
    const bool bAboveHalf = First > '5' || (First == '5' && !bRestZero);
    const bool bExactHalf = First == '5' && bRestZero;
    switch (Mode)
    {
    case ERoundingMode::HalfToEven:
        return bAboveHalf || (bExactHalf && IsOdd(LastKept));
    case ERoundingMode::HalfFromZero:
        return bAboveHalf || bExactHalf;
    case ERoundingMode::HalfToZero:
        return bAboveHalf;
    case ERoundingMode::FromZero:
        return true;
    case ERoundingMode::ToZero:
        return false;
    case ERoundingMode::ToNegativeInfinity:
        return bNegative;
    case ERoundingMode::ToPositiveInfinity:
        return !bNegative;
    }
    return false;
}

void IncrementDigits(std::string& Digits)
{
    for (size_t I = Digits.size(); I-- > 0;)
    {
        if (Digits[I] != '9')
        {
            ++Digits[I];
            return;
        }
        Digits[I] = '0';
    }
    Digits.insert(Digits.begin(), '1');
}

std::string GroupThousands(const std::string& Integral)
{
    std::string Out;
    Out.reserve(Integral.size() + Integral.size() / 3);
    for (size_t I = 0; I < Integral.size(); ++I)
    {
        if (I > 0 && (Integral.size() - I) % 3 == 0)
        {
            Out += ',';
        }
        Out += Integral[I];
    }
    return Out;
}

std::string FormatDecimal(bool bNegative, const FDecimalDigits& Value, const FNumberFormattingOptions* Options)
{
    const FNumberFormattingOptions& Opt = Options ? *Options : FNumberFormattingOptions::DefaultWithGrouping();
    const int32_t MinFraction = std::clamp(Opt.MinimumFractionalDigits, 0, MaxDigitsOption);
    const int32_t MaxFraction = std::clamp(Opt.MaximumFractionalDigits, MinFraction, MaxDigitsOption);
    const int32_t MinIntegral = std::clamp(Opt.MinimumIntegralDigits, 1, MaxDigitsOption);

    const auto DigitCount = static_cast<int32_t>(Value.Digits.size());
    const auto DigitAt = [&](int32_t Index) { return Index >= 0 && Index < DigitCount ? Value.Digits[Index] : '0'; };

    // Kept digits: the integral ones (at least one) and MaxFraction fractional ones.
    const int32_t IntegralShown = std::max(Value.IntegralCount, 1);
    std::string Kept;
    Kept.reserve(static_cast<size_t>(IntegralShown + MaxFraction) + 1);
    for (int32_t Index = Value.IntegralCount - IntegralShown; Index < Value.IntegralCount + MaxFraction; ++Index)
    {
        Kept += DigitAt(Index);
    }
    const int32_t DropFrom = Value.IntegralCount + MaxFraction;
    const bool bLeadingZeros = DropFrom < 0;
    const std::string_view Dropped =
        std::string_view(Value.Digits).substr(static_cast<size_t>(std::clamp(DropFrom, 0, DigitCount)));
    if (RoundsUp(Opt.RoundingMode, bNegative, Kept.back(), Dropped, bLeadingZeros))
    {
        IncrementDigits(Kept);
    }

    const size_t IntegralLength = Kept.size() - static_cast<size_t>(MaxFraction);
    std::string Integral = Kept.substr(0, IntegralLength);
    std::string Fraction = Kept.substr(IntegralLength);

    const size_t FirstSignificant = std::min(Integral.find_first_not_of('0'), Integral.size());
    Integral.erase(0, FirstSignificant);
    if (Integral.size() < static_cast<size_t>(MinIntegral))
    {
        Integral.insert(0, static_cast<size_t>(MinIntegral) - Integral.size(), '0');
    }
    size_t FractionEnd = Fraction.size();
    while (FractionEnd > static_cast<size_t>(MinFraction) && Fraction[FractionEnd - 1] == '0')
    {
        --FractionEnd;
    }
    Fraction.resize(FractionEnd);

    const bool bZero = Integral.find_first_not_of('0') == std::string::npos &&
                       Fraction.find_first_not_of('0') == std::string::npos;
    std::string Out = bNegative && !bZero ? "-" : "";
    Out += Opt.UseGrouping ? GroupThousands(Integral) : Integral;
    if (!Fraction.empty())
    {
        Out += '.';
        Out += Fraction;
    }
    return Out;
}

template <typename TFloat> std::string FormatFloatingPoint(TFloat Value, const FNumberFormattingOptions* Options)
{
    if (std::isnan(Value))
    {
        return "NaN";
    }
    if (std::isinf(Value))
    {
        return Value < 0 ? "-∞" : "∞";
    }
    return FormatDecimal(std::signbit(Value), ShortestDigits(std::fabs(Value)), Options);
}

std::string FormatMagnitude(bool bNegative, uint64_t Magnitude, const FNumberFormattingOptions* Options)
{
    FDecimalDigits Value;
    Value.Digits = std::to_string(Magnitude);
    Value.IntegralCount = static_cast<int32_t>(Value.Digits.size());
    return FormatDecimal(bNegative, Value, Options);
}

// An ordered placeholder's index: digits only, small enough to be an index.
bool ParseIndex(std::string_view Name, size_t& OutIndex)
{
    if (Name.empty() || Name.size() > 9 || Name.find_first_not_of("0123456789") != std::string_view::npos)
    {
        return false;
    }
    OutIndex = static_cast<size_t>(VlString::Atoi(Name));
    return true;
}

template <typename TLookup> std::string FormatPattern(const std::string& Pattern, TLookup Lookup)
{
    constexpr char Escape = '`';
    std::string Out;
    Out.reserve(Pattern.size());
    size_t Pos = 0;
    while (Pos < Pattern.size())
    {
        const char C = Pattern[Pos];
        if (C == Escape && Pos + 1 < Pattern.size() &&
            (Pattern[Pos + 1] == '{' || Pattern[Pos + 1] == '}' || Pattern[Pos + 1] == Escape))
        {
            Out += Pattern[Pos + 1];
            Pos += 2;
            continue;
        }
        if (C != '{')
        {
            Out += C;
            ++Pos;
            continue;
        }
        const size_t Close = Pattern.find_first_of("{}", Pos + 1);
        if (Close == std::string::npos || Pattern[Close] == '{')
        {
            Out += C; // no placeholder starts here
            ++Pos;
            continue;
        }
        const std::string_view Name = std::string_view(Pattern).substr(Pos + 1, Close - Pos - 1);
        if (const FFormatArgumentValue* Argument = Lookup(Name))
        {
            Out += Argument->ToFormattedString();
        }
        else
        {
            Out.append(Pattern, Pos, Close - Pos + 1);
        }
        Pos = Close + 1;
    }
    return Out;
}
} // namespace

const FNumberFormattingOptions& FNumberFormattingOptions::DefaultWithGrouping()
{
    static const FNumberFormattingOptions Options;
    return Options;
}

const FNumberFormattingOptions& FNumberFormattingOptions::DefaultNoGrouping()
{
    static const FNumberFormattingOptions Options = FNumberFormattingOptions().SetUseGrouping(false);
    return Options;
}

const FText& FText::GetEmpty()
{
    static const FText Empty;
    return Empty;
}

FText FText::MakeLocalized(std::string_view Namespace, std::string_view Key, std::string_view Source)
{
    FText Out;
    Out.Namespace = std::string(Namespace);
    Out.Key = std::string(Key);
    Out.Display = std::string(Source);
    return Out;
}

FText FText::FromString(std::string Text) { return Generated(std::move(Text)); }

FText FText::AsCultureInvariant(std::string Text)
{
    FText Out = Generated(std::move(Text));
    Out.bCultureInvariant = true;
    return Out;
}

FText FText::FromName(const FName& Name) { return AsCultureInvariant(Name.ToString()); }

FText FText::AsNumber(double Value, const FNumberFormattingOptions* Options)
{
    return Generated(FormatFloatingPoint(Value, Options));
}

FText FText::AsNumber(float Value, const FNumberFormattingOptions* Options)
{
    return Generated(FormatFloatingPoint(Value, Options));
}

FText FText::AsInteger(int64_t Value, const FNumberFormattingOptions* Options)
{
    // Magnitude in unsigned arithmetic: -INT64_MIN does not fit in int64.
    const uint64_t Magnitude = Value < 0 ? 0 - static_cast<uint64_t>(Value) : static_cast<uint64_t>(Value);
    return Generated(FormatMagnitude(Value < 0, Magnitude, Options));
}

FText FText::AsUnsigned(uint64_t Value, const FNumberFormattingOptions* Options)
{
    return Generated(FormatMagnitude(false, Value, Options));
}

FText FText::Format(const FText& Pattern, const FFormatOrderedArguments& Arguments)
{
    return Generated(FormatPattern(Pattern.Display, [&](std::string_view Name) -> const FFormatArgumentValue* {
        size_t Index = 0;
        if (!ParseIndex(Name, Index) || Index >= Arguments.size())
        {
            return nullptr;
        }
        return &Arguments[Index];
    }));
}

FText FText::Format(const FText& Pattern, std::initializer_list<FFormatArgumentValue> Arguments)
{
    return Format(Pattern, FFormatOrderedArguments(Arguments));
}

FText FText::Format(const FText& Pattern, const FFormatNamedArguments& Arguments)
{
    return Generated(FormatPattern(Pattern.Display, [&](std::string_view Name) -> const FFormatArgumentValue* {
        const auto Found = Arguments.find(Name);
        return Found == Arguments.end() ? nullptr : &Found->second;
    }));
}

FText FText::ToUpper() const { return Generated(VlString::ToUpper(Display)); }
FText FText::ToLower() const { return Generated(VlString::ToLower(Display)); }

FText FText::Generated(std::string Display)
{
    FText Out;
    Out.Display = std::move(Display);
    return Out;
}

std::string FFormatArgumentValue::ToFormattedString() const
{
    return std::visit(
        [](const auto& Held) -> std::string {
            using THeld = std::decay_t<decltype(Held)>;
            if constexpr (std::is_same_v<THeld, FText>)
            {
                return Held.ToString();
            }
            else
            {
                return FText::AsNumber(Held).ToString();
            }
        },
        Value);
}
