#include "Platform/Core/MathUtil.h"
#include "Platform/World/Quat.h"
#include "Platform/World/RotationMatrix.h"
#include "Platform/World/Rotator.h"
#include "Platform/World/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double Tolerance = 1e-9;

void ExpectNear(const FVector& Actual, const FVector& Expected, double Epsilon = 1e-9)
{
    EXPECT_TRUE(Actual.Equals(Expected, Epsilon)) << "got (" << Actual.X << ", " << Actual.Y << ", " << Actual.Z
                                                  << ") want (" << Expected.X << ", " << Expected.Y << ", " << Expected.Z << ")";
}
} // namespace

TEST(RotationMath, RotatorTurnsTheAxesAsTheWorldConventionSays)
{
    struct FCase
    {
        FRotator Rotation;
        FVector Input;
        FVector Expected;
        const char* Why;
    };
    const FCase Cases[] = {
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}, "yaw turns forward toward +Y"},
        {{90, 0, 0}, {1, 0, 0}, {0, 0, 1}, "pitch up raises the nose"},
        {{90, 0, 0}, {0, 0, 1}, {-1, 0, 0}, "pitch up tips the top backwards"},
        {{0, 0, 90}, {0, 1, 0}, {0, 0, -1}, "roll right lowers the right side"},
        {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, "roll right leans the top to the right"},
        {{0, 90, 90}, {0, 1, 0}, {0, 0, -1}, "roll applies before yaw: the right side still drops"},
        {{45, 90, 0}, {1, 0, 0}, {0, std::sqrt(0.5), std::sqrt(0.5)}, "pitch then yaw"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Why);
        ExpectNear(FQuat(Case.Rotation).RotateVector(Case.Input), Case.Expected);
        ExpectNear(Case.Rotation.RotateVector(Case.Input), Case.Expected);
        ExpectNear(FQuat(Case.Rotation).UnrotateVector(Case.Expected), Case.Input);
    }
    ExpectNear(FRotator(30, 40, 50).GetForwardVector(), FRotator(30, 40, 50).Vector());
}

TEST(RotationMath, RotatorSurvivesTheTripThroughAQuaternion)
{
    const FRotator Rotators[] = {
        {0, 0, 0}, {10, 20, 30}, {-45, 170, -120}, {89, -179, 5}, {-89.5, 0.5, 179}, {0, 180, 0}, {30, -90, 90},
    };
    for (const FRotator& Rotator : Rotators)
    {
        SCOPED_TRACE(testing::Message() << Rotator.Pitch << ", " << Rotator.Yaw << ", " << Rotator.Roll);
        EXPECT_TRUE(FQuat(Rotator).Rotator().Equals(Rotator, 1e-7));
    }
    // Straight up, yaw and roll turn about the same axis: the orientation survives, not the angles.
    const FRotator Up(90, 30, 10);
    EXPECT_TRUE(FQuat(FQuat(Up).Rotator()).Equals(FQuat(Up), 1e-7));
    // Past the vertical the same orientation comes back with pitch inside [-90, 90].
    EXPECT_TRUE(FQuat(FQuat(FRotator(120, 0, 0)).Rotator()).Equals(FQuat(FRotator(120, 0, 0)), 1e-9));
}

TEST(RotationMath, QuaternionProductRotatesByTheRightOperandFirst)
{
    const FQuat Yaw(FRotator(0, 90, 0));
    const FQuat Pitch(FRotator(90, 0, 0));
    // Pitch first: forward goes up and stays up under the yaw.
    ExpectNear((Yaw * Pitch).RotateVector(FVector(1, 0, 0)), FVector(0, 0, 1));
    // Yaw first: forward goes to +Y, which the pitch about Y leaves alone.
    ExpectNear((Pitch * Yaw).RotateVector(FVector(1, 0, 0)), FVector(0, 1, 0));
    EXPECT_TRUE((Yaw * Yaw.Inverse()).Equals(FQuat::Identity));
    EXPECT_NEAR(FQuat(FVector(0, 0, 5), FMath::Pi / 2).GetAngle(), FMath::Pi / 2, Tolerance);
    EXPECT_TRUE(FQuat(FVector::ZeroVector, 1.0).Equals(FQuat::Identity));
}

TEST(RotationMath, SlerpFollowsTheShorterArc)
{
    const FQuat From(FRotator(0, 0, 0));
    const FQuat To(FRotator(0, 90, 0));
    EXPECT_TRUE(FQuat::Slerp(From, To, 0.5).Equals(FQuat(FRotator(0, 45, 0)), 1e-9));
    EXPECT_TRUE(FQuat::Slerp(From, To, 0.0).Equals(From, 1e-9));
    EXPECT_TRUE(FQuat::Slerp(From, To, 1.0).Equals(To, 1e-9));
    // The negated quaternion is the same rotation: the path must not go the long way round.
    EXPECT_TRUE(FQuat::Slerp(From, -To, 0.5).Equals(FQuat(FRotator(0, 45, 0)), 1e-9));
    // Nearly equal rotations do not divide by a vanishing sine.
    const FQuat Near(FRotator(0, 1e-6, 0));
    const FQuat Mid = FQuat::Slerp(From, Near, 0.5);
    EXPECT_TRUE(Mid.IsNormalized());
    EXPECT_TRUE(std::isfinite(Mid.W));
}

