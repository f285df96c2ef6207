#pragma once

// Reflected properties: a table per class or record naming its fields, their kinds and where they
// live, so code and data can set a field by name: palettes set the sky's properties, shot lists
// set post-process settings and sky properties from numbers, level files set actors' and
// components' properties.
//
//   class AVlMarsSky : public AActor
//   {
//       VL_OBJECT_BODY(AVlMarsSky, AActor)
//   public:
//       float SunAzimuthDeg = 250.0f;
//       FLinearColor DustDiffuseColor{1.0f, 0.6f, 0.32f, 1.0f};
//       VL_PROPERTIES(AVlMarsSky, SunAzimuthDeg, DustDiffuseColor)
//   };
//
//   struct FPostProcessSettings { ... VL_STRUCT_PROPERTIES(FPostProcessSettings, BloomIntensity, ...) };
//
// A class's table continues with its parent class's (the nearest one that declares properties),
// so inherited properties are found too; names are compared ignoring case. Kinds: bool, the
// integer types, float, double, enumerations (VL_ENUM ones also by value name), FLinearColor,
// FColor, FVector, FVector4, FRotator, FTransform, FName, std::string, FText.
//
// Setting never throws and never half-sets: an unknown name or a value of the wrong kind leaves
// the field as it was and says which (ESetResult), and the caller decides whether to log.

#include "Platform/Core/EnumReflection.h"
#include "Platform/Core/Name.h"
#include "Platform/Core/Object.h"
#include "Platform/Core/Text.h"
#include "Platform/Core/Vector.h"
#include "Platform/Core/Vector4.h"
#include "Platform/Json/Json.h"
#include "Platform/Json/JsonRecord.h"
#include "Platform/Render/LinearColor.h"
#include "Platform/World/Rotator.h"
#include "Platform/World/Transform.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

enum class EPropertyKind : uint8_t
{
    Bool,
    Int8,
    UInt8,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Float,
    Double,
    Enum,
    LinearColor,
    Color,
    Vector,
    Vector4,
    Rotator,
    Transform,
    Name,
    String,
    Text,
};

struct FProperty
{
    std::string_view Name;
    EPropertyKind Kind = EPropertyKind::Bool;
    // The field inside its owner: a UObject* for class tables, the record itself for records.
    void* (*Address)(void* Owner) = nullptr;
    // Enumerations: the byte size of the stored value, and the value names when it has them.
    uint8_t EnumBytes = 0;
    const VlEnum::FEnumDescriptor* EnumNames = nullptr;
};

class FPropertyTable
{
public:
    FPropertyTable(std::vector<FProperty> InProperties, const FPropertyTable* InParent)
        : Properties(std::move(InProperties)), Parent(InParent)
    {
    }

    // This table's property of that name (ignoring case), else the parent's; null when none.
    const FProperty* Find(std::string_view Name) const;
    // Own properties in declaration order (the parent's are in GetParent()).
    const std::vector<FProperty>& GetOwnProperties() const { return Properties; }
    const FPropertyTable* GetParent() const { return Parent; }

private:
    std::vector<FProperty> Properties;
    const FPropertyTable* Parent = nullptr;
};

enum class ESetResult : uint8_t
{
    Set,
    UnknownName,
    WrongKind,
};

