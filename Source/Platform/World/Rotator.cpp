#include "Platform/World/Rotator.h"

#include "Platform/Core/MathUtil.h"
#include "Platform/World/Quat.h"

#include <cmath>

FRotator::FRotator(const FQuat& Quat) : FRotator(Quat.Rotator())
{
}

FQuat FRotator::Quaternion() const
{
    return FQuat(*this);
}

FVector FRotator::RotateVector(const FVector& V) const
{
    return Quaternion().RotateVector(V);
}

FVector FRotator::UnrotateVector(const FVector& V) const
{
    return Quaternion().UnrotateVector(V);
}

FVector FRotator::GetRightVector() const
{
    return Quaternion().GetAxisY();
}

FVector FRotator::GetUpVector() const
{
    return Quaternion().GetAxisZ();
}

double FRotator::ClampAxis(double AngleDeg)
{
    double Angle = std::fmod(AngleDeg, 360.0);
    if (Angle < 0.0)
    {
        Angle += 360.0;
    }
    // fmod of a tiny negative angle plus 360 rounds to 360 itself; adding zero turns -0 into 0.
    return Angle >= 360.0 ? 0.0 : Angle + 0.0;
}

double FRotator::NormalizeAxis(double AngleDeg)
{
    const double Angle = ClampAxis(AngleDeg);
    return Angle > 180.0 ? Angle - 360.0 : Angle;
}

void FRotator::Normalize()
{
    Pitch = NormalizeAxis(Pitch);
    Yaw = NormalizeAxis(Yaw);
    Roll = NormalizeAxis(Roll);
}

FRotator FRotator::GetNormalized() const
{
    FRotator Result = *this;
    Result.Normalize();
    return Result;
}

FRotator FRotator::Clamp() const
{
    return {ClampAxis(Pitch), ClampAxis(Yaw), ClampAxis(Roll)};
}

FRotator FRotator::MakeFromAxes(const FVector& Forward, const FVector& Right)
{
    const double PitchRad = std::atan2(Forward.Z, std::sqrt(Forward.X * Forward.X + Forward.Y * Forward.Y));
    const double YawRad = std::atan2(Forward.Y, Forward.X);
    // The right and up axes of (pitch, yaw, 0); the actual right axis is cos(roll) of the first minus
    // sin(roll) of the second.
    const double SP = std::sin(PitchRad);
    const double CP = std::cos(PitchRad);
    const double SY = std::sin(YawRad);
    const double CY = std::cos(YawRad);
    const FVector RightNoRoll(-SY, CY, 0.0);
    const FVector UpNoRoll(-SP * CY, -SP * SY, CP);
    const double RollRad = std::atan2(-Right.Dot(UpNoRoll), Right.Dot(RightNoRoll));
    FRotator Result(FMath::RadiansToDegrees(PitchRad), FMath::RadiansToDegrees(YawRad), FMath::RadiansToDegrees(RollRad));
    // atan2 gives -180 for a negative zero; keep (-180, 180].
    Result.Normalize();
    return Result;
}
