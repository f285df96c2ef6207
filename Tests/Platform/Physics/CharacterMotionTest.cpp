// An upright capsule walking and falling in Mars gravity against floors, walls, ramps and ledges.

#include "Platform/Physics/CharacterMotion.h"
#include "Platform/Physics/CollisionProfile.h"
#include "Platform/Physics/CollisionScene.h"

#include "Platform/World/Rotator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// In centimetres per second squared, negative because Z points up.
constexpr double MarsGravityZ = -371.0;
constexpr double Dt = 1.0 / 60.0;
constexpr double DegToRad = 3.14159265358979323846 / 180.0;

class CapsuleOnAFloor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Floor top at z = 0.
        AddBlock({0, 0, -50}, {5000, 5000, 50});
        Body.Scene = &Scene;
        Body.Radius = 34;
        Body.HalfHeight = 88;
        Body.Responses = UCollisionProfile::FindProfile("Pawn")->ResponseToChannels;
        Settings.GravityZ = MarsGravityZ;
        Settings.MaxWalkSpeed = 91.36;
        Settings.MaxStepHeight = 25;
        // A surface counts as floor by the Z of its normal: cos 40° is about 0.766, so a 12° ramp
        // (0.978) can be walked on and a vertical wall (0) cannot.
        Settings.WalkableFloorZ = std::cos(40.0 * DegToRad);
    }

    // HalfExtent is measured from the centre, so a block centred at z = 50 with a half height of
    // 50 stands on the floor with its top at 100. The fields not set here keep their defaults, and
    // the tests rely on those defaults to block the capsule.
    void AddBlock(const FVector& Centre, const FVector& HalfExtent, const FRotator& Rotation = FRotator::ZeroRotator)
    {
        FCollisionBody Block;
        Block.Shape = FCollisionBodyShape::MakeBox(HalfExtent);
        Block.Location = Centre;
        Block.Rotation = FQuat(Rotation);
        Scene.AddBody(Block);
    }

    void Run(double Seconds, const FVector& Input)
    {
        // Rounding keeps a quotient that lands just under a whole number from losing a step: 0.5 s
        // gives 30 steps.
        for (int32_t Step = 0; Step < static_cast<int32_t>(std::lround(Seconds / Dt)); ++Step)
        {
            VlCharacterMotion::Step(State, Body, Settings, Input, Dt);
        }
    }

    // Location is the centre of the capsule, so its feet are one half height below.
    double FeetZ() const { return State.Location.Z - Body.HalfHeight; }

    FCollisionScene Scene;
    FCharacterMotionBody Body;
    FCharacterMotionSettings Settings;
    FCharacterMotionState State;
};
} // namespace

TEST_F(CapsuleOnAFloor, DroppedFromFourMetresFallsAtMarsGravityAndLandsStanding)
{
    State.Location = {0, 0, 400 + Body.HalfHeight};
    State.Mode = MOVE_Falling;
    Run(0.5, FVector::ZeroVector);
    // Thirty steps add 371 / 60, about 6.18 cm/s each, which makes 185.5. The tolerance is smaller
    // than one step's gain, so a missing or extra step fails.
    EXPECT_NEAR(State.Velocity.Z, -185.5, 1.0);
    EXPECT_EQ(State.Mode, MOVE_Falling);

    // The lowest point is tracked over every step because a brief dip on landing would not show in
    // the final position.
    double LowestFeetZ = FeetZ();
    for (int32_t Step = 0; Step < 5 * 60; ++Step)
    {
        VlCharacterMotion::Step(State, Body, Settings, FVector::ZeroVector, Dt);
        LowestFeetZ = std::min(LowestFeetZ, FeetZ());
    }
    EXPECT_EQ(State.Mode, MOVE_Walking);
    EXPECT_GT(LowestFeetZ, -3.0) << "never sinks into the floor";
    EXPECT_NEAR(FeetZ(), 0.0, 1.0);
    EXPECT_EQ(State.Velocity.Z, 0.0);
}

TEST_F(CapsuleOnAFloor, WalkingReachesItsWalkSpeedAndStopsWhenTheInputEnds)
{
    State.Location = {0, 0, Body.HalfHeight + 0.1};
    double TopSpeed = 0.0;
    for (int32_t Step = 0; Step < 12 * 60; ++Step)
    {
        VlCharacterMotion::Step(State, Body, Settings, {0, -1, 0}, Dt);
        // The peak of the horizontal speed is kept, so the check below catches an overshoot as
        // well as a walker that never gets up to speed.
        TopSpeed = std::max(TopSpeed, std::hypot(State.Velocity.X, State.Velocity.Y));
    }
    EXPECT_NEAR(TopSpeed, 91.36, 5.0);
    // Twelve seconds at full speed would cover about 1096 cm, which leaves roughly one second's
    // worth of distance for speeding up.
    EXPECT_LT(State.Location.Y, -1000.0) << "north is -Y";
    EXPECT_NEAR(State.Location.X, 0.0, 1e-6);
    EXPECT_NEAR(FeetZ(), 0.0, 1.0);
    Run(1.0, FVector::ZeroVector);
    EXPECT_EQ(State.Velocity.Size(), 0.0);
}

