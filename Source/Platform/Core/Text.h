#pragma once

// FText: text shown to the player. A localisable text carries its namespace, key and source text;
// the game ships one language, so the shown string is always the source. Texts made from strings,
// names, numbers or formatting carry no key.
//
// Numbers are written in the one fixed culture of the game: "." as decimal point, "," between
// groups of three integral digits, "-" for negatives.

#include "Platform/Core/Name.h"
#include "Platform/Core/StringUtil.h"

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// How a number is cut to its last shown fractional digit.
enum class ERoundingMode : uint8_t
{
    HalfToEven,         // 2.5 -> 2, 3.5 -> 4
    HalfFromZero,       // 2.5 -> 3, -2.5 -> -3 (the usual "half up")
    HalfToZero,         // 2.5 -> 2, -2.5 -> -2
    FromZero,           // 2.1 -> 3, -2.1 -> -3
    ToZero,             // 2.9 -> 2, -2.9 -> -2
    ToNegativeInfinity, // 2.9 -> 2, -2.1 -> -3
    ToPositiveInfinity, // 2.1 -> 3, -2.9 -> -2
};

struct FNumberFormattingOptions
{
    bool UseGrouping = true;
    ERoundingMode RoundingMode = ERoundingMode::HalfToEven;
    int32_t MinimumIntegralDigits = 1; // padded with leading zeros; at least 1
    int32_t MinimumFractionalDigits = 0;
    int32_t MaximumFractionalDigits = 3; // raised to the minimum when below it

    FNumberFormattingOptions& SetUseGrouping(bool bValue) { UseGrouping = bValue; return *this; }
    FNumberFormattingOptions& SetRoundingMode(ERoundingMode Value) { RoundingMode = Value; return *this; }
    FNumberFormattingOptions& SetMinimumIntegralDigits(int32_t Value) { MinimumIntegralDigits = Value; return *this; }
    FNumberFormattingOptions& SetMinimumFractionalDigits(int32_t Value) { MinimumFractionalDigits = Value; return *this; }
    FNumberFormattingOptions& SetMaximumFractionalDigits(int32_t Value) { MaximumFractionalDigits = Value; return *this; }

    // Grouping on, 0 to 3 fractional digits, half to even: what AsNumber uses without options.
    static const FNumberFormattingOptions& DefaultWithGrouping();
    static const FNumberFormattingOptions& DefaultNoGrouping();
};

class FFormatArgumentValue;
// Arguments of "{0}", "{1}"... in order.
using FFormatOrderedArguments = std::vector<FFormatArgumentValue>;
// Arguments of "{name}" placeholders; names match ignoring case.
using FFormatNamedArguments = std::map<std::string, FFormatArgumentValue, VlString::FLessIgnoreCase>;

class FText
{
public:
    FText() = default;

    static const FText& GetEmpty();

    // A localisable text (what NSLOCTEXT makes).
    static FText MakeLocalized(std::string_view Namespace, std::string_view Key, std::string_view Source);

    // Texts that are shown as given and never looked up for translation.
    static FText FromString(std::string Text);
    static FText AsCultureInvariant(std::string Text);
    static FText FromName(const FName& Name);

    // Number text in the game's culture. Without options: DefaultWithGrouping.
    //
    // A double is rounded as the decimal it reads as, the shortest decimal that converts back to
    // the same double: 0.285 (stored as 0.28499999999999998...) is 0.285, so half to even gives
    // "0.28" and half from zero "0.29", as a player reading the value would expect; 0.125 is exact
    // and gives "0.12". A result of zero shows no sign ("-0.001" at two digits is "0"). NaN is
    // "NaN", infinities "∞" and "-∞".
    static FText AsNumber(double Value, const FNumberFormattingOptions* Options = nullptr);
    // A float reads as its own shortest decimal: 0.1f is 0.1, not 0.100000001490116.
    static FText AsNumber(float Value, const FNumberFormattingOptions* Options = nullptr);
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    static FText AsNumber(T Value, const FNumberFormattingOptions* Options = nullptr)
    {
        if constexpr (std::is_signed_v<T>)
        {
            return AsInteger(static_cast<int64_t>(Value), Options);
        }
        else
        {
            return AsUnsigned(static_cast<uint64_t>(Value), Options);
        }
    }

