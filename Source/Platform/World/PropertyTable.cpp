#include "Platform/World/PropertyTable.h"

#include "Platform/Core/MathUtil.h"
#include "Platform/Core/StringUtil.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Whole part of X, saturated into T's range; NaN gives 0.
template <typename T>
T TruncSaturate(double X)
{
    if (std::isnan(X))
    {
        return T(0);
    }
    const double Whole = std::trunc(X);
    if (Whole <= static_cast<double>(std::numeric_limits<T>::lowest()))
    {
        return std::numeric_limits<T>::lowest();
    }
    // The top of a 64-bit range is not a double; anything at or past it is the top.
    if (Whole >= static_cast<double>(std::numeric_limits<T>::max()))
    {
        return std::numeric_limits<T>::max();
    }
    return static_cast<T>(Whole);
}

template <typename T>
T& At(const FProperty& Property, void* Owner)
{
    return *static_cast<T*>(Property.Address(Owner));
}

template <typename T>
const T& At(const FProperty& Property, const void* Owner)
{
    return *static_cast<const T*>(Property.Address(const_cast<void*>(Owner)));
}

// Integers and enumerations from a whole number; false for a kind that is not one.
bool SetWhole(const FProperty& Property, void* Owner, double Number)
{
    switch (Property.Kind)
    {
    case EPropertyKind::Int8: At<int8_t>(Property, Owner) = TruncSaturate<int8_t>(Number); return true;
    case EPropertyKind::UInt8: At<uint8_t>(Property, Owner) = TruncSaturate<uint8_t>(Number); return true;
    case EPropertyKind::Int16: At<int16_t>(Property, Owner) = TruncSaturate<int16_t>(Number); return true;
    case EPropertyKind::UInt16: At<uint16_t>(Property, Owner) = TruncSaturate<uint16_t>(Number); return true;
    case EPropertyKind::Int32: At<int32_t>(Property, Owner) = TruncSaturate<int32_t>(Number); return true;
    case EPropertyKind::UInt32: At<uint32_t>(Property, Owner) = TruncSaturate<uint32_t>(Number); return true;
    case EPropertyKind::Int64: At<int64_t>(Property, Owner) = TruncSaturate<int64_t>(Number); return true;
    case EPropertyKind::UInt64: At<uint64_t>(Property, Owner) = TruncSaturate<uint64_t>(Number); return true;
    case EPropertyKind::Enum:
    {
        // A reflected enumeration takes only its own values.
        const double Whole = std::trunc(Number);
        if (std::isnan(Whole) || Whole < 0.0 || Whole > 255.0 ||
            (Property.EnumNames != nullptr && Whole >= static_cast<double>(Property.EnumNames->ValueNames.size())))
        {
            return false;
        }
        const uint64_t Value = static_cast<uint64_t>(Whole);
        // Little-endian hosts: the low bytes of the value are the enumeration's storage.
        std::memcpy(Property.Address(Owner), &Value, Property.EnumBytes);
        return true;
    }
    default:
        return false;
    }
}

bool IsWholeKind(EPropertyKind Kind)
{
    return Kind >= EPropertyKind::Int8 && Kind <= EPropertyKind::UInt64;
}

bool ReadNumbers(const VlJson::FValue& Value, size_t MinCount, size_t MaxCount, double (&Out)[4])
{
    if (!Value.is_array() || Value.size() < MinCount)
    {
        return false;
    }
    const size_t Count = std::min(Value.size(), MaxCount);
    for (size_t Index = 0; Index < Count; ++Index)
    {
        if (!VlJson::TryAsNumber(Value[Index], Out[Index]))
        {
            return false;
        }
    }
    return true;
}

// [a, b, c] as a vector; false for anything else.
bool ReadTriple(const VlJson::FValue* Value, FVector& Out)
{
    double Numbers[4] = {0, 0, 0, 0};
    if (Value == nullptr || !ReadNumbers(*Value, 3, 3, Numbers) || Value->size() != 3)
    {
        return false;
    }
    Out = FVector(Numbers[0], Numbers[1], Numbers[2]);
    return true;
}

VlJson::FValue Array(std::initializer_list<double> Numbers)
{
    VlJson::FValue Result = VlJson::FValue::array();
    for (const double Number : Numbers)
    {
        Result.push_back(Number);
    }
    return Result;
}

VlJson::FValue FloatArray(std::initializer_list<float> Numbers)
{
    VlJson::FValue Result = VlJson::FValue::array();
    for (const float Number : Numbers)
    {
        Result.push_back(VlJson::FloatNumber(Number));
    }
    return Result;
}
} // namespace

