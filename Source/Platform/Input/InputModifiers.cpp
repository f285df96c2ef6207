#include "Platform/Input/InputModifiers.h"

#include "Platform/Core/MathUtil.h"

#include <cmath>

FInputActionValue UInputModifierNegate::ModifyRaw(const FInputActionValue& CurrentValue, float)
{
    const FVector& V = CurrentValue.GetRaw();
    return {CurrentValue.GetValueType(), FVector(bX ? -V.X : V.X, bY ? -V.Y : V.Y, bZ ? -V.Z : V.Z)};
}

FInputActionValue UInputModifierSwizzleAxis::ModifyRaw(const FInputActionValue& CurrentValue, float)
{
    const FVector& V = CurrentValue.GetRaw();
    FVector Out;
    switch (Order)
    {
    case EInputAxisSwizzle::YXZ: Out = FVector(V.Y, V.X, V.Z); break;
    case EInputAxisSwizzle::ZYX: Out = FVector(V.Z, V.Y, V.X); break;
    case EInputAxisSwizzle::XZY: Out = FVector(V.X, V.Z, V.Y); break;
    case EInputAxisSwizzle::YZX: Out = FVector(V.Y, V.Z, V.X); break;
    case EInputAxisSwizzle::ZXY: Out = FVector(V.Z, V.X, V.Y); break;
    }
    return {CurrentValue.GetValueType(), Out};
}

namespace
{
// Where Magnitude falls between the thresholds, as 0..1.
double Remap(double Magnitude, double Lower, double Upper)
{
    if (!(Upper > Lower))
    {
        return Magnitude >= Upper ? 1.0 : 0.0;
    }
    return FMath::Clamp((Magnitude - Lower) / (Upper - Lower), 0.0, 1.0);
}
} // namespace

FInputActionValue UInputModifierDeadZone::ModifyRaw(const FInputActionValue& CurrentValue, float)
{
    if (CurrentValue.GetValueType() == EInputActionValueType::Boolean)
    {
        return CurrentValue;
    }
    const FVector& V = CurrentValue.GetRaw();
    const double Lower = LowerThreshold;
    const double Upper = UpperThreshold;
    if (Type == EDeadZoneType::Axial)
    {
        const auto Axis = [&](double A) { return std::copysign(Remap(std::fabs(A), Lower, Upper), A); };
        return {CurrentValue.GetValueType(), FVector(Axis(V.X), Axis(V.Y), Axis(V.Z))};
    }
    const double Magnitude = V.Size();
    if (Magnitude < Lower || Magnitude == 0.0)
    {
        return {CurrentValue.GetValueType(), FVector::ZeroVector};
    }
    const FVector Direction = V / Magnitude;
    const double NewMagnitude = Type == EDeadZoneType::Radial ? Remap(Magnitude, Lower, Upper) : std::fmin(Magnitude, Upper);
    return {CurrentValue.GetValueType(), Direction * NewMagnitude};
}

FInputActionValue UInputModifierScalar::ModifyRaw(const FInputActionValue& CurrentValue, float)
{
    return {CurrentValue.GetValueType(), CurrentValue.GetRaw() * Scalar};
}