    // Replaces placeholders of Pattern:
    //   "{0}", "{1}"... by the ordered argument of that index; "{name}" by the named argument of
    //   that name (ignoring case; a named map may also hold "0", "1"...).
    //   A placeholder without an argument stays as written, so a missing value shows up plainly.
    //   A backtick escapes the next "{", "}" or backtick ("`{0}" shows "{0}"); elsewhere it is kept.
    //   A "{" without a closing "}" is kept as written.
    // Numbers given as arguments are written as AsNumber writes them without options.
    static FText Format(const FText& Pattern, const FFormatOrderedArguments& Arguments);
    static FText Format(const FText& Pattern, std::initializer_list<FFormatArgumentValue> Arguments);
    static FText Format(const FText& Pattern, const FFormatNamedArguments& Arguments);
    template <typename... TArgs>
        requires(sizeof...(TArgs) > 0 && (std::constructible_from<FFormatArgumentValue, TArgs> && ...))
    static FText Format(const FText& Pattern, TArgs&&... Arguments);

    const std::string& ToString() const { return Display; }
    bool IsEmpty() const { return Display.empty(); }

    // Same shown string (case-sensitive).
    bool EqualTo(const FText& Other) const { return Display == Other.Display; }
    bool EqualToCaseIgnored(const FText& Other) const { return VlString::EqualsIgnoreCase(Display, Other.Display); }

    // Upper- or lower-case copy of the shown string (see VlString::ToUpper); keeps no key.
    FText ToUpper() const;
    FText ToLower() const;

    // Empty for texts that are not localisable.
    const std::string& GetNamespace() const { return Namespace; }
    const std::string& GetKey() const { return Key; }
    // The source of a localisable text; the string itself for any other.
    const std::string& GetSourceString() const { return Display; }

    bool IsCultureInvariant() const { return bCultureInvariant; }

private:
    static FText AsInteger(int64_t Value, const FNumberFormattingOptions* Options);
    static FText AsUnsigned(uint64_t Value, const FNumberFormattingOptions* Options);
    static FText Generated(std::string Display);

    std::string Namespace;
    std::string Key;
    std::string Display;
    bool bCultureInvariant = false;
};

// One argument of FText::Format: a text or a number (written with the default number options).
class FFormatArgumentValue
{
public:
    FFormatArgumentValue() = default;
    FFormatArgumentValue(const FText& Value) : Value(Value) {}
    FFormatArgumentValue(FText&& Value) : Value(std::move(Value)) {}
    FFormatArgumentValue(double Value) : Value(Value) {}
    FFormatArgumentValue(float Value) : Value(Value) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    FFormatArgumentValue(T Value)
    {
        if constexpr (std::is_signed_v<T>)
        {
            this->Value = static_cast<int64_t>(Value);
        }
        else
        {
            this->Value = static_cast<uint64_t>(Value);
        }
    }

    std::string ToFormattedString() const;

private:
    std::variant<FText, int64_t, uint64_t, double, float> Value;
};

template <typename... TArgs>
    requires(sizeof...(TArgs) > 0 && (std::constructible_from<FFormatArgumentValue, TArgs> && ...))
FText FText::Format(const FText& Pattern, TArgs&&... Arguments)
{
    return Format(Pattern, FFormatOrderedArguments{FFormatArgumentValue(std::forward<TArgs>(Arguments))...});
}

// A localisable text literal.
#define NSLOCTEXT(InNamespace, InKey, InSource) FText::MakeLocalized(InNamespace, InKey, InSource)
// Same, in the namespace the including file defines as LOCTEXT_NAMESPACE.
#define LOCTEXT(InKey, InSource) FText::MakeLocalized(LOCTEXT_NAMESPACE, InKey, InSource)
