#pragma once

// Single-precision matrices for the GPU side of the world picture: column-major 4×4 as OpenGL takes
// them, built from the world's conventions (centimetres; X forward, Y right, Z up; rotators in
// degrees). Eye space is OpenGL's: x right, y up, looking down −z. Pure functions, no state.

#include "Platform/Core/Vector.h"
#include "Platform/World/Rotator.h"

#include <array>
#include <cmath>

struct FVlMat4
{
    // Column-major: M[Column * 4 + Row].
    std::array<float, 16> M{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& At(int Row, int Column) { return M[Column * 4 + Row]; }
    float At(int Row, int Column) const { return M[Column * 4 + Row]; }
    const float* Data() const { return M.data(); }

    FVlMat4 operator*(const FVlMat4& B) const
    {
        FVlMat4 R;
        for (int C = 0; C < 4; ++C)
        {
            for (int Row = 0; Row < 4; ++Row)
            {
                float Sum = 0;
                for (int K = 0; K < 4; ++K)
                {
                    Sum += At(Row, K) * B.At(K, C);
                }
                R.At(Row, C) = Sum;
            }
        }
        return R;
    }

    // (x, y, z, 1) through the matrix, divided by w.
    FVector TransformPosition(const FVector& P) const
    {
        const double X = At(0, 0) * P.X + At(0, 1) * P.Y + At(0, 2) * P.Z + At(0, 3);
        const double Y = At(1, 0) * P.X + At(1, 1) * P.Y + At(1, 2) * P.Z + At(1, 3);
        const double Z = At(2, 0) * P.X + At(2, 1) * P.Y + At(2, 2) * P.Z + At(2, 3);
        const double W = At(3, 0) * P.X + At(3, 1) * P.Y + At(3, 2) * P.Z + At(3, 3);
        return W != 0.0 ? FVector(X / W, Y / W, Z / W) : FVector(X, Y, Z);
    }
};

namespace VlRenderMath
{
inline constexpr double DegToRad = 3.14159265358979323846 / 180.0;

// Unit axes of a rotation: forward (local X), right (local Y), up (local Z).
struct FBasis
{
    FVector Forward;
    FVector Right;
    FVector Up;
};

inline FBasis Basis(const FRotator& R)
{
    const double SP = std::sin(R.Pitch * DegToRad), CP = std::cos(R.Pitch * DegToRad);
    const double SY = std::sin(R.Yaw * DegToRad), CY = std::cos(R.Yaw * DegToRad);
    const double SR = std::sin(R.Roll * DegToRad), CR = std::cos(R.Roll * DegToRad);
    const FVector Forward(CP * CY, CP * SY, SP);
    const FVector Right0(-SY, CY, 0);
    const FVector Up0(-SP * CY, -SP * SY, CP);
    // Positive roll turns the right side down about the forward axis.
    return {Forward, Right0 * CR - Up0 * SR, Up0 * CR + Right0 * SR};
}

// Scale, then rotation, then translation, as the world places components.
inline FVlMat4 Model(const FVector& Location, const FRotator& Rotation, const FVector& Scale)
{
    const FBasis B = Basis(Rotation);
    FVlMat4 R;
    const FVector Columns[3] = {B.Forward * Scale.X, B.Right * Scale.Y, B.Up * Scale.Z};
    for (int C = 0; C < 3; ++C)
    {
        R.At(0, C) = static_cast<float>(Columns[C].X);
        R.At(1, C) = static_cast<float>(Columns[C].Y);
        R.At(2, C) = static_cast<float>(Columns[C].Z);
    }
    R.At(0, 3) = static_cast<float>(Location.X);
    R.At(1, 3) = static_cast<float>(Location.Y);
    R.At(2, 3) = static_cast<float>(Location.Z);
    return R;
}

// World to OpenGL eye space for an eye at Eye with the given axes.
inline FVlMat4 LookAlong(const FVector& Eye, const FVector& Forward, const FVector& Right, const FVector& Up)
{
    FVlMat4 R;
    const FVector Rows[3] = {Right, Up, -Forward};
    for (int Row = 0; Row < 3; ++Row)
    {
        R.At(Row, 0) = static_cast<float>(Rows[Row].X);
        R.At(Row, 1) = static_cast<float>(Rows[Row].Y);
        R.At(Row, 2) = static_cast<float>(Rows[Row].Z);
        R.At(Row, 3) = static_cast<float>(-Rows[Row].Dot(Eye));
    }
    return R;
}

// Perspective with a horizontal field of view and no far plane: depth reaches 1 only at infinity,
// so the sky can be drawn at depth 1 behind everything.
inline FVlMat4 InfinitePerspective(double HorizontalFovDeg, double Aspect, double NearCm)
{
    const double TanHalf = std::tan(HorizontalFovDeg * 0.5 * DegToRad);
    FVlMat4 R;
    R.M = {};
    R.At(0, 0) = static_cast<float>(1.0 / TanHalf);
    R.At(1, 1) = static_cast<float>(Aspect / TanHalf);
    R.At(2, 2) = -1.0f;
    R.At(2, 3) = static_cast<float>(-2.0 * NearCm);
    R.At(3, 2) = -1.0f;
    return R;
}

inline FVlMat4 Orthographic(double Left, double Right, double Bottom, double Top, double Near, double Far)
{
    FVlMat4 R;
    R.At(0, 0) = static_cast<float>(2.0 / (Right - Left));
    R.At(1, 1) = static_cast<float>(2.0 / (Top - Bottom));
    R.At(2, 2) = static_cast<float>(-2.0 / (Far - Near));
    R.At(0, 3) = static_cast<float>(-(Right + Left) / (Right - Left));
    R.At(1, 3) = static_cast<float>(-(Top + Bottom) / (Top - Bottom));
    R.At(2, 3) = static_cast<float>(-(Far + Near) / (Far - Near));
    return R;
}

// General inverse; the identity for a singular matrix.
FVlMat4 Inverse(const FVlMat4& A);

// Six planes (a, b, c, d with a·x + b·y + c·z + d >= 0 inside) of a view-projection's frustum; with
// an infinite projection the far plane is degenerate and accepts everything.
struct FFrustum
{
    std::array<std::array<double, 4>, 6> Planes{};

    // False only when the box lies wholly outside one plane.
    bool IntersectsBox(const FVector& Center, const FVector& Extent) const
    {
        for (const auto& P : Planes)
        {
            const double Distance = P[0] * Center.X + P[1] * Center.Y + P[2] * Center.Z + P[3];
            const double Reach = std::fabs(P[0]) * Extent.X + std::fabs(P[1]) * Extent.Y + std::fabs(P[2]) * Extent.Z;
            if (Distance + Reach < 0)
            {
                return false;
            }
        }
        return true;
    }
};

FFrustum FrustumOf(const FVlMat4& ViewProjection);

// The world-space box holding a local box moved by Model.
void TransformBox(const FVlMat4& Model, const FVector& LocalMin, const FVector& LocalMax, FVector& OutCenter,
                  FVector& OutExtent);
} // namespace VlRenderMath
