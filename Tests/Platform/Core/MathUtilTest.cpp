/*
 * Pins down the numeric behaviour of the FMath helpers and of FVector, chiefly at inputs where
 * reasonable implementations differ: negative dividends, halves, NaN, infinities and values
 * outside the int32_t range. Tabled cases run through a loop that streams the input into the
 * failure message, so a broken row can be told from its neighbours. The random test seeds the
 * generator itself before it draws, so it does not depend on earlier draws.
 */
#include "Platform/Core/MathUtil.h"
#include "Platform/Core/Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
const double NaN = std::numeric_limits<double>::quiet_NaN();
}

TEST(MathUtil, FModKeepsTheSignOfTheDividend)
{
    struct FCase
    {
        double X, Y, Expected;
    };
    // The quotient is truncated toward zero and the remainder keeps what is left: -370 / 360
    // truncates to -1, and -370 + 360 = -10.
    const FCase Cases[] = {
        {370.0, 360.0, 10.0},
        {-10.0, 360.0, -10.0},  // not wrapped to 350
        {-370.0, 360.0, -10.0},
        {10.0, -360.0, 10.0},   // the divisor's sign does not matter
        {350.0 + 360.0, 360.0, 350.0},
        {0.0, 360.0, 0.0},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_DOUBLE_EQ(FMath::FMod(Case.X, Case.Y), Case.Expected) << Case.X << " mod " << Case.Y;
    }
    // NaN compares unequal to itself, so the zero-divisor result has to be tested with isnan.
    EXPECT_TRUE(std::isnan(FMath::FMod(1.0, 0.0)));
    // The angle wrap the game writes: FMod(A + 360, 360) lands in [0, 360) for A in [-360, 360).
    EXPECT_DOUBLE_EQ(FMath::FMod(-90.0 + 360.0, 360.0), 270.0);
}

TEST(MathUtil, RoundingRulesDifferOnlyAtHalves)
{
    struct FCase
    {
        double X;
        int32_t HalfUp;
        double FromZero;
        double ToEven;
    };
    // At -2.5 the rules part ways: half up moves toward positive infinity to -2, half from zero
    // gives -3, and half to even gives -2. The value just below 0.5 catches a floor(X + 0.5)
    // shortcut, because that sum rounds to 1.0 in double and would give 1.
    const FCase Cases[] = {
        {2.5, 3, 3.0, 2.0},
        {3.5, 4, 4.0, 4.0},
        {-2.5, -2, -3.0, -2.0},
        {-0.5, 0, -1.0, -0.0},
        {0.49999999999999994, 0, 0.0, 0.0}, // the largest double below 0.5
        {234.6, 235, 235.0, 235.0},
        {-1.4, -1, -1.0, -1.0},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(FMath::RoundToInt(Case.X), Case.HalfUp) << Case.X;
        EXPECT_EQ(FMath::RoundHalfFromZero(Case.X), Case.FromZero) << Case.X;
        // Zero and negative zero compare equal here, so the -0.0 row does not check the sign of
        // the result.
        EXPECT_EQ(FMath::RoundHalfToEven(Case.X), Case.ToEven) << Case.X;
    }
}

