/*
 * Turns field names into JSON keys and JSON numbers, map-key text and enumerators into
 * range-checked integers, for the header's record templates. Those pass the target type's limits
 * as Min and Max, then narrow the output that matches its signedness. The integer readers assign
 * outputs only after every check has passed.
 */
#include "Platform/Json/JsonRecord.h"

#include <charconv>
#include <cmath>

namespace VlRecord
{
// The first letter is lowered before the scan, so "NextID" gives "nextId", while "IDCard" gives
// "iDCard", where no "ID" is left to match.
std::string JsonKey(std::string_view FieldName)
{
    std::string Key(FieldName);
    if (!Key.empty() && Key[0] >= 'A' && Key[0] <= 'Z')
    {
        Key[0] = static_cast<char>(Key[0] - 'A' + 'a');
    }
    for (std::size_t Index = 0; Index + 1 < Key.size(); ++Index)
    {
        if (Key[Index] == 'I' && Key[Index + 1] == 'D')
        {
            Key[Index + 1] = 'd';
        }
    }
    return Key;
}

namespace Private
{
bool ReadInteger(const VlJson::FValue& Json, int64_t Min, uint64_t Max, int64_t& OutSigned, uint64_t& OutUnsigned,
                 bool bUnsigned)
{
    // Tested first because is_number_integer is also true for unsigned values, and one above the
    // int64_t range would turn negative there.
    if (Json.is_number_unsigned())
    {
        const uint64_t Value = Json.get<uint64_t>();
        if (Value > Max)
        {
            return false;
        }
        OutUnsigned = Value;
        OutSigned = static_cast<int64_t>(Value);
        return true;
    }
    if (Json.is_number_integer())
    {
        const int64_t Value = Json.get<int64_t>();
        // The sign test guards the cast: -1 as uint64_t would be huge and exceed Max.
        if (Value < Min || (Value >= 0 && static_cast<uint64_t>(Value) > Max))
        {
            return false;
        }
        OutSigned = Value;
        OutUnsigned = static_cast<uint64_t>(Value);
        return true;
    }
    if (Json.is_number_float())
    {
        // "3.0" still names an integer; a fraction does not.
        const double Value = Json.get<double>();
        if (!std::isfinite(Value) || std::trunc(Value) != Value)
        {
            return false;
        }
        // The int64_t maximum rounds up to 2^63 as a double, so comparing with Max alone would let
        // 2^63 reach an undefined cast.
        if (Value < static_cast<double>(Min) || Value > static_cast<double>(Max) || Value >= 9.2233720368547758e18)
        {
            return false;
        }
        OutSigned = static_cast<int64_t>(Value);
        OutUnsigned = bUnsigned ? static_cast<uint64_t>(Value) : static_cast<uint64_t>(OutSigned);
        return true;
    }
    return false;
}

bool ReadIntegerText(std::string_view Text, int64_t Min, uint64_t Max, int64_t& OutSigned, uint64_t& OutUnsigned,
                     bool bUnsigned)
{
    const char* End = Text.data() + Text.size();
    if (bUnsigned)
    {
        uint64_t Value = 0;
        const auto [Ptr, Error] = std::from_chars(Text.data(), End, Value);
        // Parsing stops at the first unusable character, so "12x" yields 12 with Ptr short of End
        // and is refused.
        if (Error != std::errc() || Ptr != End || Text.empty() || Value > Max)
        {
            return false;
        }
        OutUnsigned = Value;
        return true;
    }
    int64_t Value = 0;
    const auto [Ptr, Error] = std::from_chars(Text.data(), End, Value);
    if (Error != std::errc() || Ptr != End || Text.empty() || Value < Min ||
        (Value >= 0 && static_cast<uint64_t>(Value) > Max))
    {
        return false;
    }
    OutSigned = Value;
    return true;
}

bool ReadEnumIndex(const VlJson::FValue& Json, const VlEnum::FEnumDescriptor& Descriptor, std::size_t& OutIndex)
{
    if (Json.is_string())
    {
        return VlEnum::FindValueIndex(Descriptor, Json.get_ref<const std::string&>(), OutIndex);
    }
    // A bare index is accepted only when it names a value: a stored slot must not smuggle in an
    // enumerator the game does not have.
    int64_t Signed = 0;
    uint64_t Unsigned = 0;
    // Emptiness is tested first because size() - 1 would wrap around. With three names, 2 passes
    // and 3 is refused.
    if (Descriptor.ValueNames.empty() ||
        !ReadInteger(Json, 0, Descriptor.ValueNames.size() - 1, Signed, Unsigned, true))
    {
        return false;
    }
    OutIndex = static_cast<std::size_t>(Unsigned);
    return true;
}
} // namespace Private
} // namespace VlRecord