const FProperty* FPropertyTable::Find(std::string_view Name) const
{
    for (const FPropertyTable* Table = this; Table != nullptr; Table = Table->Parent)
    {
        for (const FProperty& Property : Table->Properties)
        {
            if (VlString::EqualsIgnoreCase(Property.Name, Name))
            {
                return &Property;
            }
        }
    }
    return nullptr;
}

ESetResult VlProperties::SetFromJson(const FProperty& Property, void* Owner, const VlJson::FValue& Value)
{
    double Numbers[4] = {0.0, 0.0, 0.0, 1.0};
    double Number = 0.0;
    std::string Text;
    switch (Property.Kind)
    {
    case EPropertyKind::Bool:
        if (!Value.is_boolean())
        {
            return ESetResult::WrongKind;
        }
        At<bool>(Property, Owner) = Value.get<bool>();
        return ESetResult::Set;
    case EPropertyKind::Float:
        if (!VlJson::TryAsNumber(Value, Number))
        {
            return ESetResult::WrongKind;
        }
        At<float>(Property, Owner) = static_cast<float>(Number);
        return ESetResult::Set;
    case EPropertyKind::Double:
        if (!VlJson::TryAsNumber(Value, Number))
        {
            return ESetResult::WrongKind;
        }
        At<double>(Property, Owner) = Number;
        return ESetResult::Set;
    case EPropertyKind::Enum:
        if (Value.is_string())
        {
            Text = Value.get<std::string>();
            size_t Index = 0;
            if (Property.EnumNames == nullptr || !VlEnum::FindValueIndex(*Property.EnumNames, Text, Index))
            {
                return ESetResult::WrongKind;
            }
            Number = static_cast<double>(Index);
        }
        else if (!VlJson::TryAsNumber(Value, Number))
        {
            return ESetResult::WrongKind;
        }
        return SetWhole(Property, Owner, Number) ? ESetResult::Set : ESetResult::WrongKind;
    case EPropertyKind::LinearColor:
        if (!ReadNumbers(Value, 3, 4, Numbers))
        {
            return ESetResult::WrongKind;
        }
        At<FLinearColor>(Property, Owner) = FLinearColor(static_cast<float>(Numbers[0]), static_cast<float>(Numbers[1]),
                                                          static_cast<float>(Numbers[2]), static_cast<float>(Numbers[3]));
        return ESetResult::Set;
    case EPropertyKind::Color:
        Numbers[3] = 255.0;
        if (!ReadNumbers(Value, 3, 4, Numbers))
        {
            return ESetResult::WrongKind;
        }
        At<FColor>(Property, Owner) = FColor{TruncSaturate<uint8_t>(Numbers[0]), TruncSaturate<uint8_t>(Numbers[1]),
                                             TruncSaturate<uint8_t>(Numbers[2]), TruncSaturate<uint8_t>(Numbers[3])};
        return ESetResult::Set;
    case EPropertyKind::Vector4:
        if (!ReadNumbers(Value, 3, 4, Numbers))
        {
            return ESetResult::WrongKind;
        }
        At<FVector4>(Property, Owner) = FVector4(Numbers[0], Numbers[1], Numbers[2], Numbers[3]);
        return ESetResult::Set;
    case EPropertyKind::Vector:
    case EPropertyKind::Rotator:
    {
        FVector Triple;
        if (!ReadTriple(&Value, Triple))
        {
            return ESetResult::WrongKind;
        }
        if (Property.Kind == EPropertyKind::Vector)
        {
            At<FVector>(Property, Owner) = Triple;
        }
        else
        {
            At<FRotator>(Property, Owner) = FRotator(Triple.X, Triple.Y, Triple.Z);
        }
        return ESetResult::Set;
    }
    case EPropertyKind::Transform:
    {
        if (!Value.is_object())
        {
            return ESetResult::WrongKind;
        }
        FVector Location = FVector::ZeroVector;
        FVector Rotation = FVector::ZeroVector;
        FVector Scale = FVector::OneVector;
        const VlJson::FValue* Parts[3] = {VlJson::Find(Value, "Location"), VlJson::Find(Value, "Rotation"), VlJson::Find(Value, "Scale")};
        FVector* Targets[3] = {&Location, &Rotation, &Scale};
        for (size_t Index = 0; Index < 3; ++Index)
        {
            if (Parts[Index] != nullptr && !ReadTriple(Parts[Index], *Targets[Index]))
            {
                return ESetResult::WrongKind;
            }
        }
        At<FTransform>(Property, Owner) = FTransform(FRotator(Rotation.X, Rotation.Y, Rotation.Z), Location, Scale);
        return ESetResult::Set;
    }
    case EPropertyKind::Name:
    case EPropertyKind::String:
    case EPropertyKind::Text:
        // Only a JSON string: a number where a name is due is a slip in the data.
        if (!Value.is_string())
        {
            return ESetResult::WrongKind;
        }
        Text = Value.get<std::string>();
        if (Property.Kind == EPropertyKind::Name)
        {
            At<FName>(Property, Owner) = FName(Text);
        }
        else if (Property.Kind == EPropertyKind::String)
        {
            At<std::string>(Property, Owner) = Text;
        }
        else
        {
            At<FText>(Property, Owner) = FText::FromString(Text);
        }
        return ESetResult::Set;
    default:
        // The integer kinds.
        if (!VlJson::TryAsNumber(Value, Number))
        {
            return ESetResult::WrongKind;
        }
        return SetWhole(Property, Owner, Number) ? ESetResult::Set : ESetResult::WrongKind;
    }
}