TEST(MathUtil, IntConversionsSaturateAndMapNaNToZero)
{
    EXPECT_EQ(FMath::FloorToInt(-0.5), -1);
    EXPECT_EQ(FMath::CeilToInt(-0.5), 0);
    EXPECT_EQ(FMath::TruncToInt(-1.9), -1);
    // Converting an out-of-range double to int32_t with a bare cast is undefined in C++, so the
    // limits must be applied before the cast.
    EXPECT_EQ(FMath::FloorToInt(1e300), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(FMath::CeilToInt(-1e300), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(FMath::RoundToInt(std::numeric_limits<double>::infinity()), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(FMath::RoundToInt(NaN), 0);
    EXPECT_EQ(FMath::FloorToInt(NaN), 0);
}

TEST(MathUtil, ClampGivesTheLowerBoundForNaN)
{
    EXPECT_EQ(FMath::Clamp(NaN, 0.0, 1.0), 0.0);
    // A lower bound other than zero shows that NaN maps to the bound itself and not to a fixed 0.
    EXPECT_EQ(FMath::Clamp(NaN, -10.0, 90.0), -10.0);
    EXPECT_EQ(FMath::Clamp(1.5, 0.0, 1.0), 1.0);
    EXPECT_EQ(FMath::Clamp(-0.5, 0.0, 1.0), 0.0);
    EXPECT_EQ(FMath::Clamp(0.25, 0.0, 1.0), 0.25);
    EXPECT_EQ(FMath::Clamp(std::numeric_limits<double>::infinity(), 75.0, 90.0), 90.0);
    EXPECT_EQ(FMath::Clamp(7, 0, 3), 3);
}

TEST(MathUtil, SmallHelpers)
{
    EXPECT_DOUBLE_EQ(FMath::Lerp(10.0, 20.0, 0.25), 12.5);
    // These two lines bracket the default tolerance: a gap of 1e-9 is within it, one of 1e-3 is
    // not.
    EXPECT_TRUE(FMath::IsNearlyEqual(1.0, 1.0 + 1e-9));
    EXPECT_FALSE(FMath::IsNearlyEqual(1.0, 1.001));
    EXPECT_TRUE(FMath::IsNearlyEqual(1.0, 1.001, 0.01));
    EXPECT_FALSE(FMath::IsNearlyEqual(NaN, NaN));
    EXPECT_DOUBLE_EQ(FMath::DegreesToRadians(180.0), FMath::Pi);
    EXPECT_DOUBLE_EQ(FMath::RadiansToDegrees(FMath::Pi / 2.0), 90.0);
    EXPECT_EQ(FMath::Max(3, 4), 4);
    EXPECT_EQ(FMath::Min(3.0, -4.0), -4.0);
    EXPECT_EQ(FMath::Square(-3.0), 9.0);
}

TEST(MathUtil, FreshSeedsRepeatAfterReseedingAndStayInRange)
{
    // The seed is set through a static call, so the state is shared by all users of Rand;
    // reseeding discards whatever position earlier draws left.
    FMath::SRand(2024);
    int32_t First[16];
    for (int32_t& Value : First)
    {
        Value = FMath::Rand();
        EXPECT_GE(Value, 0);
        EXPECT_LE(Value, 32767);
    }
    FMath::SRand(2024);
    for (int32_t Value : First)
    {
        EXPECT_EQ(FMath::Rand(), Value);
    }
    // The sequence moves: sixteen equal draws would mean a stuck generator.
    bool bAnyDifferent = false;
    for (int32_t Value : First)
    {
        bAnyDifferent = bAnyDifferent || Value != First[0];
    }
    EXPECT_TRUE(bAnyDifferent);
}

TEST(Vector, ArithmeticAndProducts)
{
    const FVector A(1.0, 2.0, 3.0);
    const FVector B(-4.0, 0.5, 2.0);
    EXPECT_EQ(A + B, FVector(-3.0, 2.5, 5.0));
    EXPECT_EQ(A - B, FVector(5.0, 1.5, 1.0));
    EXPECT_EQ(A * 2.0, FVector(2.0, 4.0, 6.0));
    EXPECT_EQ(2.0 * A, A * 2.0);
    EXPECT_EQ(A / 2.0, FVector(0.5, 1.0, 1.5));
    EXPECT_EQ(-A, FVector(-1.0, -2.0, -3.0));
    // 1 * -4 + 2 * 0.5 + 3 * 2 = 3.
    EXPECT_DOUBLE_EQ(A.Dot(B), 3.0);
    EXPECT_DOUBLE_EQ(FVector::DotProduct(A, B), 3.0);
    // Right-handed: X x Y = Z.
    EXPECT_EQ(FVector(1, 0, 0).Cross(FVector(0, 1, 0)), FVector(0, 0, 1));
    // By components: 2 * 2 - 3 * 0.5 = 2.5, 3 * -4 - 1 * 2 = -14, 1 * 0.5 - 2 * -4 = 8.5.
    EXPECT_EQ(FVector::CrossProduct(A, B), FVector(2.5, -14.0, 8.5));
    EXPECT_DOUBLE_EQ(FVector(3.0, 4.0, 12.0).Size(), 13.0);
    EXPECT_DOUBLE_EQ(FVector(3.0, 4.0, 12.0).SizeSquared(), 169.0);
}

TEST(Vector, SafeNormalOfATinyVectorIsZero)
{
    EXPECT_EQ(FVector::ZeroVector.GetSafeNormal(), FVector::ZeroVector);
    EXPECT_EQ(FVector(1e-5, 0.0, 0.0).GetSafeNormal(), FVector::ZeroVector);
    // A NaN length must not reach the division, or the NaN would spread to the other components.
    EXPECT_EQ(FVector(NaN, 0.0, 0.0).GetSafeNormal(), FVector::ZeroVector);
    const FVector N = FVector(0.0, 3.0, 4.0).GetSafeNormal();
    EXPECT_TRUE(N.Equals(FVector(0.0, 0.6, 0.8), 1e-15));
    EXPECT_DOUBLE_EQ(N.Size(), 1.0);
}
