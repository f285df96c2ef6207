// Bodies moving in a world: a rover-like box that fits itself to the ground from four corner probes
// and drives with swept moves, a walking capsule character in Mars gravity with a camera probe, and
// a spring-arm camera against a wall.

#include "Platform/Physics/Character.h"
#include "Platform/Physics/CharacterMovementComponent.h"
#include "Platform/Physics/CollisionProfile.h"
#include "Platform/Physics/HitResult.h"
#include "Platform/Physics/ShapeComponent.h"
#include "Platform/Physics/SpringArmComponent.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/RotationMatrix.h"
#include "Platform/World/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr double DegToRad = 3.14159265358979323846 / 180.0;

// A block of level geometry: a static box that blocks everything.
class ATestBlock : public AActor
{
    VL_OBJECT_BODY(ATestBlock, AActor)
public:
    ATestBlock()
    {
        Box = CreateDefaultSubobject<UBoxComponent>("Caja");
        SetRootComponent(Box);
        Box->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
    }
    UBoxComponent* Box = nullptr;
};

// The rover's body and its ground fit, reduced to what collision decides: corner probes against
// world-static ground, the fitted pose, and a swept move that may be blocked.
class ATestRover : public APawn
{
    VL_OBJECT_BODY(ATestRover, APawn)
public:
    static constexpr double BodyAboveGroundCm = 82.0;

    ATestRover()
    {
        Body = CreateDefaultSubobject<UBoxComponent>("Colision");
        SetRootComponent(Body);
        Body->SetBoxExtent({120, 120, 40});
        Body->SetCollisionProfileName(UCollisionProfile::Pawn_ProfileName);
    }

    // Ground under the four corners at a place and yaw; false when no probe hit.
    bool FitGround(const FVector& At, double YawDeg, FVector& OutLocation, FRotator& OutRotation, double OutGroundZ[4]) const
    {
        static const FVector Corners[4] = {{92, -103, 0}, {92, 103, 0}, {-92, -103, 0}, {-92, 103, 0}};
        const FQuat Yaw(FRotator(0, YawDeg, 0));
        const double BodyZ = GetActorLocation().Z;
        FCollisionQueryParams Params(FName("VlRevuSuelo"), false, this);
        FVector P[4];
        bool bAny = false;
        for (int32_t Index = 0; Index < 4; ++Index)
        {
            const FVector Probe = At + Yaw.RotateVector(Corners[Index]);
            FHitResult Hit;
            const bool bHit = GetWorld()->LineTraceSingleByObjectType(Hit, {Probe.X, Probe.Y, BodyZ + 250}, {Probe.X, Probe.Y, BodyZ - 800},
                                                                      FCollisionObjectQueryParams(ECC_WorldStatic), Params);
            OutGroundZ[Index] = bHit ? Hit.ImpactPoint.Z : At.Z - BodyAboveGroundCm;
            bAny = bAny || bHit;
            P[Index] = {Probe.X, Probe.Y, OutGroundZ[Index]};
        }
        const FVector Forward = (P[0] + P[1]) * 0.5 - (P[2] + P[3]) * 0.5;
        const FVector Right = (P[1] + P[3]) * 0.5 - (P[0] + P[2]) * 0.5;
        OutRotation = FRotationMatrix::MakeFromXY(Forward, Right).Rotator();
        OutRotation.Yaw = YawDeg;
        const FVector Up = FQuat(OutRotation).GetUpVector();
        const FVector Centre = (P[0] + P[1] + P[2] + P[3]) * 0.25;
        OutLocation = {At.X, At.Y, Centre.Z + Up.Z * BodyAboveGroundCm};
        return bAny;
    }

    void SnapToGround()
    {
        SetActorLocation(GetActorLocation() + FVector(0, 0, 150));
        FVector Location;
        FRotator Rotation;
        double Ground[4];
        if (FitGround(GetActorLocation(), GetActorRotation().Yaw, Location, Rotation, Ground))
        {
            SetActorLocationAndRotation(Location, Rotation);
        }
    }

    // One drive step straight along the body's yaw at SpeedCm (negative backs up); true when blocked.
    bool StepDrive(double SpeedCm, double Dt)
    {
        const double Yaw = GetActorRotation().Yaw;
        const FVector Desired = GetActorLocation() + FRotator(0, Yaw, 0).Vector() * (SpeedCm * Dt);
        FVector Fitted;
        FRotator Rotation;
        FitGround(Desired, Yaw, Fitted, Rotation, LastGroundZ);
        FHitResult Hit;
        SetActorLocationAndRotation({Desired.X, Desired.Y, Fitted.Z}, Rotation, true, &Hit);
        return Hit.bBlockingHit && !Hit.bStartPenetrating;
    }

