#pragma once

// A 3-vector of doubles for the science models (frames and units are the caller's: the name of the
// variable says them, e.g. MarsGeocentricKm).

#include <cmath>

struct FVector
{
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;

    constexpr FVector() = default;
    constexpr FVector(double InX, double InY, double InZ) : X(InX), Y(InY), Z(InZ) {}

    static const FVector ZeroVector;
    static const FVector OneVector;
    static const FVector UpVector;
    static const FVector ForwardVector;
    static const FVector RightVector;

    constexpr FVector operator+(const FVector& V) const { return {X + V.X, Y + V.Y, Z + V.Z}; }
    constexpr FVector operator-(const FVector& V) const { return {X - V.X, Y - V.Y, Z - V.Z}; }
    constexpr FVector operator-() const { return {-X, -Y, -Z}; }
    constexpr FVector operator*(double S) const { return {X * S, Y * S, Z * S}; }
    constexpr FVector operator/(double S) const { return {X / S, Y / S, Z / S}; }
    // Component-wise product.
    constexpr FVector operator*(const FVector& V) const { return {X * V.X, Y * V.Y, Z * V.Z}; }

    constexpr FVector& operator+=(const FVector& V) { X += V.X; Y += V.Y; Z += V.Z; return *this; }
    constexpr FVector& operator-=(const FVector& V) { X -= V.X; Y -= V.Y; Z -= V.Z; return *this; }
    constexpr FVector& operator*=(double S) { X *= S; Y *= S; Z *= S; return *this; }
    constexpr FVector& operator/=(double S) { X /= S; Y /= S; Z /= S; return *this; }

    // Exact comparison; use Equals for a tolerance.
    constexpr bool operator==(const FVector& V) const { return X == V.X && Y == V.Y && Z == V.Z; }
    constexpr bool operator!=(const FVector& V) const { return !(*this == V); }

    bool Equals(const FVector& V, double Tolerance = 1e-4) const
    {
        return std::fabs(X - V.X) <= Tolerance && std::fabs(Y - V.Y) <= Tolerance && std::fabs(Z - V.Z) <= Tolerance;
    }

    constexpr double Dot(const FVector& V) const { return X * V.X + Y * V.Y + Z * V.Z; }
    constexpr FVector Cross(const FVector& V) const
    {
        return {Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X};
    }
    static constexpr double DotProduct(const FVector& A, const FVector& B) { return A.Dot(B); }
    static constexpr FVector CrossProduct(const FVector& A, const FVector& B) { return A.Cross(B); }

    constexpr double SizeSquared() const { return X * X + Y * Y + Z * Z; }
    double Size() const { return std::sqrt(SizeSquared()); }
    static double Dist(const FVector& A, const FVector& B) { return (B - A).Size(); }
    static constexpr double DistSquared(const FVector& A, const FVector& B) { return (B - A).SizeSquared(); }

    bool IsNearlyZero(double Tolerance = 1e-4) const
    {
        return std::fabs(X) <= Tolerance && std::fabs(Y) <= Tolerance && std::fabs(Z) <= Tolerance;
    }
    constexpr bool IsZero() const { return X == 0.0 && Y == 0.0 && Z == 0.0; }

    // Unit vector in the same direction, or the zero vector when the squared length is below
    // Tolerance (a direction that cannot be told).
    FVector GetSafeNormal(double Tolerance = 1e-8) const
    {
        const double SquareSum = SizeSquared();
        if (SquareSum == 1.0)
        {
            return *this;
        }
        if (!(SquareSum >= Tolerance))
        {
            return ZeroVector;
        }
        return *this / std::sqrt(SquareSum);
    }
};

constexpr FVector operator*(double S, const FVector& V) { return V * S; }

inline constexpr FVector FVector::ZeroVector{0.0, 0.0, 0.0};
inline constexpr FVector FVector::OneVector{1.0, 1.0, 1.0};
inline constexpr FVector FVector::UpVector{0.0, 0.0, 1.0};
inline constexpr FVector FVector::ForwardVector{1.0, 0.0, 0.0};
inline constexpr FVector FVector::RightVector{0.0, 1.0, 0.0};
