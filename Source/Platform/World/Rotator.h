#pragma once

// An orientation as three angles in degrees: Pitch about the right axis (nose up positive), Yaw
// about the up axis (from +X toward +Y), Roll about the forward axis (right side down positive).
// Applied roll first, then pitch, then yaw. World axes: X forward, Y right, Z up.
//
// The angles are kept as given (a yaw of 450 stays 450); Normalize brings them into (-180, 180].

#include "Platform/Core/Vector.h"

#include <cmath>

struct FQuat;

struct FRotator
{
    double Pitch = 0.0;
    double Yaw = 0.0;
    double Roll = 0.0;

    constexpr FRotator() = default;
    constexpr FRotator(double InPitch, double InYaw, double InRoll) : Pitch(InPitch), Yaw(InYaw), Roll(InRoll) {}
    explicit FRotator(const FQuat& Quat);

    static const FRotator ZeroRotator;

    constexpr bool operator==(const FRotator& R) const { return Pitch == R.Pitch && Yaw == R.Yaw && Roll == R.Roll; }
    constexpr bool operator!=(const FRotator& R) const { return !(*this == R); }
    constexpr FRotator operator+(const FRotator& R) const { return {Pitch + R.Pitch, Yaw + R.Yaw, Roll + R.Roll}; }
    constexpr FRotator operator-(const FRotator& R) const { return {Pitch - R.Pitch, Yaw - R.Yaw, Roll - R.Roll}; }
    constexpr FRotator operator*(double S) const { return {Pitch * S, Yaw * S, Roll * S}; }
    constexpr FRotator& operator+=(const FRotator& R) { Pitch += R.Pitch; Yaw += R.Yaw; Roll += R.Roll; return *this; }
    constexpr FRotator& operator-=(const FRotator& R) { Pitch -= R.Pitch; Yaw -= R.Yaw; Roll -= R.Roll; return *this; }

    // Each angle equal to R's within ToleranceDeg, whole turns apart counting as equal (yaw 360
    // equals yaw 0). It compares angles, not orientations: (180, 0, 0) and (0, 180, 180) differ.
    bool Equals(const FRotator& R, double ToleranceDeg = 1e-4) const
    {
        return std::fabs(NormalizeAxis(Pitch - R.Pitch)) <= ToleranceDeg &&
               std::fabs(NormalizeAxis(Yaw - R.Yaw)) <= ToleranceDeg &&
               std::fabs(NormalizeAxis(Roll - R.Roll)) <= ToleranceDeg;
    }
    bool IsNearlyZero(double ToleranceDeg = 1e-4) const { return Equals(ZeroRotator, ToleranceDeg); }

    // The unit forward direction (roll does not change it).
    FVector Vector() const
    {
        constexpr double DegToRad = 3.14159265358979323846 / 180.0;
        const double CP = std::cos(Pitch * DegToRad);
        return {CP * std::cos(Yaw * DegToRad), CP * std::sin(Yaw * DegToRad), std::sin(Pitch * DegToRad)};
    }

    FQuat Quaternion() const;
    FVector RotateVector(const FVector& V) const;
    FVector UnrotateVector(const FVector& V) const;
    FVector GetForwardVector() const { return Vector(); }
    FVector GetRightVector() const;
    FVector GetUpVector() const;

    // An angle in degrees wrapped into [0, 360).
    static double ClampAxis(double AngleDeg);
    // An angle in degrees wrapped into (-180, 180].
    static double NormalizeAxis(double AngleDeg);

    // Every angle into (-180, 180].
    void Normalize();
    FRotator GetNormalized() const;
    // Every angle into [0, 360).
    FRotator Clamp() const;

    // The orientation whose forward axis is Forward and whose right axis is Right; both unit length
    // and orthogonal (FRotationMatrix makes such axes from loose directions). Pitch in [-90, 90].
    static FRotator MakeFromAxes(const FVector& Forward, const FVector& Right);
};

inline constexpr FRotator FRotator::ZeroRotator{0.0, 0.0, 0.0};
