#include "Platform/World/Quat.h"

#include "Platform/Core/MathUtil.h"
#include "Platform/World/Rotator.h"

#include <cmath>

FQuat::FQuat(const FVector& Axis, double AngleRad)
{
    const FVector Unit = Axis.GetSafeNormal();
    if (Unit.IsZero())
    {
        return;
    }
    const double S = std::sin(AngleRad * 0.5);
    X = Unit.X * S;
    Y = Unit.Y * S;
    Z = Unit.Z * S;
    W = std::cos(AngleRad * 0.5);
}

FQuat::FQuat(const FRotator& Rotator)
{
    // Roll about forward, then pitch about right, then yaw about up. Pitch up and roll right are
    // negative turns about +Y and +X in these axes, hence the signs.
    const double HalfP = FMath::DegreesToRadians(Rotator.Pitch) * 0.5;
    const double HalfY = FMath::DegreesToRadians(Rotator.Yaw) * 0.5;
    const double HalfR = FMath::DegreesToRadians(Rotator.Roll) * 0.5;
    const FQuat QYaw(0.0, 0.0, std::sin(HalfY), std::cos(HalfY));
    const FQuat QPitch(0.0, -std::sin(HalfP), 0.0, std::cos(HalfP));
    const FQuat QRoll(-std::sin(HalfR), 0.0, 0.0, std::cos(HalfR));
    *this = QYaw * QPitch * QRoll;
}

bool FQuat::Equals(const FQuat& Q, double Tolerance) const
{
    const auto Near = [Tolerance](const FQuat& A, const FQuat& B)
    {
        return std::fabs(A.X - B.X) <= Tolerance && std::fabs(A.Y - B.Y) <= Tolerance &&
               std::fabs(A.Z - B.Z) <= Tolerance && std::fabs(A.W - B.W) <= Tolerance;
    };
    return Near(*this, Q) || Near(*this, -Q);
}

double FQuat::Size() const
{
    return std::sqrt(SizeSquared());
}

void FQuat::Normalize()
{
    const double SquareSum = SizeSquared();
    if (!(SquareSum >= 1e-12))
    {
        *this = Identity;
        return;
    }
    const double Scale = 1.0 / std::sqrt(SquareSum);
    X *= Scale;
    Y *= Scale;
    Z *= Scale;
    W *= Scale;
}

FQuat FQuat::GetNormalized() const
{
    FQuat Result = *this;
    Result.Normalize();
    return Result;
}

bool FQuat::IsNormalized() const
{
    return std::fabs(1.0 - SizeSquared()) < 1e-4;
}

FRotator FQuat::Rotator() const
{
    return FRotator::MakeFromAxes(GetAxisX(), GetAxisY());
}

double FQuat::GetAngle() const
{
    return 2.0 * std::acos(FMath::Clamp(std::fabs(W), 0.0, 1.0));
}

double FQuat::AngularDistance(const FQuat& Q) const
{
    const double Dot = X * Q.X + Y * Q.Y + Z * Q.Z + W * Q.W;
    return 2.0 * std::acos(FMath::Clamp(std::fabs(Dot), 0.0, 1.0));
}

FQuat FQuat::Slerp(const FQuat& A, const FQuat& InB, double Alpha)
{
    double Cos = A.X * InB.X + A.Y * InB.Y + A.Z * InB.Z + A.W * InB.W;
    const FQuat B = Cos < 0.0 ? -InB : InB;
    Cos = std::fabs(Cos);
    double WeightA = 1.0 - Alpha;
    double WeightB = Alpha;
    // Nearly the same rotation: the arc is a line and the sine below would divide by almost zero.
    if (Cos < 0.9999)
    {
        const double Omega = std::acos(Cos);
        const double InvSin = 1.0 / std::sin(Omega);
        WeightA = std::sin((1.0 - Alpha) * Omega) * InvSin;
        WeightB = std::sin(Alpha * Omega) * InvSin;
    }
    return FQuat(WeightA * A.X + WeightB * B.X, WeightA * A.Y + WeightB * B.Y, WeightA * A.Z + WeightB * B.Z,
                 WeightA * A.W + WeightB * B.W)
        .GetNormalized();
}
