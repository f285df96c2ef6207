#pragma once

// Records saved as JSON by field name. A record lists its fields once, in declaration order, inside
// its own body:
//
//   struct FVlCommsSaveState
//   {
//       int32_t NextId = 1;
//       bool bAntennaInstalled = false;
//       VL_RECORD(FVlCommsSaveState, NextId, bAntennaInstalled)
//   };
//
//   VlRecord::ToJsonString(State)          -> {"nextId":1,"bAntennaInstalled":false}
//   VlRecord::FromJsonString(Text, State)  -> false and State untouched unless Text converts
//
// Keys are the field names with a first letter A-Z lower-cased, then every "ID" written "Id".
// Field kinds: bool, integers, float, double, std::string, reflected enumerations (written by value
// name; read from the short or "Type::Value" name ignoring case, or from an in-range index),
// std::vector, maps (std::map / std::unordered_map, written as objects keyed by the map key),
// nested records, and any type with a TJsonCodec specialisation (names, texts, date-times).
//
// Reading starts from a default-constructed record, so keys absent from the text keep the
// defaults and unknown keys are ignored; arrays and maps take exactly the elements of the text.
// Keys are matched ignoring case (the last of two spellings wins). Any member whose value has the
// wrong kind, an unknown enumerator or a number out of range fails the whole read. Floats and
// doubles that are NaN or infinite are written as null and read back as NaN, so every record that
// was written can be read again; written text re-read and re-written is the same, byte for byte.

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/Core/EnumReflection.h"
#include "Platform/Core/DateTime.h"
#include "Platform/Core/Name.h"
#include "Platform/Core/Text.h"
#include "Platform/Json/Json.h"

