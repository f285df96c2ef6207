#include "Platform/Input/InputModifiers.h"
#include "Platform/Input/InputTriggers.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
FInputActionValue Axis3(double X, double Y, double Z)
{
    return FInputActionValue(FVector(X, Y, Z));
}

FVector Apply(UInputModifier& Modifier, const FInputActionValue& Value)
{
    return Modifier.ModifyRaw(Value, 0.016f).GetRaw();
}
} // namespace

TEST(InputModifiers, SwizzleOrdersPutEachAxisWhereTheyName)
{
    struct FCase
    {
        EInputAxisSwizzle Order;
        FVector Expected;
    };
    const FCase Cases[] = {
        {EInputAxisSwizzle::YXZ, {2, 1, 3}},
        {EInputAxisSwizzle::ZYX, {3, 2, 1}},
        {EInputAxisSwizzle::XZY, {1, 3, 2}},
        {EInputAxisSwizzle::YZX, {2, 3, 1}},
        {EInputAxisSwizzle::ZXY, {3, 1, 2}},
    };
    TUniqueObjectPtr<UInputModifierSwizzleAxis> Swizzle = NewObject<UInputModifierSwizzleAxis>(nullptr);
    EXPECT_EQ(Swizzle->Order, EInputAxisSwizzle::YXZ) << "the default turns a key's X into Y";
    for (const FCase& Case : Cases)
    {
        Swizzle->Order = Case.Order;
        EXPECT_EQ(Apply(*Swizzle, Axis3(1, 2, 3)), Case.Expected) << static_cast<int>(Case.Order);
    }
    // A 2D action keeps two axes: what lands in Z is dropped.
    Swizzle->Order = EInputAxisSwizzle::ZYX;
    EXPECT_EQ(Swizzle->ModifyRaw(FInputActionValue(FVector2D(1, 2)), 0.0f).Get<FVector2D>(), FVector2D(0, 2));
}

TEST(InputModifiers, NegateFlipsOnlyTheChosenAxesAndScalarScalesEach)
{
    TUniqueObjectPtr<UInputModifierNegate> Negate = NewObject<UInputModifierNegate>(nullptr);
    EXPECT_EQ(Apply(*Negate, Axis3(1, -2, 3)), FVector(-1, 2, -3));
    Negate->bX = false;
    Negate->bZ = false;
    EXPECT_EQ(Apply(*Negate, Axis3(1, -2, 3)), FVector(1, 2, 3));

    TUniqueObjectPtr<UInputModifierScalar> Scalar = NewObject<UInputModifierScalar>(nullptr);
    EXPECT_EQ(Apply(*Scalar, Axis3(1, -2, 3)), FVector(1, -2, 3));
    Scalar->Scalar = FVector(2, 0.5, -1);
    EXPECT_EQ(Apply(*Scalar, Axis3(1, -2, 3)), FVector(2, -1, -3));
}

TEST(InputModifiers, DeadZoneKindsTreatTheStickCornerDifferently)
{
    struct FCase
    {
        EDeadZoneType Type;
        FVector2D In;
        FVector2D Expected;
        const char* Why;
    };
    // Thresholds 0.2 .. 0.8.
    const FCase Cases[] = {
        {EDeadZoneType::Radial, {0.1, 0.1}, {0, 0}, "length 0.14 is inside"},
        {EDeadZoneType::Radial, {0.3, 0.4}, {0.3 / 0.5 * 0.5, 0.4 / 0.5 * 0.5}, "length 0.5 maps to 0.5, same direction"},
        {EDeadZoneType::Radial, {0.9, 0}, {1, 0}, "above the upper threshold: full"},
        {EDeadZoneType::Axial, {0.5, 0.1}, {0.5, 0}, "each axis on its own: Y is inside"},
        {EDeadZoneType::Axial, {-0.5, -0.9}, {-0.5, -1}, "signs kept"},
        {EDeadZoneType::UnscaledRadial, {0.3, 0}, {0.3, 0}, "past the lower threshold the value is as it is"},
        {EDeadZoneType::UnscaledRadial, {0.9, 0}, {0.8, 0}, "its length clamped to the upper threshold"},
        {EDeadZoneType::UnscaledRadial, {0.1, 0}, {0, 0}, "below the lower threshold nothing"},
    };
    TUniqueObjectPtr<UInputModifierDeadZone> DeadZone = NewObject<UInputModifierDeadZone>(nullptr);
    EXPECT_FLOAT_EQ(DeadZone->LowerThreshold, 0.2f);
    EXPECT_FLOAT_EQ(DeadZone->UpperThreshold, 1.0f);
    EXPECT_EQ(DeadZone->Type, EDeadZoneType::Radial);
    DeadZone->UpperThreshold = 0.8f;
    for (const FCase& Case : Cases)
    {
        DeadZone->Type = Case.Type;
        const FVector2D Out = DeadZone->ModifyRaw(FInputActionValue(Case.In), 0.0f).Get<FVector2D>();
        EXPECT_TRUE(Out.Equals(Case.Expected, 1e-6)) << Case.Why << ": " << Out.X << ", " << Out.Y;
    }
}

TEST(InputTriggers, EachTriggerFollowsItsRuleFrameByFrame)
{
    using S = ETriggerState;
    struct FCase
    {
        const char* Name;
        TUniqueObjectPtr<UInputTrigger> Trigger;
        std::vector<double> Values;
        std::vector<S> Expected;
    };
    TUniqueObjectPtr<UInputTriggerHold> OneShot = NewObject<UInputTriggerHold>(nullptr);
    OneShot->HoldTimeThreshold = 0.2f;
    OneShot->bIsOneShot = true;
    TUniqueObjectPtr<UInputTriggerHold> Repeating = NewObject<UInputTriggerHold>(nullptr);
    Repeating->HoldTimeThreshold = 0.2f;
    std::vector<FCase> Cases;
    Cases.push_back({"down: past half travel", NewObject<UInputTriggerDown>(nullptr), {0.4, 0.6, 1, 0},
                     {S::None, S::Triggered, S::Triggered, S::None}});
    Cases.push_back({"pressed: the first frame only", NewObject<UInputTriggerPressed>(nullptr), {1, 1, 0, 1},
                     {S::Triggered, S::None, S::None, S::Triggered}});
    Cases.push_back({"released: ongoing, then the frame after", NewObject<UInputTriggerReleased>(nullptr), {1, 1, 0, 0},
                     {S::Ongoing, S::Ongoing, S::Triggered, S::None}});
    Cases.push_back({"hold, one shot", std::move(OneShot), {1, 1, 1, 1, 0, 1},
                     {S::Ongoing, S::Triggered, S::None, S::None, S::None, S::Ongoing}});
    Cases.push_back({"hold, every frame once held", std::move(Repeating), {1, 1, 1, 0},
                     {S::Ongoing, S::Triggered, S::Triggered, S::None}});
    for (FCase& Case : Cases)
    {
        std::vector<S> Got;
        for (double Value : Case.Values)
        {
            // Frames of 0.1 s.
            Got.push_back(Case.Trigger->Update(FInputActionValue(Value), 0.1f));
        }
        EXPECT_EQ(Got, Case.Expected) << Case.Name;
    }
}
