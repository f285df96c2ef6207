#include "Platform/World/RotationMatrix.h"

#include <cmath>

namespace
{
// Closer than this to vertical, the world's up cannot tell the right axis. There the up axis is
// taken as that of a plain pitch of +-90 degrees (backwards looking up, forwards looking down), so
// straight up reads as pitch 90, yaw 0, roll 0.
constexpr double NearlyVertical = 1.0 - 1e-4;
} // namespace

FRotationMatrix::FRotationMatrix(const FRotator& Rotator)
{
    const FQuat Quat(Rotator);
    AxisX = Quat.GetAxisX();
    AxisY = Quat.GetAxisY();
    AxisZ = Quat.GetAxisZ();
}

FRotationMatrix FRotationMatrix::MakeFromX(const FVector& X)
{
    FRotationMatrix Result;
    const FVector Forward = X.GetSafeNormal();
    if (Forward.IsZero())
    {
        return Result;
    }
    const FVector Reference = std::fabs(Forward.Z) < NearlyVertical ? FVector::UpVector
                                                                    : FVector(Forward.Z > 0.0 ? -1.0 : 1.0, 0.0, 0.0);
    Result.AxisX = Forward;
    Result.AxisY = Reference.Cross(Forward).GetSafeNormal();
    Result.AxisZ = Forward.Cross(Result.AxisY);
    return Result;
}

FRotationMatrix FRotationMatrix::MakeFromXY(const FVector& X, const FVector& Y)
{
    const FVector Forward = X.GetSafeNormal();
    const FVector Up = Forward.Cross(Y).GetSafeNormal();
    if (Forward.IsZero() || Up.IsZero())
    {
        return MakeFromX(X);
    }
    FRotationMatrix Result;
    Result.AxisX = Forward;
    Result.AxisZ = Up;
    Result.AxisY = Up.Cross(Forward);
    return Result;
}

FRotationMatrix FRotationMatrix::MakeFromXZ(const FVector& X, const FVector& Z)
{
    const FVector Forward = X.GetSafeNormal();
    const FVector Right = Z.Cross(Forward).GetSafeNormal();
    if (Forward.IsZero() || Right.IsZero())
    {
        return MakeFromX(X);
    }
    FRotationMatrix Result;
    Result.AxisX = Forward;
    Result.AxisY = Right;
    Result.AxisZ = Forward.Cross(Right);
    return Result;
}

FQuat FRotationMatrix::ToQuat() const
{
    // From the matrix whose columns are the axes; the branch on the largest diagonal term keeps the
    // square root away from zero.
    const double M00 = AxisX.X, M10 = AxisX.Y, M20 = AxisX.Z;
    const double M01 = AxisY.X, M11 = AxisY.Y, M21 = AxisY.Z;
    const double M02 = AxisZ.X, M12 = AxisZ.Y, M22 = AxisZ.Z;
    const double Trace = M00 + M11 + M22;
    FQuat Q;
    if (Trace > 0.0)
    {
        const double S = 0.5 / std::sqrt(Trace + 1.0);
        Q = FQuat((M21 - M12) * S, (M02 - M20) * S, (M10 - M01) * S, 0.25 / S);
    }
    else if (M00 > M11 && M00 > M22)
    {
        const double S = 2.0 * std::sqrt(1.0 + M00 - M11 - M22);
        Q = FQuat(0.25 * S, (M01 + M10) / S, (M02 + M20) / S, (M21 - M12) / S);
    }
    else if (M11 > M22)
    {
        const double S = 2.0 * std::sqrt(1.0 + M11 - M00 - M22);
        Q = FQuat((M01 + M10) / S, 0.25 * S, (M12 + M21) / S, (M02 - M20) / S);
    }
    else
    {
        const double S = 2.0 * std::sqrt(1.0 + M22 - M00 - M11);
        Q = FQuat((M02 + M20) / S, (M12 + M21) / S, 0.25 * S, (M10 - M01) / S);
    }
    return Q.GetNormalized();
}

FVector FRotationMatrix::GetUnitAxis(EAxis Axis) const
{
    switch (Axis)
    {
    case EAxis::X:
        return AxisX;
    case EAxis::Y:
        return AxisY;
    case EAxis::Z:
        return AxisZ;
    case EAxis::None:
        break;
    }
    return FVector::ZeroVector;
}
