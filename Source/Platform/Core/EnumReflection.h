#pragma once

// Reflected enumerations: an `enum class E : uint8_t` numbered from 0 in the order written, whose
// value names are known at run time.
//
//   VL_ENUM(EVlTrend, Baja, Estable, Sube);          // at namespace or global scope
//   VlEnum::ValueName(EVlTrend::Sube)               -> "Sube"
//   VlEnum::FullName(EVlTrend::Sube)                -> "EVlTrend::Sube"
//   VlEnum::FromName<EVlTrend>("evltrend::sube", T) -> true, T == EVlTrend::Sube
//   for (EVlTrend T : VlEnum::Values<EVlTrend>()) ...
//
// The macro also declares a function `VlEnumReflect(E)` beside the enumeration; the helpers find it
// by argument-dependent lookup, so an enumeration in any namespace works without registration. It
// cannot be used inside a class body (the function would become a member).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace VlEnum
{
// What a generic reader or writer needs of one reflected enumeration, without templates.
struct FEnumDescriptor
{
    std::string_view TypeName;
    std::span<const std::string_view> ValueNames; // indexed by the underlying value
};

// Index of the value whose short name or "Type::Value" name equals Name ignoring ASCII case;
// false when none does.
bool FindValueIndex(const FEnumDescriptor& Descriptor, std::string_view Name, std::size_t& OutIndex);

// "Type::Value", or empty when Index is out of range.
std::string MakeFullName(const FEnumDescriptor& Descriptor, std::size_t Index);

namespace Private
{
constexpr bool IsSpace(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r'; }

constexpr bool IsIdentifierChar(char C)
{
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_';
}

constexpr std::string_view Trim(std::string_view Text)
{
    while (!Text.empty() && IsSpace(Text.front()))
    {
        Text.remove_prefix(1);
    }
    while (!Text.empty() && IsSpace(Text.back()))
    {
        Text.remove_suffix(1);
    }
    return Text;
}

// Calls Visit(Name) for each comma-separated entry of the stringised value list, trimmed.
template <typename FVisit>
constexpr void ForEachEntry(std::string_view List, FVisit&& Visit)
{
    while (true)
    {
        const std::size_t Comma = List.find(',');
        Visit(Trim(List.substr(0, Comma)));
        if (Comma == std::string_view::npos)
        {
            return;
        }
        List.remove_prefix(Comma + 1);
    }
}

// Number of values in the list; a trailing comma adds none.
constexpr std::size_t CountValues(std::string_view List)
{
    std::size_t Count = 0;
    ForEachEntry(List, [&Count](std::string_view Name) {
        if (!Name.empty())
        {
            ++Count;
        }
    });
    return Count;
}

// Every entry a bare identifier (no "= 3": values are their positions), only the last may be empty.
constexpr bool IsPlainList(std::string_view List)
{
    bool bValid = true;
    bool bSawEmpty = false;
    ForEachEntry(List, [&](std::string_view Name) {
        if (bSawEmpty)
        {
            bValid = false;
        }
        if (Name.empty())
        {
            bSawEmpty = true;
            return;
        }
        if (Name.front() >= '0' && Name.front() <= '9')
        {
            bValid = false;
        }
        for (char C : Name)
        {
            if (!IsIdentifierChar(C))
            {
                bValid = false;
            }
        }
    });
    return bValid && CountValues(List) > 0;
}

template <std::size_t N>
struct TEnumTable
{
    std::string_view TypeName;
    std::array<std::string_view, N> ValueNames;
};

template <std::size_t N>
constexpr TEnumTable<N> MakeTable(std::string_view TypeName, std::string_view List)
{
    TEnumTable<N> Table{TypeName, {}};
    std::size_t Index = 0;
    ForEachEntry(List, [&](std::string_view Name) {
        if (!Name.empty() && Index < N)
        {
            Table.ValueNames[Index++] = Name;
        }
    });
    return Table;
}

template <typename E>
concept CHasReflection = std::is_enum_v<E> && requires(E Value) { VlEnumReflect(Value); };

template <typename E>
inline constexpr auto Table = VlEnumReflect(E{});

template <typename E>
constexpr auto MakeValues()
{
    std::array<E, Table<E>.ValueNames.size()> Values{};
    for (std::size_t Index = 0; Index < Values.size(); ++Index)
    {
        Values[Index] = static_cast<E>(Index);
    }
    return Values;
}

template <typename E>
inline constexpr auto ValueArray = MakeValues<E>();
} // namespace Private

// True for enumerations declared with VL_ENUM.
template <typename E>
struct TIsReflected : std::bool_constant<Private::CHasReflection<E>>
{
};

template <typename E>
concept CReflectedEnum = TIsReflected<E>::value;

template <CReflectedEnum E>
inline constexpr FEnumDescriptor Descriptor{Private::Table<E>.TypeName,
                                           std::span<const std::string_view>(Private::Table<E>.ValueNames)};

template <CReflectedEnum E>
constexpr std::string_view TypeName()
{
    return Private::Table<E>.TypeName;
}

template <CReflectedEnum E>
constexpr std::size_t Count()
{
    return Private::Table<E>.ValueNames.size();
}

template <CReflectedEnum E>
constexpr bool IsValid(E Value)
{
    return static_cast<std::size_t>(Value) < Count<E>();
}

// The value's own name ("Baja"); empty for a value outside the enumeration.
template <CReflectedEnum E>
constexpr std::string_view ValueName(E Value)
{
    return IsValid(Value) ? Private::Table<E>.ValueNames[static_cast<std::size_t>(Value)] : std::string_view();
}

// "EVlTrend::Baja"; empty for a value outside the enumeration.
template <CReflectedEnum E>
std::string FullName(E Value)
{
    return MakeFullName(Descriptor<E>, static_cast<std::size_t>(Value));
}

// Accepts "Baja" or "EVlTrend::Baja", ignoring case. Leaves Out untouched when nothing matches.
template <CReflectedEnum E>
bool FromName(std::string_view Name, E& Out)
{
    std::size_t Index = 0;
    if (!FindValueIndex(Descriptor<E>, Name, Index))
    {
        return false;
    }
    Out = static_cast<E>(Index);
    return true;
}

// Every value in declaration order, for range-for.
template <CReflectedEnum E>
constexpr const auto& Values()
{
    return Private::ValueArray<E>;
}
} // namespace VlEnum

#define VL_ENUM(EnumName, ...)                                                                        \
    enum class EnumName : ::std::uint8_t                                                              \
    {                                                                                                 \
        __VA_ARGS__                                                                                   \
    };                                                                                                \
    [[maybe_unused]] constexpr auto VlEnumReflect(EnumName) noexcept                                  \
    {                                                                                                 \
        return ::VlEnum::Private::MakeTable<::VlEnum::Private::CountValues(#__VA_ARGS__)>(            \
            #EnumName, #__VA_ARGS__);                                                                 \
    }                                                                                                 \
    static_assert(::VlEnum::Private::CountValues(#__VA_ARGS__) <= 256, "VL_ENUM values fit one byte"); \
    static_assert(::VlEnum::Private::IsPlainList(#__VA_ARGS__),                                      \
                  "VL_ENUM takes plain value names; values are numbered by position")
