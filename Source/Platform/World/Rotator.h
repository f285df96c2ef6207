#pragma once

// An orientation as three angles in degrees: Pitch about the right axis (nose up positive), Yaw
// about the up axis (from +X toward +Y), Roll about the forward axis. World axes: X forward, Y
// right, Z up.

#include "Platform/Core/Vector.h"

#include <cmath>

struct FRotator
{
    double Pitch = 0.0;
    double Yaw = 0.0;
    double Roll = 0.0;

    constexpr FRotator() = default;
    constexpr FRotator(double InPitch, double InYaw, double InRoll) : Pitch(InPitch), Yaw(InYaw), Roll(InRoll) {}

    static const FRotator ZeroRotator;

    constexpr bool operator==(const FRotator& R) const { return Pitch == R.Pitch && Yaw == R.Yaw && Roll == R.Roll; }
    constexpr bool operator!=(const FRotator& R) const { return !(*this == R); }

    bool Equals(const FRotator& R, double ToleranceDeg = 1e-4) const
    {
        return std::fabs(Pitch - R.Pitch) <= ToleranceDeg && std::fabs(Yaw - R.Yaw) <= ToleranceDeg &&
               std::fabs(Roll - R.Roll) <= ToleranceDeg;
    }

    // The unit forward direction (roll does not change it).
    FVector Vector() const
    {
        constexpr double DegToRad = 3.14159265358979323846 / 180.0;
        const double CP = std::cos(Pitch * DegToRad);
        return {CP * std::cos(Yaw * DegToRad), CP * std::sin(Yaw * DegToRad), std::sin(Pitch * DegToRad)};
    }
};

inline constexpr FRotator FRotator::ZeroRotator{0.0, 0.0, 0.0};