namespace VlProperties
{
// From a JSON value: a JSON boolean for bool; a number (or a string holding one) for the numeric
// kinds (integers take its integer part, saturated to the type's range); a value name (or its index
// as a number) for an enumeration; [r, g, b] or [r, g, b, a] for colours (alpha 1 when left out; further elements
// ignored); [x, y, z] for a vector, rotator (pitch, yaw, roll) and, with w, FVector4 (w 1 when
// left out); {"Location", "Rotation", "Scale"} triples for a transform; a JSON string for
// names, strings and texts.
ESetResult SetFromJson(const FProperty& Property, void* Owner, const VlJson::FValue& Value);

// From numbers, as shot lists give them: bool is a != 0; integers and enumerations take trunc(a);
// floating kinds a; FLinearColor and FVector4 need at least three numbers (a, b, c, d or 1); a
// vector or rotator three. Names, strings, texts, FColor and transforms are WrongKind.
ESetResult SetFromNumbers(const FProperty& Property, void* Owner, std::span<const double> Numbers);

// The property's value as JSON, as SetFromJson reads it (for dumps and tests).
VlJson::FValue ToJson(const FProperty& Property, const void* Owner);

// Sets every member of a JSON object by name (a record's or an object's table); with
// bSwitchOverrides also the "bOverride_<name>" switch of each setting set, when there is one.
// Members not set are appended to OutSkipped when given. Returns how many were set.
int32_t SetFromJsonObject(const FPropertyTable& Table, void* Owner, const VlJson::FValue& Object, bool bSwitchOverrides,
                          std::vector<std::string>* OutSkipped = nullptr);
// Switches "bOverride_<Name>" on; false when the table has no such switch.
bool SwitchOverride(const FPropertyTable& Table, void* Owner, std::string_view Name);

// By name on an object, through its class's table; the object hears of the change
// (UObject::PostPropertyChanged).
ESetResult SetObjectPropertyFromJson(UObject& Object, std::string_view Name, const VlJson::FValue& Value);
ESetResult SetObjectPropertyFromNumbers(UObject& Object, std::string_view Name, std::span<const double> Numbers);
const FProperty* FindObjectProperty(const UObject& Object, std::string_view Name);
} // namespace VlProperties

namespace VlPropertyPrivate
{
template <typename T>
constexpr EPropertyKind KindOf()
{
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, bool>) return EPropertyKind::Bool;
    else if constexpr (std::is_same_v<U, int8_t>) return EPropertyKind::Int8;
    else if constexpr (std::is_same_v<U, uint8_t>) return EPropertyKind::UInt8;
    else if constexpr (std::is_same_v<U, int16_t>) return EPropertyKind::Int16;
    else if constexpr (std::is_same_v<U, uint16_t>) return EPropertyKind::UInt16;
    else if constexpr (std::is_same_v<U, int32_t>) return EPropertyKind::Int32;
    else if constexpr (std::is_same_v<U, uint32_t>) return EPropertyKind::UInt32;
    else if constexpr (std::is_same_v<U, int64_t>) return EPropertyKind::Int64;
    else if constexpr (std::is_same_v<U, uint64_t>) return EPropertyKind::UInt64;
    else if constexpr (std::is_same_v<U, float>) return EPropertyKind::Float;
    else if constexpr (std::is_same_v<U, double>) return EPropertyKind::Double;
    else if constexpr (std::is_enum_v<U>) return EPropertyKind::Enum;
    else if constexpr (std::is_same_v<U, FLinearColor>) return EPropertyKind::LinearColor;
    else if constexpr (std::is_same_v<U, FColor>) return EPropertyKind::Color;
    else if constexpr (std::is_same_v<U, FVector>) return EPropertyKind::Vector;
    else if constexpr (std::is_same_v<U, FVector4>) return EPropertyKind::Vector4;
    else if constexpr (std::is_same_v<U, FRotator>) return EPropertyKind::Rotator;
    else if constexpr (std::is_same_v<U, FTransform>) return EPropertyKind::Transform;
    else if constexpr (std::is_same_v<U, FName>) return EPropertyKind::Name;
    else if constexpr (std::is_same_v<U, std::string>) return EPropertyKind::String;
    else if constexpr (std::is_same_v<U, FText>) return EPropertyKind::Text;
    else static_assert(sizeof(U) == 0, "this type cannot be a reflected property");
}

template <typename T>
constexpr const VlEnum::FEnumDescriptor* EnumNamesOf()
{
    if constexpr (VlEnum::CReflectedEnum<T>)
    {
        return &VlEnum::Descriptor<T>;
    }
    else
    {
        return nullptr;
    }
}