ESetResult VlProperties::SetFromNumbers(const FProperty& Property, void* Owner, std::span<const double> Numbers)
{
    if (Numbers.empty())
    {
        return ESetResult::WrongKind;
    }
    const double A = Numbers[0];
    const double D = Numbers.size() > 3 ? Numbers[3] : 1.0;
    switch (Property.Kind)
    {
    case EPropertyKind::Bool:
        At<bool>(Property, Owner) = A != 0.0;
        return ESetResult::Set;
    case EPropertyKind::Float:
        At<float>(Property, Owner) = static_cast<float>(A);
        return ESetResult::Set;
    case EPropertyKind::Double:
        At<double>(Property, Owner) = A;
        return ESetResult::Set;
    case EPropertyKind::LinearColor:
        if (Numbers.size() < 3)
        {
            return ESetResult::WrongKind;
        }
        At<FLinearColor>(Property, Owner) =
            FLinearColor(static_cast<float>(A), static_cast<float>(Numbers[1]), static_cast<float>(Numbers[2]), static_cast<float>(D));
        return ESetResult::Set;
    case EPropertyKind::Vector4:
        if (Numbers.size() < 3)
        {
            return ESetResult::WrongKind;
        }
        At<FVector4>(Property, Owner) = FVector4(A, Numbers[1], Numbers[2], D);
        return ESetResult::Set;
    case EPropertyKind::Vector:
        if (Numbers.size() < 3)
        {
            return ESetResult::WrongKind;
        }
        At<FVector>(Property, Owner) = FVector(A, Numbers[1], Numbers[2]);
        return ESetResult::Set;
    case EPropertyKind::Rotator:
        if (Numbers.size() < 3)
        {
            return ESetResult::WrongKind;
        }
        At<FRotator>(Property, Owner) = FRotator(A, Numbers[1], Numbers[2]);
        return ESetResult::Set;
    default:
        if (IsWholeKind(Property.Kind) || Property.Kind == EPropertyKind::Enum)
        {
            return SetWhole(Property, Owner, A) ? ESetResult::Set : ESetResult::WrongKind;
        }
        return ESetResult::WrongKind;
    }
}