TEST_F(CapsuleOnAFloor, WalkingIntoAWallStopsAtItsFaceAndSlidesAlongIt)
{
    // Face at x = 590, 3 m high.
    AddBlock({640, 0, 150}, {50, 300, 150});
    State.Location = {300, 0, Body.HalfHeight + 0.1};
    double MostX = State.Location.X;
    for (int32_t Step = 0; Step < 8 * 60; ++Step)
    {
        VlCharacterMotion::Step(State, Body, Settings, {1, 0, 0}, Dt);
        MostX = std::max(MostX, State.Location.X);
    }
    // The furthest X is tested, not the last one, so a capsule that entered the wall and was
    // pushed back out would still fail.
    EXPECT_LE(MostX + Body.Radius, 591.0);
    EXPECT_GT(MostX + Body.Radius, 589.0) << "reaches the wall";
    EXPECT_EQ(State.Mode, MOVE_Walking);

    // Pressing into the wall at an angle slides along it.
    const double StartY = State.Location.Y;
    Run(2.0, FVector(1, 1, 0).GetSafeNormal());
    // The Y share of the walk speed is 91.36 * 0.707, about 129 cm in two seconds. Asking for 60
    // allows some loss but not a capsule that sticks to the wall.
    EXPECT_GT(State.Location.Y - StartY, 60.0);
    EXPECT_LE(State.Location.X + Body.Radius, 591.0);
}

TEST_F(CapsuleOnAFloor, StepsUpLedgesNoHigherThanItsStepHeightAndWalksUpRamps)
{
    struct FCase
    {
        const char* Why;
        double LedgeHeight;
        bool bClimbs;
    };
    const FCase Cases[] = {
        {"a 20 cm ledge is a step", 20, true},
        {"a 40 cm ledge is a wall", 40, false},
    };
    for (const FCase& Case : Cases)
    {
        FCollisionScene LedgeScene;
        FCollisionBody Ground;
        Ground.Shape = FCollisionBodyShape::MakeBox({5000, 5000, 50});
        Ground.Location = {0, 0, -50};
        LedgeScene.AddBody(Ground);
        FCollisionBody Ledge;
        Ledge.Shape = FCollisionBodyShape::MakeBox({500, 500, Case.LedgeHeight / 2});
        Ledge.Location = {700, 0, Case.LedgeHeight / 2};
        LedgeScene.AddBody(Ledge);
        FCharacterMotionBody LedgeBody = Body;
        // The copied body must point at this case's scene, otherwise the walker would move through
        // the fixture's scene, which has no ledge.
        LedgeBody.Scene = &LedgeScene;
        FCharacterMotionState Walker;
        Walker.Location = {0, 0, Body.HalfHeight + 0.1};
        for (int32_t Step = 0; Step < 6 * 60; ++Step)
        {
            VlCharacterMotion::Step(Walker, LedgeBody, Settings, {1, 0, 0}, Dt);
        }
        // The ledge begins at x = 200, so standing on it takes both a position past 300 and feet
        // at its height. A walker stopped by the 40 cm ledge fails both.
        const bool bOnTop = Walker.Location.X > 300 && std::fabs(Walker.Location.Z - Body.HalfHeight - Case.LedgeHeight) < 1.0;
        EXPECT_EQ(bOnTop, Case.bClimbs) << Case.Why << " x " << Walker.Location.X << " z " << Walker.Location.Z;
        EXPECT_EQ(Walker.Mode, MOVE_Walking) << Case.Why;
    }

    // A 12° ramp: the capsule walks up it, keeping to its surface.
    AddBlock({1800, 0, 0}, {400, 300, 50}, FRotator(12, 0, 0));
    State.Location = {900, 0, Body.HalfHeight + 0.1};
    Run(12.0, {1, 0, 0});
    EXPECT_GT(State.Location.X, 1900.0);
    // This is a lower bound against sinking in: at X = 1900 it asks for about 64 cm, while the
    // ramp's surface there is at about 72.4.
    EXPECT_GT(FeetZ(), 50.0 + (State.Location.X - 1800.0 - 20.0) * std::tan(12.0 * DegToRad) - 3.0);
    EXPECT_EQ(State.Mode, MOVE_Walking);
}

TEST_F(CapsuleOnAFloor, WalkingOffAnEdgeFallsAndASpawnInsideABlockIsMovedOut)
{
    // A table 100 cm high under the capsule, ending at x = 100.
    AddBlock({0, 0, 50}, {100, 100, 50});
    State.Location = {0, 0, 100 + Body.HalfHeight + 0.1};
    Run(0.2, FVector::ZeroVector);
    EXPECT_EQ(State.Mode, MOVE_Walking);
    bool bFell = false;
    for (int32_t Step = 0; Step < 5 * 60; ++Step)
    {
        VlCharacterMotion::Step(State, Body, Settings, {1, 0, 0}, Dt);
        // The fall is over well before the loop ends, so it has to be remembered when it happens.
        bFell = bFell || State.Mode == MOVE_Falling;
    }
    EXPECT_TRUE(bFell);
    EXPECT_EQ(State.Mode, MOVE_Walking);
    EXPECT_NEAR(FeetZ(), 0.0, 1.0);

    FVector Free;
    ASSERT_TRUE(VlCharacterMotion::FindFreeLocation(Body, {0, 0, 60}, Free)) << "half sunk into the table";
    EXPECT_FALSE(Scene.Overlap(nullptr, Free, FQuat::Identity, Body.Shape(),
                               FCollisionQueryFilter::ByChannel(ECC_Pawn), {}));
    // Feet near 100 mean the capsule was lifted onto the table; a way out to the side would have
    // left them near the floor.
    EXPECT_GE(Free.Z - Body.HalfHeight, 99.0);
}