// The owner pointer a table's Address functions take: UObject* for objects, the record else.
template <typename TOwner>
TOwner* OwnerFrom(void* Owner)
{
    if constexpr (std::is_base_of_v<UObject, TOwner>)
    {
        return static_cast<TOwner*>(static_cast<UObject*>(Owner));
    }
    else
    {
        return static_cast<TOwner*>(Owner);
    }
}

template <typename TOwner, typename TField>
FProperty MakeProperty(std::string_view Name, TField TOwner::*Member)
{
    FProperty Property;
    Property.Name = Name;
    Property.Kind = KindOf<TField>();
    Property.EnumBytes = std::is_enum_v<TField> ? static_cast<uint8_t>(sizeof(TField)) : 0;
    Property.EnumNames = EnumNamesOf<TField>();
    return Property;
}

// The parent table of a class: its Super's when the Super (or one of its bases) declares one.
template <typename T>
const FPropertyTable* ParentTableOf()
{
    if constexpr (requires { T::Super::StaticProperties(); })
    {
        return &T::Super::StaticProperties();
    }
    else
    {
        return nullptr;
    }
}
} // namespace VlPropertyPrivate

namespace VlProperties
{
// Typed access: the field when the property holds a T, else null.
template <typename T>
T* ValuePtr(const FProperty& Property, void* Owner)
{
    if (Property.Kind != VlPropertyPrivate::KindOf<T>() || (std::is_enum_v<T> && Property.EnumBytes != sizeof(T)))
    {
        return nullptr;
    }
    return static_cast<T*>(Property.Address(Owner));
}
} // namespace VlProperties

// One table entry: the field's name and kind, and a captureless function finding it in an owner.
#define VL_PROPERTY_ENTRY(Type, Field)                                                                              \
    [] {                                                                                                           \
        FProperty Property = ::VlPropertyPrivate::MakeProperty(#Field, &Type::Field);                             \
        Property.Address = [](void* Owner) -> void* { return &::VlPropertyPrivate::OwnerFrom<Type>(Owner)->Field; }; \
        return Property;                                                                                           \
    }()

#define VL_PROPERTY_FOR_EACH(Type, ...) __VA_OPT__(VL_RECORD_EXPAND(VL_PROPERTY_FOR_EACH_STEP(Type, __VA_ARGS__)))
#define VL_PROPERTY_FOR_EACH_STEP(Type, Field, ...) \
    VL_PROPERTY_ENTRY(Type, Field) __VA_OPT__(, VL_PROPERTY_FOR_EACH_AGAIN VL_RECORD_PARENS(Type, __VA_ARGS__))
#define VL_PROPERTY_FOR_EACH_AGAIN() VL_PROPERTY_FOR_EACH_STEP

// In a record's body: its property table (records have no parents).
#define VL_STRUCT_PROPERTIES(Type, ...)                                                     \
    static const FPropertyTable& StaticProperties()                                         \
    {                                                                                       \
        static const FPropertyTable Table({VL_PROPERTY_FOR_EACH(Type, __VA_ARGS__)}, nullptr); \
        return Table;                                                                       \
    }

// In an object class's body (after VL_OBJECT_BODY): its table, continuing with its parent's, and
// the override that finds it from any pointer to the object. Leaves the access at public.
#define VL_PROPERTIES(Type, ...)                                                                                  \
public:                                                                                                           \
    static const FPropertyTable& StaticProperties()                                                               \
    {                                                                                                             \
        static const FPropertyTable Table({VL_PROPERTY_FOR_EACH(Type, __VA_ARGS__)}, ::VlPropertyPrivate::ParentTableOf<Type>()); \
        return Table;                                                                                             \
    }                                                                                                             \
    const FPropertyTable* GetPropertyTable() const override { return &StaticProperties(); }