VlJson::FValue VlProperties::ToJson(const FProperty& Property, const void* Owner)
{
    switch (Property.Kind)
    {
    case EPropertyKind::Bool: return At<bool>(Property, Owner);
    case EPropertyKind::Int8: return At<int8_t>(Property, Owner);
    case EPropertyKind::UInt8: return At<uint8_t>(Property, Owner);
    case EPropertyKind::Int16: return At<int16_t>(Property, Owner);
    case EPropertyKind::UInt16: return At<uint16_t>(Property, Owner);
    case EPropertyKind::Int32: return At<int32_t>(Property, Owner);
    case EPropertyKind::UInt32: return At<uint32_t>(Property, Owner);
    case EPropertyKind::Int64: return At<int64_t>(Property, Owner);
    case EPropertyKind::UInt64: return At<uint64_t>(Property, Owner);
    case EPropertyKind::Float: return VlJson::FloatNumber(At<float>(Property, Owner));
    case EPropertyKind::Double: return At<double>(Property, Owner);
    case EPropertyKind::Enum:
    {
        uint64_t Value = 0;
        std::memcpy(&Value, Property.Address(const_cast<void*>(Owner)), Property.EnumBytes);
        if (Property.EnumNames != nullptr && Value < Property.EnumNames->ValueNames.size())
        {
            return std::string(Property.EnumNames->ValueNames[static_cast<size_t>(Value)]);
        }
        return Value;
    }
    case EPropertyKind::LinearColor:
    {
        const FLinearColor& C = At<FLinearColor>(Property, Owner);
        return FloatArray({C.R, C.G, C.B, C.A});
    }
    case EPropertyKind::Color:
    {
        const FColor& C = At<FColor>(Property, Owner);
        return Array({static_cast<double>(C.R), static_cast<double>(C.G), static_cast<double>(C.B), static_cast<double>(C.A)});
    }
    case EPropertyKind::Vector:
    {
        const FVector& V = At<FVector>(Property, Owner);
        return Array({V.X, V.Y, V.Z});
    }
    case EPropertyKind::Vector4:
    {
        const FVector4& V = At<FVector4>(Property, Owner);
        return Array({V.X, V.Y, V.Z, V.W});
    }
    case EPropertyKind::Rotator:
    {
        const FRotator& R = At<FRotator>(Property, Owner);
        return Array({R.Pitch, R.Yaw, R.Roll});
    }
    case EPropertyKind::Transform:
    {
        const FTransform& T = At<FTransform>(Property, Owner);
        const FRotator R = T.Rotator();
        VlJson::FValue Result = VlJson::FValue::object();
        Result["Location"] = Array({T.GetLocation().X, T.GetLocation().Y, T.GetLocation().Z});
        Result["Rotation"] = Array({R.Pitch, R.Yaw, R.Roll});
        Result["Scale"] = Array({T.GetScale3D().X, T.GetScale3D().Y, T.GetScale3D().Z});
        return Result;
    }
    case EPropertyKind::Name: return At<FName>(Property, Owner).ToString();
    case EPropertyKind::String: return At<std::string>(Property, Owner);
    case EPropertyKind::Text: return At<FText>(Property, Owner).ToString();
    }
    return nullptr;
}

int32_t VlProperties::SetFromJsonObject(const FPropertyTable& Table, void* Owner, const VlJson::FValue& Object,
                                       bool bSwitchOverrides, std::vector<std::string>* OutSkipped)
{
    int32_t Set = 0;
    if (!Object.is_object())
    {
        return Set;
    }
    for (const auto& [Name, Value] : Object.items())
    {
        const FProperty* Property = Table.Find(Name);
        if (Property == nullptr || SetFromJson(*Property, Owner, Value) != ESetResult::Set)
        {
            if (OutSkipped != nullptr)
            {
                OutSkipped->push_back(Name);
            }
            continue;
        }
        ++Set;
        if (bSwitchOverrides)
        {
            SwitchOverride(Table, Owner, Property->Name);
        }
    }
    return Set;
}

bool VlProperties::SwitchOverride(const FPropertyTable& Table, void* Owner, std::string_view Name)
{
    const FProperty* Switch = Table.Find("bOverride_" + std::string(Name));
    bool* Flag = Switch != nullptr ? ValuePtr<bool>(*Switch, Owner) : nullptr;
    if (Flag == nullptr)
    {
        return false;
    }
    *Flag = true;
    return true;
}

const FProperty* VlProperties::FindObjectProperty(const UObject& Object, std::string_view Name)
{
    const FPropertyTable* Table = Object.GetPropertyTable();
    return Table != nullptr ? Table->Find(Name) : nullptr;
}

namespace
{
template <typename FSet>
ESetResult SetOnObject(UObject& Object, std::string_view Name, FSet&& Set)
{
    const FProperty* Property = VlProperties::FindObjectProperty(Object, Name);
    if (Property == nullptr)
    {
        return ESetResult::UnknownName;
    }
    const ESetResult Result = Set(*Property, static_cast<void*>(&Object));
    if (Result == ESetResult::Set)
    {
        Object.PostPropertyChanged(Property->Name);
    }
    return Result;
}
} // namespace

ESetResult VlProperties::SetObjectPropertyFromJson(UObject& Object, std::string_view Name, const VlJson::FValue& Value)
{
    return SetOnObject(Object, Name, [&Value](const FProperty& Property, void* Owner) { return SetFromJson(Property, Owner, Value); });
}

ESetResult VlProperties::SetObjectPropertyFromNumbers(UObject& Object, std::string_view Name, std::span<const double> Numbers)
{
    return SetOnObject(Object, Name,
                       [Numbers](const FProperty& Property, void* Owner) { return SetFromNumbers(Property, Owner, Numbers); });
}
