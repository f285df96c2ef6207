/*
 * Wraps the nlohmann JSON library with parsing that reports failure without exceptions, and with
 * lenient reading of members. Text passes a nesting check before the parser sees it. The readers
 * build on each other: Find locates a member ignoring case, the TryAs functions convert its value,
 * the TryGet functions join the two, and the Or functions add a default. A failed conversion
 * leaves the output untouched, and the defaults depend on that.
 */
#include "Platform/Json/Json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace VlJson
{
namespace
{
// Changes only A to Z, whatever the locale; bytes of UTF-8 sequences pass through as they are.
char LowerAscii(char C)
{
    return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}

bool EqualsIgnoreCase(std::string_view A, std::string_view B)
{
    if (A.size() != B.size())
    {
        return false;
    }
    for (std::size_t Index = 0; Index < A.size(); ++Index)
    {
        if (LowerAscii(A[Index]) != LowerAscii(B[Index]))
        {
            return false;
        }
    }
    return true;
}

// Scans brackets outside strings so that hostile nesting is refused before the parser (and the
// recursive destruction of the value it would build) ever sees it.
bool IsWithinDepth(std::string_view Text, int MaxDepth)
{
    // With MaxDepth 2, [[1]] passes and [[[1]]] fails at its third bracket. Brackets are only
    // counted, not paired; the parser itself refuses mismatched ones.
    int Depth = 0;
    bool bInString = false;
    bool bEscaped = false;
    for (char C : Text)
    {
        if (bInString)
        {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets after it still count as text.
            if (bEscaped)
            {
                bEscaped = false;
            }
            else if (C == '\\')
            {
                bEscaped = true;
            }
            else if (C == '"')
            {
                bInString = false;
            }
            continue;
        }
        if (C == '"')
        {
            bInString = true;
        }
        else if (C == '[' || C == '{')
        {
            if (++Depth > MaxDepth)
            {
                return false;
            }
        }
        else if (C == ']' || C == '}')
        {
            --Depth;
        }
    }
    return true;
}

// A plain decimal number with optional sign, fraction and exponent, nothing around it.
bool ParsePlainNumber(std::string_view Text, double& Out)
{
    if (Text.empty())
    {
        return false;
    }
    const char* Begin = Text.data();
    const char* End = Text.data() + Text.size();
    // std::from_chars accepts a leading minus but not a plus, so the plus is stepped over.
    if (*Begin == '+')
    {
        ++Begin;
    }
    double Value = 0.0;
    const auto [Ptr, Error] = std::from_chars(Begin, End, Value, std::chars_format::general);
    // Requiring the end of the text refuses "12px" and "5 "; a value too large for a double, such
    // as 1e999, fails through Error.
    if (Error != std::errc() || Ptr != End)
    {
        return false;
    }
    Out = Value;
    return true;
}
} // namespace

std::optional<FValue> Parse(std::string_view Text, int MaxDepth)
{
    if (!IsWithinDepth(Text, MaxDepth))
    {
        return std::nullopt;
    }
    FValue Value = FValue::parse(Text.begin(), Text.end(), nullptr, /*allow_exceptions=*/false,
                                 /*ignore_comments=*/false);
    // With exceptions off, the parser marks bad text by returning a discarded value. The text null
    // is valid and gives a null value, not an empty optional.
    if (Value.is_discarded())
    {
        return std::nullopt;
    }
    return Value;
}

std::optional<FValue> ParseObject(std::string_view Text, int MaxDepth)
{
    std::optional<FValue> Value = Parse(Text, MaxDepth);
    if (!Value || !Value->is_object())
    {
        return std::nullopt;
    }
    return Value;
}

std::optional<FValue> ParseArray(std::string_view Text, int MaxDepth)
{
    std::optional<FValue> Value = Parse(Text, MaxDepth);
    if (!Value || !Value->is_array())
    {
        return std::nullopt;
    }
    return Value;
}

std::string Write(const FValue& Value)
{
    // Writes compactly on one line and keeps UTF-8 unescaped. Invalid bytes become the replacement
    // character, where the default handler would throw.
    return Value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

const FValue* Find(const FValue& Object, std::string_view Key)
{
    if (!Object.is_object())
    {
        return nullptr;
    }
    // The loop runs on after a match, so the last one wins: if "id" and "ID" both exist, the later
    // in iteration order is returned. The pointer refers into Object and lasts only as long as
    // that member does.
    const FValue* Found = nullptr;
    for (const auto& [MemberKey, MemberValue] : Object.items())
    {
        if (EqualsIgnoreCase(MemberKey, Key))
        {
            Found = &MemberValue;
        }
    }
    return Found;
}

FValue* Find(FValue& Object, std::string_view Key)
{
    // The cast to const selects the other overload; without it this function would call itself
    // forever. Removing const again is valid because the caller's object is not const.
    return const_cast<FValue*>(Find(static_cast<const FValue&>(Object), Key));
}

// A member of another type, null included, looks the same to the caller as a missing one.
const FValue* FindObject(const FValue& Object, std::string_view Key)
{
    const FValue* Member = Find(Object, Key);
    return (Member && Member->is_object()) ? Member : nullptr;
}

const FValue* FindArray(const FValue& Object, std::string_view Key)
{
    const FValue* Member = Find(Object, Key);
    return (Member && Member->is_array()) ? Member : nullptr;
}

bool TryAsNumber(const FValue& Value, double& Out)
{
    if (Value.is_number())
    {
        Out = Value.get<double>();
        return true;
    }
    if (Value.is_boolean())
    {
        Out = Value.get<bool>() ? 1.0 : 0.0;
        return true;
    }
    if (Value.is_string())
    {
        return ParsePlainNumber(Value.get_ref<const std::string&>(), Out);
    }
    return false;
}

bool TryAsString(const FValue& Value, std::string& Out)
{
    if (Value.is_string())
    {
        Out = Value.get<std::string>();
        return true;
    }
    if (Value.is_number() || Value.is_boolean())
    {
        // Numbers and booleans become their JSON text, such as 5 or true. Strings are handled
        // above because Write would add quotes.
        Out = Write(Value);
        return true;
    }
    return false;
}

bool TryAsBool(const FValue& Value, bool& Out)
{
    if (Value.is_boolean())
    {
        Out = Value.get<bool>();
        return true;
    }
    if (Value.is_number())
    {
        Out = Value.get<double>() != 0.0;
        return true;
    }
    if (Value.is_string())
    {
        // Every string counts as an answer: "TRUE" gives true and any other word gives false, so
        // GetBoolOr does not fall back to its default.
        Out = EqualsIgnoreCase(Value.get_ref<const std::string&>(), "true");
        return true;
    }
    return false;
}

bool TryGetNumber(const FValue& Object, std::string_view Key, double& Out)
{
    const FValue* Member = Find(Object, Key);
    return Member && TryAsNumber(*Member, Out);
}

bool TryGetString(const FValue& Object, std::string_view Key, std::string& Out)
{
    const FValue* Member = Find(Object, Key);
    return Member && TryAsString(*Member, Out);
}

bool TryGetBool(const FValue& Object, std::string_view Key, bool& Out)
{
    const FValue* Member = Find(Object, Key);
    return Member && TryAsBool(*Member, Out);
}

double GetNumberOr(const FValue& Object, std::string_view Key, double Default)
{
    double Value = Default;
    TryGetNumber(Object, Key, Value);
    return Value;
}

int32_t GetIntOr(const FValue& Object, std::string_view Key, int32_t Default)
{
    double Value = 0.0;
    // NaN would slip through both range tests below, and converting it to an integer is undefined.
    if (!TryGetNumber(Object, Key, Value) || std::isnan(Value))
    {
        return Default;
    }
    constexpr double Lowest = static_cast<double>(std::numeric_limits<int32_t>::min());
    constexpr double Highest = static_cast<double>(std::numeric_limits<int32_t>::max());
    // Clamping comes before the cast, which is undefined out of range: 3e9 gives 2147483647.
    // Inside the range the fraction is cut off, so 2.9 gives 2 and -2.9 gives -2.
    if (Value <= Lowest)
    {
        return std::numeric_limits<int32_t>::min();
    }
    if (Value >= Highest)
    {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(Value);
}

std::string GetStringOr(const FValue& Object, std::string_view Key, std::string_view Default)
{
    std::string Value(Default);
    TryGetString(Object, Key, Value);
    return Value;
}

bool GetBoolOr(const FValue& Object, std::string_view Key, bool Default)
{
    bool Value = Default;
    TryGetBool(Object, Key, Value);
    return Value;
}

FValue FloatNumber(float Value)
{
    if (!std::isfinite(Value))
    {
        return FValue(static_cast<double>(Value));
    }
    char Buffer[32];
    // Goes through the shortest text that identifies the float. Plain widening turns 0.1f into
    // 0.10000000149011612; here the text "0.1" is read back as a double, so it is written as 0.1.
    const auto [Ptr, Error] = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
    double Widened = static_cast<double>(Value);
    if (Error == std::errc())
    {
        std::from_chars(Buffer, Ptr, Widened);
    }
    return FValue(Widened);
}
} // namespace VlJson