TEST(RotationMath, NormalisingWrapsEachAngleIntoAHalfOpenTurn)
{
    struct FCase
    {
        double Angle;
        double Normalized;
        double Clamped;
    };
    const FCase Cases[] = {
        {0, 0, 0}, {180, 180, 180}, {-180, 180, 180}, {190, -170, 190}, {-190, 170, 170},
        {360, 0, 0}, {720 + 45, 45, 45}, {-1, -1, 359}, {-1e-15, -1e-15, 0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Angle);
        EXPECT_NEAR(FRotator::NormalizeAxis(Case.Angle), Case.Normalized, 1e-12);
        EXPECT_NEAR(FRotator::ClampAxis(Case.Angle), Case.Clamped, 1e-12);
        EXPECT_LT(FRotator::ClampAxis(Case.Angle), 360.0);
    }
    EXPECT_EQ(FRotator(370, -200, 540).GetNormalized(), FRotator(10, 160, 180));
    EXPECT_TRUE(FRotator(0, 360, 0).Equals(FRotator::ZeroRotator));
}

TEST(RotationMath, RotatorFromDirectionsKeepsXExactly)
{
    // From one direction: roll stays zero.
    EXPECT_TRUE(FRotationMatrix::MakeFromX(FVector(0, -5, 0)).Rotator().Equals(FRotator(0, -90, 0), 1e-9));
    EXPECT_TRUE(FRotationMatrix::MakeFromX(FVector(1, 0, 1)).Rotator().Equals(FRotator(45, 0, 0), 1e-9));
    EXPECT_TRUE(FRotationMatrix::MakeFromX(FVector(0, 0, 3)).Rotator().Equals(FRotator(90, 0, 0), 1e-9));
    EXPECT_TRUE(FRotationMatrix::MakeFromX(FVector(0, 0, -3)).Rotator().Equals(FRotator(-90, 0, 0), 1e-9));
    EXPECT_EQ(FRotationMatrix::MakeFromX(FVector::ZeroVector).Rotator(), FRotator::ZeroRotator);

    // From two: the second axis is made orthogonal, the first is kept.
    const FVector X(1, 1, 0);
    const FRotationMatrix FromXY = FRotationMatrix::MakeFromXY(X, FVector(0, 1, 0.3));
    ExpectNear(FromXY.AxisX, X.GetSafeNormal());
    EXPECT_NEAR(FromXY.AxisX.Dot(FromXY.AxisY), 0.0, Tolerance);
    EXPECT_NEAR(FromXY.AxisY.Dot(FromXY.AxisZ), 0.0, Tolerance);
    ExpectNear(FromXY.AxisX.Cross(FromXY.AxisY), FromXY.AxisZ);
    // A Y tilted down makes a rolled frame whose right axis dips.
    const FRotator Rolled = FRotationMatrix::MakeFromXY(FVector(1, 0, 0), FVector(0, 1, -1)).Rotator();
    EXPECT_TRUE(Rolled.Equals(FRotator(0, 0, 45), 1e-9));
    const FRotator UpsideDown = FRotationMatrix::MakeFromXZ(FVector(1, 0, 0), FVector(0, 0, -1)).Rotator();
    EXPECT_TRUE(FQuat(UpsideDown).Equals(FQuat(FRotator(0, 0, 180)), 1e-9));
    // Parallel axes fall back to the one-direction rule.
    EXPECT_TRUE(FRotationMatrix::MakeFromXY(FVector(2, 0, 0), FVector(1, 0, 0)).Rotator().Equals(FRotator::ZeroRotator));

    const FRotationMatrix Matrix(FRotator(20, 30, 40));
    EXPECT_TRUE(Matrix.ToQuat().Equals(FQuat(FRotator(20, 30, 40)), 1e-9));
}

TEST(RotationMath, TransformCompositionNestsFramesChildFirst)
{
    // A part 100 cm ahead of a body that stands at (0, 0, 50) turned 90 degrees and doubled in size.
    const FTransform Body(FRotator(0, 90, 0), FVector(0, 0, 50), FVector(2, 2, 2));
    const FTransform Part(FRotator(0, 0, 0), FVector(100, 0, 0));
    const FTransform World = Part * Body;
    ExpectNear(World.GetLocation(), FVector(0, 200, 50));
    ExpectNear(World.GetForwardVector(), FVector(0, 1, 0));
    ExpectNear(World.GetScale3D(), FVector(2, 2, 2));
    ExpectNear(World.TransformPosition(FVector(10, 0, 0)), FVector(0, 220, 50));
    ExpectNear(World.TransformVector(FVector(10, 0, 0)), FVector(0, 20, 0));
    ExpectNear(World.TransformVectorNoScale(FVector(10, 0, 0)), FVector(0, 10, 0));

    // Inverse and the relative transform undo it.
    ExpectNear(World.InverseTransformPosition(FVector(0, 220, 50)), FVector(10, 0, 0));
    ExpectNear(World.InverseTransformVector(FVector(0, 20, 0)), FVector(10, 0, 0));
    EXPECT_TRUE((World * World.Inverse()).Equals(FTransform::Identity, 1e-9));
    EXPECT_TRUE(World.GetRelativeTransform(Body).Equals(Part, 1e-9));
    const FVector Point(3, -7, 11);
    ExpectNear(World.Inverse().TransformPosition(World.TransformPosition(Point)), Point);

    // A zero scale inverts to zero instead of infinities.
    const FTransform Flat(FRotator::ZeroRotator, FVector(1, 2, 3), FVector(1, 0, 1));
    EXPECT_TRUE(std::isfinite(Flat.Inverse().GetScale3D().Y));
    EXPECT_TRUE(std::isfinite(Flat.InverseTransformPosition(FVector(5, 5, 5)).Y));
}