namespace VlRecord
{
// One declared field: its name as written in the source and where it lives in the record.
template <typename TRecord, typename TMember>
struct TField
{
    const char* Name;
    TMember TRecord::*Member;
};

template <typename TRecord, typename TMember>
constexpr TField<TRecord, TMember> MakeField(const char* Name, TMember TRecord::*Member)
{
    return {Name, Member};
}

// The JSON key of a field name.
std::string JsonKey(std::string_view FieldName);

// Customisation point: specialise with
//   static VlJson::FValue Write(const T&);
//   static bool Read(const VlJson::FValue&, T&);
// and, for types usable as map keys,
//   static std::string WriteKey(const T&);
//   static bool ReadKey(std::string_view, T&);
template <typename T>
struct TJsonCodec;

template <typename T>
concept CRecord = requires(const T* Record) { VlRecordFields(Record); };

template <typename T>
concept CHasCodec = requires(const T& Value, const VlJson::FValue& Json, T& Out) {
    { TJsonCodec<T>::Write(Value) } -> std::same_as<VlJson::FValue>;
    { TJsonCodec<T>::Read(Json, Out) } -> std::same_as<bool>;
};

template <typename T>
concept CHasKeyCodec = requires(const T& Value, std::string_view Text, T& Out) {
    { TJsonCodec<T>::WriteKey(Value) } -> std::same_as<std::string>;
    { TJsonCodec<T>::ReadKey(Text, Out) } -> std::same_as<bool>;
};

// Names are written as their first spelling; None as the empty string, which reads back as None.
template <>
struct TJsonCodec<FName>
{
    static VlJson::FValue Write(const FName& Name) { return VlJson::FValue(Name.ToString()); }
    static bool Read(const VlJson::FValue& Json, FName& Out)
    {
        if (!Json.is_string())
        {
            return false;
        }
        Out = FName(Json.get_ref<const std::string&>());
        return true;
    }
    static std::string WriteKey(const FName& Name) { return Name.ToString(); }
    static bool ReadKey(std::string_view Text, FName& Out)
    {
        Out = FName(Text);
        return true;
    }
};

// Texts are written as the string they show and read back as plain (not localised) texts.
template <>
struct TJsonCodec<FText>
{
    static VlJson::FValue Write(const FText& Text) { return VlJson::FValue(Text.ToString()); }
    static bool Read(const VlJson::FValue& Json, FText& Out)
    {
        if (!Json.is_string())
        {
            return false;
        }
        Out = FText::FromString(Json.get<std::string>());
        return true;
    }
};

// Date-times are written "YYYY-MM-DDThh:mm:ss.sssZ" (whole milliseconds) and read from any
// ISO 8601 form.
template <>
struct TJsonCodec<FDateTime>
{
    static VlJson::FValue Write(const FDateTime& DateTime) { return VlJson::FValue(DateTime.ToIso8601()); }
    static bool Read(const VlJson::FValue& Json, FDateTime& Out)
    {
        return Json.is_string() && FDateTime::ParseIso8601(Json.get_ref<const std::string&>(), Out);
    }
};

namespace Private
{
template <typename T>
struct TIsVector : std::false_type
{
};
template <typename T, typename A>
struct TIsVector<std::vector<T, A>> : std::true_type
{
};

template <typename T>
struct TIsMap : std::false_type
{
};
template <typename K, typename V, typename C, typename A>
struct TIsMap<std::map<K, V, C, A>> : std::true_type
{
    static constexpr bool bSorted = true;
};
template <typename K, typename V, typename H, typename E, typename A>
struct TIsMap<std::unordered_map<K, V, H, E, A>> : std::true_type
{
    static constexpr bool bSorted = false;
};

template <typename T>
constexpr bool IsReflectedEnum = VlEnum::TIsReflected<T>::value;

bool ReadInteger(const VlJson::FValue& Json, int64_t Min, uint64_t Max, int64_t& OutSigned, uint64_t& OutUnsigned,
                 bool bUnsigned);
bool ReadIntegerText(std::string_view Text, int64_t Min, uint64_t Max, int64_t& OutSigned, uint64_t& OutUnsigned,
                     bool bUnsigned);

template <typename T>
bool ReadIntegral(const VlJson::FValue& Json, T& Out)
{
    int64_t Signed = 0;
    uint64_t Unsigned = 0;
    constexpr bool bUnsigned = std::is_unsigned_v<T>;
    if (!ReadInteger(Json, static_cast<int64_t>(std::numeric_limits<T>::min()),
                     static_cast<uint64_t>(std::numeric_limits<T>::max()), Signed, Unsigned, bUnsigned))
    {
        return false;
    }
    Out = bUnsigned ? static_cast<T>(Unsigned) : static_cast<T>(Signed);
    return true;
}

template <typename T>
bool ReadIntegralKey(std::string_view Text, T& Out)
{
    int64_t Signed = 0;
    uint64_t Unsigned = 0;
    constexpr bool bUnsigned = std::is_unsigned_v<T>;
    if (!ReadIntegerText(Text, static_cast<int64_t>(std::numeric_limits<T>::min()),
                         static_cast<uint64_t>(std::numeric_limits<T>::max()), Signed, Unsigned, bUnsigned))
    {
        return false;
    }
    Out = bUnsigned ? static_cast<T>(Unsigned) : static_cast<T>(Signed);
    return true;
}

bool ReadEnumIndex(const VlJson::FValue& Json, const VlEnum::FEnumDescriptor& Descriptor, std::size_t& OutIndex);
} // namespace Private

template <typename T>
VlJson::FValue ToJson(const T& Value);

template <typename T>
bool FromJson(const VlJson::FValue& Json, T& Value);

namespace Private
{
template <typename T>
std::string WriteKey(const T& Key)
{
    if constexpr (std::is_same_v<T, std::string>)
    {
        return Key;
    }
    else if constexpr (IsReflectedEnum<T>)
    {
        return std::string(VlEnum::ValueName(Key));
    }
    else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>)
    {
        return std::to_string(Key);
    }
    else
    {
        static_assert(CHasKeyCodec<T>, "this type cannot be a key of a saved map");
        return TJsonCodec<T>::WriteKey(Key);
    }
}

template <typename T>
bool ReadKey(std::string_view Text, T& Key)
{
    if constexpr (std::is_same_v<T, std::string>)
    {
        Key.assign(Text);
        return true;
    }
    else if constexpr (IsReflectedEnum<T>)
    {
        return VlEnum::FromName(Text, Key);
    }
    else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>)
    {
        return ReadIntegralKey(Text, Key);
    }
    else
    {
        static_assert(CHasKeyCodec<T>, "this type cannot be a key of a saved map");
        return TJsonCodec<T>::ReadKey(Text, Key);
    }
}

template <typename TMap>
VlJson::FValue WriteMap(const TMap& Map)
{
    VlJson::FValue Object = VlJson::FValue::object();
    if constexpr (TIsMap<TMap>::bSorted)
    {
        for (const auto& [Key, Value] : Map)
        {
            Object[WriteKey(Key)] = ToJson(Value);
        }
    }
    else
    {
        // Hash order changes with the table's history; sort so that equal maps give equal text.
        std::vector<std::pair<std::string, const typename TMap::mapped_type*>> Entries;
        Entries.reserve(Map.size());
        for (const auto& [Key, Value] : Map)
        {
            Entries.emplace_back(WriteKey(Key), &Value);
        }
        std::sort(Entries.begin(), Entries.end(),
                  [](const auto& A, const auto& B) { return A.first < B.first; });
        for (const auto& [Key, Value] : Entries)
        {
            Object[Key] = ToJson(*Value);
        }
    }
    return Object;
}

