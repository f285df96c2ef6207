#pragma once

// FQuat: a rotation as a unit quaternion (X, Y, Z vector part, W scalar part). Composition follows
// the rotators' frame rule: A * B rotates by B first, then by A. Rotators convert both ways; the
// conversion back from a quaternion gives pitch in [-90, 90], yaw and roll in (-180, 180].

#include "Platform/Core/Vector.h"

struct FRotator;

struct FQuat
{
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
    double W = 1.0;

    constexpr FQuat() = default;
    constexpr FQuat(double InX, double InY, double InZ, double InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
    // AngleRad about Axis (normalised here; a zero axis gives the identity).
    FQuat(const FVector& Axis, double AngleRad);
    explicit FQuat(const FRotator& Rotator);

    static const FQuat Identity;

    // B first, then this.
    FQuat operator*(const FQuat& B) const
    {
        return {W * B.X + X * B.W + Y * B.Z - Z * B.Y, W * B.Y - X * B.Z + Y * B.W + Z * B.X,
                W * B.Z + X * B.Y - Y * B.X + Z * B.W, W * B.W - X * B.X - Y * B.Y - Z * B.Z};
    }
    FQuat& operator*=(const FQuat& B) { return *this = *this * B; }
    constexpr FQuat operator-() const { return {-X, -Y, -Z, -W}; }

    // The same rotation within Tolerance (a quaternion and its negation are the same rotation).
    bool Equals(const FQuat& Q, double Tolerance = 1e-6) const;

    constexpr double SizeSquared() const { return X * X + Y * Y + Z * Z + W * W; }
    double Size() const;
    void Normalize();
    FQuat GetNormalized() const;
    bool IsNormalized() const;

    // The opposite rotation (the conjugate; exact for a unit quaternion).
    constexpr FQuat Inverse() const { return {-X, -Y, -Z, W}; }

    FVector RotateVector(const FVector& V) const
    {
        // v + 2w(q x v) + 2 q x (q x v): two cross products instead of a matrix.
        const FVector Q(X, Y, Z);
        const FVector T = Q.Cross(V) * 2.0;
        return V + T * W + Q.Cross(T);
    }
    FVector UnrotateVector(const FVector& V) const { return Inverse().RotateVector(V); }

    FRotator Rotator() const;

    // Images of the unit axes: forward (X), right (Y), up (Z).
    FVector GetAxisX() const { return RotateVector(FVector::ForwardVector); }
    FVector GetAxisY() const { return RotateVector(FVector::RightVector); }
    FVector GetAxisZ() const { return RotateVector(FVector::UpVector); }
    FVector GetForwardVector() const { return GetAxisX(); }
    FVector GetRightVector() const { return GetAxisY(); }
    FVector GetUpVector() const { return GetAxisZ(); }

    // The angle of this rotation in radians, in [0, pi].
    double GetAngle() const;
    // The angle in radians between two rotations, in [0, pi].
    double AngularDistance(const FQuat& Q) const;

    // Spherical interpolation along the shorter arc; the result is normalised.
    static FQuat Slerp(const FQuat& A, const FQuat& B, double Alpha);
};

inline constexpr FQuat FQuat::Identity{0.0, 0.0, 0.0, 1.0};