    double TiltDeg() const
    {
        return std::acos(std::clamp(GetActorQuat().GetUpVector().Z, -1.0, 1.0)) / DegToRad;
    }

    // Resting: no corner support more than 6 cm below the ground under it, and the root at least
    // 40 cm above the ground directly below.
    bool IsResting() const
    {
        static const FVector Corners[4] = {{92, -103, -82}, {92, 103, -82}, {-92, -103, -82}, {-92, 103, -82}};
        for (int32_t Index = 0; Index < 4; ++Index)
        {
            const FVector Support = GetActorTransform().TransformPosition(Corners[Index]);
            if (Support.Z < LastGroundZ[Index] - 6.0)
            {
                return false;
            }
        }
        FHitResult Hit;
        const FVector Root = GetActorLocation();
        FCollisionQueryParams Params(FName("Prueba"), false, this);
        return GetWorld()->LineTraceSingleByChannel(Hit, Root, Root - FVector(0, 0, 1000), ECC_Visibility, Params) &&
               Root.Z - Hit.ImpactPoint.Z >= 40.0;
    }

    UBoxComponent* Body = nullptr;
    double LastGroundZ[4] = {0, 0, 0, 0};
};

class WorldWithFloor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        World = UWorld::CreateWorld(nullptr, "/Game/Maps/L_Prueba");
        // Floor top at z = 0.
        AddBlock({0, 0, -50}, {8000, 8000, 50});
        World->BeginPlay();
    }
    void TearDown() override { World->EndWorld(EEndPlayReason::Quit); }

    ATestBlock* AddBlock(const FVector& Centre, const FVector& HalfExtent, const FRotator& Rotation = FRotator::ZeroRotator)
    {
        ATestBlock* Block = World->SpawnActor<ATestBlock>(FTransform(Centre, Rotation));
        Block->Box->SetBoxExtent(HalfExtent);
        return Block;
    }

    TUniqueObjectPtr<UWorld> World;
};
} // namespace

TEST_F(WorldWithFloor, RoverBoxSnapsToTheFloorAndRestsAtItsBodyHeight)
{
    ATestRover* Rover = World->SpawnActor<ATestRover>(FTransform(FVector(0, 0, 200)));
    Rover->SnapToGround();
    EXPECT_NEAR(Rover->GetActorLocation().Z, 82.0, 3.0);
    EXPECT_NEAR(Rover->TiltDeg(), 0.0, 0.01);

    // Straight ahead on the flat: advances, stays level and resting at every step.
    for (int32_t Step = 0; Step < 5 * 30; ++Step)
    {
        EXPECT_FALSE(Rover->StepDrive(80.0, 1.0 / 30.0));
        ASSERT_TRUE(Rover->IsResting()) << Step;
    }
    EXPECT_NEAR(Rover->GetActorLocation().X, 400.0, 1.0);
    EXPECT_NEAR(Rover->GetActorLocation().Y, 0.0, 1e-6);
}

TEST_F(WorldWithFloor, RoverBoxClimbsATwelveDegreeRampResting)
{
    AddBlock({1800, 0, 0}, {400, 300, 50}, FRotator(12, 0, 0));
    ATestRover* Rover = World->SpawnActor<ATestRover>(FTransform(FVector(900, 0, 120)));
    Rover->SnapToGround();
    double MostTilt = 0.0;
    for (int32_t Step = 0; Step < 15 * 30; ++Step)
    {
        Rover->StepDrive(80.0, 1.0 / 30.0);
        MostTilt = std::max(MostTilt, Rover->TiltDeg());
        ASSERT_TRUE(Rover->IsResting()) << Step << " at x " << Rover->GetActorLocation().X;
    }
    EXPECT_GT(MostTilt, 6.0);
    EXPECT_LT(MostTilt, 20.0);
    EXPECT_GT(Rover->GetActorLocation().X, 1800.0);
}

