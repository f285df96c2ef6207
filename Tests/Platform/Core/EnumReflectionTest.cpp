/*
 * Checks the names, counts and lookups that VL_ENUM attaches to an enumeration, some of them at
 * compile time through static_assert. One enumeration sits at global scope and another in a nested
 * namespace, while a third is declared without the macro as a counterexample. Values are turned
 * into names and back, first through typed calls and finally through a descriptor that works with
 * indices instead of enum values.
 */
#include "Platform/Core/EnumReflection.h"

#include <gtest/gtest.h>

#include <vector>

VL_ENUM(EGlobalTrend, Baja, Estable, Sube);

namespace VlEnumTestSpace::Inner
{
// The trailing comma is deliberate: it must not count as a third value.
VL_ENUM(ENestedMode, Primero, Segundo, );
}

namespace
{
using VlEnumTestSpace::Inner::ENestedMode;

// Has the same underlying type as the reflected enumerations but no macro, so TIsReflected must be
// false for it.
enum class EPlain : std::uint8_t
{
    A
};

static_assert(std::is_same_v<std::underlying_type_t<EGlobalTrend>, std::uint8_t>);
static_assert(static_cast<int>(EGlobalTrend::Baja) == 0 && static_cast<int>(EGlobalTrend::Sube) == 2);
static_assert(VlEnum::TIsReflected<EGlobalTrend>::value);
static_assert(VlEnum::TIsReflected<ENestedMode>::value);
static_assert(!VlEnum::TIsReflected<EPlain>::value);
static_assert(!VlEnum::TIsReflected<int>::value);
// Usable in static_assert, so the count and the names have to stay constant expressions.
static_assert(VlEnum::Count<EGlobalTrend>() == 3);
static_assert(VlEnum::ValueName(EGlobalTrend::Estable) == "Estable");

TEST(EnumReflection, NamesValuesAtGlobalScope)
{
    EXPECT_EQ(VlEnum::TypeName<EGlobalTrend>(), "EGlobalTrend");
    EXPECT_EQ(VlEnum::ValueName(EGlobalTrend::Baja), "Baja");
    EXPECT_EQ(VlEnum::FullName(EGlobalTrend::Sube), "EGlobalTrend::Sube");
}

TEST(EnumReflection, NamesValuesInsideNamespaces)
{
    EXPECT_EQ(VlEnum::TypeName<ENestedMode>(), "ENestedMode");
    // The full name holds the type and the value but not the enclosing namespaces.
    EXPECT_EQ(VlEnum::FullName(ENestedMode::Segundo), "ENestedMode::Segundo");
}

TEST(EnumReflection, TrailingCommaAddsNoValue) { EXPECT_EQ(VlEnum::Count<ENestedMode>(), 2u); }

TEST(EnumReflection, OutOfRangeValueHasEmptyNames)
{
    // One past Sube, which is 2. The cast is well defined because the underlying type is uint8_t,
    // which holds 0 to 255.
    const auto Stray = static_cast<EGlobalTrend>(3);
    EXPECT_FALSE(VlEnum::IsValid(Stray));
    EXPECT_TRUE(VlEnum::IsValid(EGlobalTrend::Sube));
    EXPECT_EQ(VlEnum::ValueName(Stray), "");
    EXPECT_EQ(VlEnum::FullName(Stray), "");
    EXPECT_EQ(VlEnum::ValueName(static_cast<EGlobalTrend>(255)), "");
}

// One row of the lookup table. Expected is read only when bFound is true, so failing rows leave it
// as {}. Why is printed when a check fails.
struct FNameCase
{
    const char* Name;
    bool bFound;
    EGlobalTrend Expected;
    const char* Why;
};

TEST(EnumReflection, FromNameAcceptsShortAndFullNamesIgnoringCase)
{
    const FNameCase Cases[] = {
        {"Baja", true, EGlobalTrend::Baja, "short name"},
        {"sUBE", true, EGlobalTrend::Sube, "case is ignored"},
        {"EGlobalTrend::Estable", true, EGlobalTrend::Estable, "full name"},
        {"egloBALtrend::estable", true, EGlobalTrend::Estable, "full name, case ignored in both halves"},
        {"ENestedMode::Baja", false, {}, "another enumeration's prefix"},
        {"::Baja", false, {}, "empty type prefix"},
        {"EGlobalTrend::", false, {}, "type without value"},
        {"", false, {}, "empty"},
        {"Baj", false, {}, "prefix of a name"},
        {"Baja ", false, {}, "no trimming"},
        {"Ninguno", false, {}, "unknown"},
    };
    for (const FNameCase& Case : Cases)
    {
        // 200 is no enumerator, so a lookup that writes its output despite failing is noticed.
        EGlobalTrend Out = static_cast<EGlobalTrend>(200);
        EXPECT_EQ(VlEnum::FromName(Case.Name, Out), Case.bFound) << Case.Why;
        if (Case.bFound)
        {
            EXPECT_EQ(Out, Case.Expected) << Case.Why;
        }
        else
        {
            EXPECT_EQ(Out, static_cast<EGlobalTrend>(200)) << "failed lookup leaves the output alone: " << Case.Why;
        }
    }
}

TEST(EnumReflection, IteratesEveryValueInOrder)
{
    std::vector<EGlobalTrend> Seen;
    for (EGlobalTrend Value : VlEnum::Values<EGlobalTrend>())
    {
        Seen.push_back(Value);
    }
    EXPECT_EQ(Seen, (std::vector<EGlobalTrend>{EGlobalTrend::Baja, EGlobalTrend::Estable, EGlobalTrend::Sube}));
}

// The way a generic record converter uses it: write by name, read the name back.
template <typename E>
bool RoundTrips(E Value)
{
    static_assert(VlEnum::TIsReflected<E>::value);
    E Back{};
    // An out-of-range value has an empty full name, which FromName rejects, so such a value
    // returns false. The comparison with Back catches a name that resolves to the wrong value.
    return VlEnum::FromName<E>(VlEnum::FullName(Value), Back) && Back == Value;
}

TEST(EnumReflection, EveryValueRoundTripsThroughItsName)
{
    for (EGlobalTrend Value : VlEnum::Values<EGlobalTrend>())
    {
        EXPECT_TRUE(RoundTrips(Value)) << VlEnum::ValueName(Value);
    }
    for (ENestedMode Value : VlEnum::Values<ENestedMode>())
    {
        EXPECT_TRUE(RoundTrips(Value)) << VlEnum::ValueName(Value);
    }
}

TEST(EnumReflection, DescriptorServesTypeErasedCallers)
{
    const VlEnum::FEnumDescriptor& Descriptor = VlEnum::Descriptor<ENestedMode>;
    EXPECT_EQ(Descriptor.TypeName, "ENestedMode");
    ASSERT_EQ(Descriptor.ValueNames.size(), 2u);
    EXPECT_EQ(Descriptor.ValueNames[1], "Segundo");
    // Starts at 0 so that the expected 1 can only come from the lookup, which ignores case here as
    // well.
    std::size_t Index = 0;
    EXPECT_TRUE(VlEnum::FindValueIndex(Descriptor, "segundo", Index));
    EXPECT_EQ(Index, 1u);
}
} // namespace