template <typename TMap>
bool ReadMap(const VlJson::FValue& Json, TMap& Map)
{
    if (!Json.is_object())
    {
        return false;
    }
    TMap Result;
    for (const auto& [KeyText, ValueJson] : Json.items())
    {
        typename TMap::key_type Key{};
        typename TMap::mapped_type Value{};
        if (!ReadKey(KeyText, Key) || !FromJson(ValueJson, Value))
        {
            return false;
        }
        Result.insert_or_assign(std::move(Key), std::move(Value));
    }
    Map = std::move(Result);
    return true;
}

template <typename TRecord>
VlJson::FValue WriteRecord(const TRecord& Record)
{
    VlJson::FValue Object = VlJson::FValue::object();
    std::apply([&](const auto&... Fields) { ((Object[JsonKey(Fields.Name)] = ToJson(Record.*(Fields.Member))), ...); },
               VlRecordFields(static_cast<const TRecord*>(nullptr)));
    return Object;
}

// Reads into Record in place (the caller passes a record that holds its defaults).
template <typename TRecord>
bool ReadRecord(const VlJson::FValue& Json, TRecord& Record)
{
    if (!Json.is_object())
    {
        return false;
    }
    bool bOk = true;
    std::apply(
        [&](const auto&... Fields) {
            (
                [&] {
                    if (!bOk)
                    {
                        return;
                    }
                    const VlJson::FValue* Member = VlJson::Find(Json, JsonKey(Fields.Name));
                    if (Member && !FromJson(*Member, Record.*(Fields.Member)))
                    {
                        bOk = false;
                    }
                }(),
                ...);
        },
        VlRecordFields(static_cast<const TRecord*>(nullptr)));
    return bOk;
}
} // namespace Private

// The JSON value of any supported kind.
template <typename T>
VlJson::FValue ToJson(const T& Value)
{
    if constexpr (std::is_same_v<T, bool>)
    {
        return VlJson::FValue(Value);
    }
    else if constexpr (Private::IsReflectedEnum<T>)
    {
        return VlJson::FValue(std::string(VlEnum::ValueName(Value)));
    }
    else if constexpr (std::is_integral_v<T>)
    {
        return VlJson::FValue(Value);
    }
    else if constexpr (std::is_same_v<T, float>)
    {
        return VlJson::FloatNumber(Value);
    }
    else if constexpr (std::is_same_v<T, double>)
    {
        return VlJson::FValue(Value);
    }
    else if constexpr (std::is_same_v<T, std::string>)
    {
        return VlJson::FValue(Value);
    }
    else if constexpr (Private::TIsVector<T>::value)
    {
        VlJson::FValue Array = VlJson::FValue::array();
        for (const auto& Element : Value)
        {
            Array.push_back(ToJson(Element));
        }
        return Array;
    }
    else if constexpr (Private::TIsMap<T>::value)
    {
        return Private::WriteMap(Value);
    }
    else if constexpr (CRecord<T>)
    {
        return Private::WriteRecord(Value);
    }
    else
    {
        static_assert(CHasCodec<T>, "this type cannot be saved as JSON: declare it with VL_RECORD or give it a TJsonCodec");
        return TJsonCodec<T>::Write(Value);
    }
}