TEST_F(WorldWithFloor, RoverBoxBackingIntoAWallIsBlockedAndNeverPassesIt)
{
    // Face at x = -750, 1 m thick, 6 m wide, 3 m high.
    AddBlock({-800, 0, 150}, {50, 300, 150});
    ATestRover* Rover = World->SpawnActor<ATestRover>(FTransform(FVector(0, 0, 120)));
    Rover->SnapToGround();
    int32_t BlockedSteps = 0;
    double LeastX = 0.0;
    for (int32_t Step = 0; Step < 15 * 30; ++Step)
    {
        BlockedSteps += Rover->StepDrive(-80.0, 1.0 / 30.0) ? 1 : 0;
        LeastX = std::min(LeastX, Rover->GetActorLocation().X);
    }
    EXPECT_GT(BlockedSteps, 0);
    EXPECT_GE(LeastX, -632.0);
    EXPECT_NEAR(LeastX, -750.0 + 120.0, 0.5) << "stops at the wall's face";

    // Driving away is free again.
    EXPECT_FALSE(Rover->StepDrive(80.0, 1.0 / 30.0));
    EXPECT_GT(Rover->GetActorLocation().X, LeastX);
}

namespace
{
// A walker set up as the crew member is: capsule 34 × 88, step 25 cm, floor angle 40°, Mars gravity.
ACharacter* SpawnWalker(UWorld& World, const FVector& Location)
{
    ACharacter* Walker = World.SpawnActor<ACharacter>(FTransform(Location));
    UCharacterMovementComponent* Movement = Walker->GetCharacterMovement();
    Movement->GravityScale = 371.0 / std::fabs(World.GetGravityZ());
    Movement->MaxWalkSpeed = 91.36;
    Movement->MaxStepHeight = 25.0;
    Movement->SetWalkableFloorAngle(40.0);
    return Walker;
}

void StepByHand(ACharacter& Walker, float Dt)
{
    Walker.GetCharacterMovement()->TickComponent(Dt, LEVELTICK_All, nullptr);
}
} // namespace

TEST_F(WorldWithFloor, CharacterFallsAtMarsGravityAndLandsWithoutSinking)
{
    EXPECT_EQ(World->GetGravityZ(), -980.0);
    ACharacter* Walker = SpawnWalker(*World, {0, 0, 400 + 88});
    UCharacterMovementComponent* Movement = Walker->GetCharacterMovement();
    EXPECT_NEAR(Movement->GetGravityZ(), -371.0, 1.0);
    Movement->SetMovementMode(MOVE_Falling);
    for (int32_t Step = 0; Step < 30; ++Step)
    {
        StepByHand(*Walker, 1.0f / 60.0f);
    }
    EXPECT_NEAR(Movement->Velocity.Z, -185.5, 20.0);
    double LowestFeet = 1e9;
    for (int32_t Step = 0; Step < 6 * 60; ++Step)
    {
        StepByHand(*Walker, 1.0f / 60.0f);
        LowestFeet = std::min(LowestFeet, Walker->GetActorLocation().Z - 88.0);
    }
    EXPECT_TRUE(Movement->IsMovingOnGround());
    EXPECT_GT(LowestFeet, -3.0);
}

TEST_F(WorldWithFloor, CharacterWalkingIntoAWallKeepsItsCapsuleAndCameraProbeOutside)
{
    AddBlock({640, 0, 150}, {50, 400, 150});
    ACharacter* Walker = SpawnWalker(*World, {300, 0, 88.5});
    double MostX = 0.0;
    double MostEyeX = 0.0;
    for (int32_t Step = 0; Step < 10 * 60; ++Step)
    {
        Walker->AddMovementInput(FVector::ForwardVector, 1.0f);
        World->Tick(1.0f / 60.0f);
        MostX = std::max(MostX, Walker->GetActorLocation().X);
        // The crew camera's probe: a 12 cm sphere from the eye axis to 12 cm in front of it.
        const FVector Start = Walker->GetActorLocation() + FVector(0, 0, 155 - 88);
        FVector Eye = Start + FVector(12, 0, 0);
        FHitResult Hit;
        FCollisionQueryParams Params(FName("VlCamaraTripulante"), false, Walker);
        if (World->SweepSingleByChannel(Hit, Start, Eye, FQuat::Identity, ECC_Camera, FCollisionShape::MakeSphere(12), Params))
        {
            Eye = Hit.Location;
        }
        MostEyeX = std::max(MostEyeX, Eye.X);
    }
    EXPECT_LE(MostX + 34.0, 591.0);
    EXPECT_GT(MostX + 34.0, 589.0);
    EXPECT_LT(MostEyeX, 585.0);
}

