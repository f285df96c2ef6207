#pragma once

// A 4-vector of doubles: colour grading values per channel plus an overall factor (W), or a
// direction with a weight.

struct FVector4
{
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
    double W = 0.0;

    constexpr FVector4() = default;
    constexpr FVector4(double InX, double InY, double InZ, double InW = 1.0) : X(InX), Y(InY), Z(InZ), W(InW) {}

    constexpr bool operator==(const FVector4&) const = default;
};
