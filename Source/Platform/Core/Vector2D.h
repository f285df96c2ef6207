#pragma once

// A 2-vector of doubles: screen positions and sizes in pixels (x right, y down), and two-axis input
// values (x right, y forward or up).

#include <cmath>

struct FVector2D
{
    double X = 0.0;
    double Y = 0.0;

    constexpr FVector2D() = default;
    constexpr FVector2D(double InX, double InY) : X(InX), Y(InY) {}

    static const FVector2D ZeroVector;

    constexpr FVector2D operator+(const FVector2D& V) const { return {X + V.X, Y + V.Y}; }
    constexpr FVector2D operator-(const FVector2D& V) const { return {X - V.X, Y - V.Y}; }
    constexpr FVector2D operator*(double S) const { return {X * S, Y * S}; }
    constexpr FVector2D& operator+=(const FVector2D& V) { X += V.X; Y += V.Y; return *this; }

    // Exact comparison; use Equals for a tolerance.
    constexpr bool operator==(const FVector2D& V) const { return X == V.X && Y == V.Y; }
    constexpr bool operator!=(const FVector2D& V) const { return !(*this == V); }

    bool Equals(const FVector2D& V, double Tolerance = 1e-4) const
    {
        return std::fabs(X - V.X) <= Tolerance && std::fabs(Y - V.Y) <= Tolerance;
    }

    double Size() const { return std::sqrt(X * X + Y * Y); }
    bool IsZero() const { return X == 0.0 && Y == 0.0; }
};

inline constexpr FVector2D FVector2D::ZeroVector{0.0, 0.0};
