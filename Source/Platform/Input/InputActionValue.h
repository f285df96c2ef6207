#pragma once

// The value of an input action in one frame: a button (Boolean) or an axis of one, two or three
// components. Held as three components whatever the type; the unused ones are zero.

#include "Platform/Core/Vector.h"
#include "Platform/Core/Vector2D.h"

#include <cstdint>

enum class EInputActionValueType : uint8_t
{
    Boolean,
    Axis1D,
    Axis2D,
    Axis3D,
};

struct FInputActionValue
{
    FInputActionValue() = default;
    FInputActionValue(EInputActionValueType InType, const FVector& InValue) : Type(InType) { Set(InValue); }
    explicit FInputActionValue(bool bValue) : Type(EInputActionValueType::Boolean), Value(bValue ? 1.0 : 0.0, 0, 0) {}
    explicit FInputActionValue(double Axis) : Type(EInputActionValueType::Axis1D), Value(Axis, 0, 0) {}
    explicit FInputActionValue(const FVector2D& Axis) : Type(EInputActionValueType::Axis2D), Value(Axis.X, Axis.Y, 0) {}
    explicit FInputActionValue(const FVector& Axis) : Type(EInputActionValueType::Axis3D), Value(Axis) {}

    EInputActionValueType GetValueType() const { return Type; }

    // The value as another type: a Boolean is true for any non-zero value; axes read the first
    // components.
    template <typename T>
    T Get() const;

    // Squared length of the used components; a Boolean is 0 or 1.
    double GetMagnitudeSq() const { return Value.SizeSquared(); }
    double GetMagnitude() const { return Value.Size(); }
    bool IsNonZero(double Tolerance = 1e-8) const { return GetMagnitudeSq() >= Tolerance * Tolerance; }

    // All three components, zero where the type has none.
    const FVector& GetRaw() const { return Value; }

    // Keeps the type: the components it does not use are zeroed, a Boolean becomes 0 or 1.
    void Set(const FVector& InValue);

    // The same components read as another type (a key's value handed to an action).
    FInputActionValue ConvertTo(EInputActionValueType NewType) const { return {NewType, Value}; }

    bool operator==(const FInputActionValue& O) const { return Type == O.Type && Value == O.Value; }

private:
    EInputActionValueType Type = EInputActionValueType::Boolean;
    FVector Value;
};

template <>
inline bool FInputActionValue::Get<bool>() const
{
    return IsNonZero();
}
template <>
inline float FInputActionValue::Get<float>() const
{
    return static_cast<float>(Value.X);
}
template <>
inline double FInputActionValue::Get<double>() const
{
    return Value.X;
}
template <>
inline FVector2D FInputActionValue::Get<FVector2D>() const
{
    return {Value.X, Value.Y};
}
template <>
inline FVector FInputActionValue::Get<FVector>() const
{
    return Value;
}

inline void FInputActionValue::Set(const FVector& InValue)
{
    switch (Type)
    {
    case EInputActionValueType::Boolean: Value = FVector(InValue.IsZero() ? 0.0 : 1.0, 0, 0); break;
    case EInputActionValueType::Axis1D: Value = FVector(InValue.X, 0, 0); break;
    case EInputActionValueType::Axis2D: Value = FVector(InValue.X, InValue.Y, 0); break;
    case EInputActionValueType::Axis3D: Value = InValue; break;
    }
}