TEST_F(WorldWithFloor, CharacterSpawnedInsideABlockStandsOnIt)
{
    AddBlock({0, 0, 40}, {200, 200, 40});
    ACharacter* Walker = SpawnWalker(*World, {0, 0, 88});
    EXPECT_GE(Walker->GetActorLocation().Z - 88.0, 79.9) << "moved up onto the block";
    EXPECT_FALSE(World->OverlapBlockingTestByChannel(Walker->GetActorLocation(), FQuat::Identity, ECC_Pawn,
                                                     Walker->GetCapsuleComponent()->GetCollisionShape(),
                                                     FCollisionQueryParams(FName("Prueba"), false, Walker)));
}

namespace
{
// The rover's exterior camera: a spring arm on a body, a camera-like child at the arm's end.
class ATestArmHolder : public AActor
{
    VL_OBJECT_BODY(ATestArmHolder, AActor)
public:
    ATestArmHolder()
    {
        Body = CreateDefaultSubobject<USceneComponent>("Cuerpo");
        SetRootComponent(Body);
        Arm = CreateDefaultSubobject<USpringArmComponent>("Brazo");
        Arm->SetupAttachment(Body);
        Arm->TargetArmLength = 720.0;
        Arm->SocketOffset = {0, 0, 90};
        Arm->ProbeSize = 18.0;
        Arm->ProbeChannel = ECC_Camera;
        Arm->bInheritPitch = false;
        Arm->bInheritRoll = false;
        Arm->bEnableCameraLag = true;
        Arm->CameraLagSpeed = 6.0;
        Arm->bEnableCameraRotationLag = true;
        Arm->CameraRotationLagSpeed = 8.0;
        Camera = CreateDefaultSubobject<USceneComponent>("Camara");
        Camera->SetupAttachment(Arm, USpringArmComponent::SocketName);
    }
    USceneComponent* Body = nullptr;
    USpringArmComponent* Arm = nullptr;
    USceneComponent* Camera = nullptr;
};
} // namespace

TEST_F(WorldWithFloor, SpringArmShortensAgainstAWallAndGrowsBackWithLag)
{
    ATestArmHolder* Holder = World->SpawnActor<ATestArmHolder>(FTransform(FVector(0, 0, 100)));
    USpringArmComponent* Arm = Holder->Arm;
    const double FullLength = std::sqrt(720.0 * 720.0 + 90.0 * 90.0);
    Arm->UpdateDesiredArmLocation(0.0);
    EXPECT_NEAR(Arm->GetCurrentArmLength(), FullLength, 1e-6);
    EXPECT_TRUE(Holder->Camera->GetComponentLocation().Equals({-720, 0, 190}, 1e-6)) << "the child sits at the arm's end";

    // A wall across the arm, its face at x = -300: the arm shortens at once, the probe kept off it.
    ATestBlock* Wall = AddBlock({-350, 0, 200}, {50, 600, 300});
    Arm->UpdateDesiredArmLocation(1.0 / 60.0);
    EXPECT_TRUE(Arm->IsCollisionFixApplied());
    EXPECT_LT(Arm->GetCurrentArmLength(), 300.0);
    EXPECT_GT(Holder->Camera->GetComponentLocation().X, -300.0 + 18.0 - 0.5);

    // The wall goes: the arm grows back over several frames, not at once.
    Wall->Destroy();
    Arm->UpdateDesiredArmLocation(1.0 / 60.0);
    const double AfterOneFrame = Arm->GetCurrentArmLength();
    EXPECT_FALSE(Arm->IsCollisionFixApplied());
    EXPECT_LT(AfterOneFrame, 0.5 * FullLength);
    for (int32_t Step = 0; Step < 3 * 60; ++Step)
    {
        Arm->UpdateDesiredArmLocation(1.0 / 60.0);
    }
    EXPECT_NEAR(Arm->GetCurrentArmLength(), FullLength, 0.5);

    // Turned and pitched, the arm takes the body's yaw only, and reaches it with lag.
    Holder->SetActorRotation(FRotator(30, 90, 10));
    Arm->UpdateDesiredArmLocation(1.0 / 60.0);
    EXPECT_GT(Holder->Camera->GetComponentLocation().X, -720.0 + 1.0) << "rotation lag: not there yet";
    for (int32_t Step = 0; Step < 3 * 60; ++Step)
    {
        Arm->UpdateDesiredArmLocation(1.0 / 60.0);
    }
    EXPECT_TRUE(Holder->Camera->GetComponentLocation().Equals({0, -720, 190}, 0.5)) << Holder->Camera->GetComponentLocation().X;
    EXPECT_NEAR(Holder->Camera->GetComponentRotation().Yaw, 90.0, 0.1);
    EXPECT_NEAR(Holder->Camera->GetComponentRotation().Pitch, 0.0, 0.1);
}