// Reads Json into Value. Records are read in place (members absent from Json keep Value's own);
// every other kind is replaced. On false Value may be partly changed: FromJsonValue and
// FromJsonString below are the entry points that leave the destination untouched.
template <typename T>
bool FromJson(const VlJson::FValue& Json, T& Value)
{
    if constexpr (std::is_same_v<T, bool>)
    {
        if (!Json.is_boolean())
        {
            return false;
        }
        Value = Json.get<bool>();
        return true;
    }
    else if constexpr (Private::IsReflectedEnum<T>)
    {
        std::size_t Index = 0;
        if (!Private::ReadEnumIndex(Json, VlEnum::Descriptor<T>, Index))
        {
            return false;
        }
        Value = static_cast<T>(Index);
        return true;
    }
    else if constexpr (std::is_integral_v<T>)
    {
        return Private::ReadIntegral(Json, Value);
    }
    else if constexpr (std::is_floating_point_v<T>)
    {
        if (Json.is_null())
        {
            Value = std::numeric_limits<T>::quiet_NaN();
            return true;
        }
        if (!Json.is_number())
        {
            return false;
        }
        Value = static_cast<T>(Json.get<double>());
        return true;
    }
    else if constexpr (std::is_same_v<T, std::string>)
    {
        if (!Json.is_string())
        {
            return false;
        }
        Value = Json.get<std::string>();
        return true;
    }
    else if constexpr (Private::TIsVector<T>::value)
    {
        if (!Json.is_array())
        {
            return false;
        }
        T Result;
        Result.reserve(Json.size());
        for (const VlJson::FValue& ElementJson : Json)
        {
            typename T::value_type Element{};
            if (!FromJson(ElementJson, Element))
            {
                return false;
            }
            Result.push_back(std::move(Element));
        }
        Value = std::move(Result);
        return true;
    }
    else if constexpr (Private::TIsMap<T>::value)
    {
        return Private::ReadMap(Json, Value);
    }
    else if constexpr (CRecord<T>)
    {
        return Private::ReadRecord(Json, Value);
    }
    else
    {
        static_assert(CHasCodec<T>, "this type cannot be read from JSON: declare it with VL_RECORD or give it a TJsonCodec");
        return TJsonCodec<T>::Read(Json, Value);
    }
}

// The record as one compact JSON object, one member per declared field in declaration order.
template <CRecord T>
std::string ToJsonString(const T& Record)
{
    return VlJson::Write(Private::WriteRecord(Record));
}

// Reads a JSON object into a default-constructed record and, only when every member converts,
// replaces Out with it. False (Out untouched) for text that is not JSON, not an object, nested too
// deeply, or whose members do not convert.
template <CRecord T>
bool FromJsonValue(const VlJson::FValue& Json, T& Out)
{
    T Parsed{};
    if (!Private::ReadRecord(Json, Parsed))
    {
        return false;
    }
    Out = std::move(Parsed);
    return true;
}

template <CRecord T>
bool FromJsonString(std::string_view Text, T& Out)
{
    const std::optional<VlJson::FValue> Json = VlJson::ParseObject(Text);
    return Json && FromJsonValue(*Json, Out);
}
} // namespace VlRecord

// Expands Macro(Type, Field) for each field, comma-separated. Up to 256 fields.
#define VL_RECORD_PARENS ()
#define VL_RECORD_EXPAND(...) VL_RECORD_EXPAND4(VL_RECORD_EXPAND4(VL_RECORD_EXPAND4(VL_RECORD_EXPAND4(__VA_ARGS__))))
#define VL_RECORD_EXPAND4(...) VL_RECORD_EXPAND3(VL_RECORD_EXPAND3(VL_RECORD_EXPAND3(VL_RECORD_EXPAND3(__VA_ARGS__))))
#define VL_RECORD_EXPAND3(...) VL_RECORD_EXPAND2(VL_RECORD_EXPAND2(VL_RECORD_EXPAND2(VL_RECORD_EXPAND2(__VA_ARGS__))))
#define VL_RECORD_EXPAND2(...) VL_RECORD_EXPAND1(VL_RECORD_EXPAND1(VL_RECORD_EXPAND1(VL_RECORD_EXPAND1(__VA_ARGS__))))
#define VL_RECORD_EXPAND1(...) __VA_ARGS__
#define VL_RECORD_FOR_EACH(Type, ...) __VA_OPT__(VL_RECORD_EXPAND(VL_RECORD_FOR_EACH_STEP(Type, __VA_ARGS__)))
#define VL_RECORD_FOR_EACH_STEP(Type, Field, ...) \
    ::VlRecord::MakeField(#Field, &Type::Field) __VA_OPT__(, VL_RECORD_FOR_EACH_AGAIN VL_RECORD_PARENS(Type, __VA_ARGS__))
#define VL_RECORD_FOR_EACH_AGAIN() VL_RECORD_FOR_EACH_STEP

// Declares the saved fields of a record, in the order they are written. Place inside the record's
// body, after the fields; the fields may be private.
#define VL_RECORD(Type, ...)                                                    \
    friend constexpr auto VlRecordFields(const Type*) noexcept                  \
    {                                                                           \
        return ::std::make_tuple(VL_RECORD_FOR_EACH(Type, __VA_ARGS__));        \
    }
