// The crew member walking in Mars gravity: the fall and the landing, the walking pace, walls and the
// camera probe, looking, the player's settings and the move input.

#include "Platform/Physics/CharacterMovementComponent.h"
#include "Platform/Physics/CollisionProfile.h"
#include "Platform/Physics/ShapeComponent.h"
#include "Platform/World/CameraComponent.h"
#include "Platform/World/Controller.h"
#include "Platform/World/World.h"
#include "Support/VlChapterDriver.h"
#include "Vantorell/Characters/VlCrewCharacter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float Frame = 1.0f / 60.0f;

// A block of the habitat: a static box that blocks everything (or, for a pane, only the camera).
class ACrewTestBlock : public AActor
{
    VL_OBJECT_BODY(ACrewTestBlock, AActor)
public:
    ACrewTestBlock()
    {
        Box = CreateDefaultSubobject<UBoxComponent>("Caja");
        SetRootComponent(Box);
        Box->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
    }
    UBoxComponent* Box = nullptr;
};

class CrewOnAFloor : public ::testing::Test
{
protected:
    void SetUp() override { StartWorld(nullptr); }
    void TearDown() override { World->EndWorld(EEndPlayReason::Quit); }

    void StartWorld(UGameInstance* Game)
    {
        World = UWorld::CreateWorld(Game, "/Game/Maps/L_Prueba");
        // Floor top at z = 0.
        AddBlock({0, 0, -50}, {8000, 8000, 50});
        World->BeginPlay();
    }

    ACrewTestBlock* AddBlock(const FVector& Centre, const FVector& HalfExtent)
    {
        ACrewTestBlock* Block = World->SpawnActor<ACrewTestBlock>(FTransform(Centre));
        Block->Box->SetBoxExtent(HalfExtent);
        return Block;
    }

    // Standing on the floor at (X, Y), facing Yaw, possessed by a controller of its own.
    AVlCrewCharacter* SpawnCrew(double X, double Y, double Yaw = 0.0)
    {
        AVlCrewCharacter* Crew = World->SpawnActor<AVlCrewCharacter>(FVector(X, Y, 88.5), FRotator(0, Yaw, 0));
        Controller = World->SpawnActor<AController>();
        Controller->Possess(Crew);
        return Crew;
    }

    static double HorizontalSpeed(const AVlCrewCharacter& Crew)
    {
        const FVector V = Crew.GetCharacterMovement()->Velocity;
        return std::sqrt(V.X * V.X + V.Y * V.Y);
    }

    TUniqueObjectPtr<UWorld> World;
    AController* Controller = nullptr;
};
} // namespace

TEST_F(CrewOnAFloor, FallsAtMarsGravityAndLandsStandingWithoutSinking)
{
    ASSERT_EQ(World->GetGravityZ(), -980.0);
    AVlCrewCharacter* Crew = World->SpawnActor<AVlCrewCharacter>(FTransform(FVector(0, 0, 400 + 88)));
    UCharacterMovementComponent* Movement = Crew->GetCharacterMovement();
    EXPECT_NEAR(Crew->GetEffectiveGravityZ(), -371.0, 1.0);

    Movement->SetMovementMode(MOVE_Falling);
    for (int32_t Step = 0; Step < 30; ++Step)
    {
        Crew->SimulateStep(Frame);
    }
    EXPECT_NEAR(Movement->Velocity.Z, -185.5, 20.0) << "half a second of Mars gravity";

    double LowestFeet = 1e9;
    for (int32_t Step = 0; Step < 6 * 60; ++Step)
    {
        Crew->SimulateStep(Frame);
        LowestFeet = std::min(LowestFeet, Crew->GetActorLocation().Z - 88.0);
    }
    EXPECT_TRUE(Movement->IsMovingOnGround());
    EXPECT_GT(LowestFeet, -3.0);
    EXPECT_NEAR(Crew->GetActorLocation().Z - 88.0, 0.0, 3.0);
}

TEST_F(CrewOnAFloor, WalksAtTheMarsWalkingPace)
{
    AVlCrewCharacter* Crew = SpawnCrew(0, 0);
    const double Pace = AVlCrewCharacter::GetMarsWalkSpeedCm();
    EXPECT_NEAR(Pace, 91.36, 0.05);

    Crew->SetMoveInput({0, 1});
    double TopSpeed = 0.0;
    for (int32_t Step = 0; Step < 12 * 60; ++Step)
    {
        World->Tick(Frame);
        TopSpeed = std::max(TopSpeed, HorizontalSpeed(*Crew));
    }
    EXPECT_NEAR(TopSpeed, Pace, 5.0);
    EXPECT_GT(TopSpeed, 80.0);
    EXPECT_LT(TopSpeed, 100.0);
    EXPECT_GT(Crew->GetActorLocation().X, 900.0) << "walked forward along its heading";
    EXPECT_NEAR(Crew->GetActorLocation().Y, 0.0, 1.0);
}

TEST_F(CrewOnAFloor, WalkingIntoAWallKeepsBodyAndCameraOutOfIt)
{
    // Face at x = 590 cm.
    AddBlock({640, 0, 150}, {50, 400, 150});
    AVlCrewCharacter* Crew = SpawnCrew(300, 0);
    Crew->SetMoveInput({0, 1});
    double MostX = 0.0;
    double MostCameraX = 0.0;
    for (int32_t Step = 0; Step < 10 * 60; ++Step)
    {
        World->Tick(Frame);
        MostX = std::max(MostX, Crew->GetActorLocation().X);
        MostCameraX = std::max(MostCameraX, Crew->Camera->GetComponentLocation().X);
    }
    EXPECT_LE(MostX + 34.0, 591.0);
    EXPECT_GT(MostX + 34.0, 585.0) << "reached the wall";
    EXPECT_LT(MostCameraX, 585.0);
}

TEST_F(CrewOnAFloor, CameraProbeStopsTheEyeShortOfWhatOnlyTheCameraHits)
{
    // A pane the body walks through but the camera may not enter, 20 cm in front of the body axis.
    ACrewTestBlock* Pane = AddBlock({20 + 2, 0, 150}, {2, 200, 150});
    Pane->Box->SetCollisionResponseToAllChannels(ECR_Ignore);
    Pane->Box->SetCollisionResponseToChannel(ECC_Camera, ECR_Block);
    AVlCrewCharacter* Crew = SpawnCrew(0, 0);
    Crew->SimulateStep(Frame);
    EXPECT_TRUE(Crew->IsCameraBlocked());
    EXPECT_LE(Crew->Camera->GetComponentLocation().X, 20.0 - 12.0 + 0.5) << "the probe sphere stays off the pane";

    Pane->Destroy();
    World->Tick(Frame);
    Crew->SimulateStep(Frame);
    EXPECT_FALSE(Crew->IsCameraBlocked());
    EXPECT_NEAR(Crew->Camera->GetComponentLocation().X, 12.0, 0.5) << "the eye is 12 cm ahead of the axis again";
    EXPECT_NEAR(Crew->Camera->GetComponentLocation().Z - (Crew->GetActorLocation().Z - 88.0), 155.0, 0.5);
}

TEST_F(CrewOnAFloor, LookTurnsTheViewAndStopsAtThePitchLimit)
{
    struct FCase
    {
        const char* Why;
        FRotator Start;
        float YawDeg;
        float PitchDeg;
        FRotator Expected;
    };
    const FCase Cases[] = {
        {"a big look up stops at the limit", {0, 0, 0}, 100, 120, {85, 100, 0}},
        {"looking further up stays at the limit", {80, 0, 0}, 0, 30, {85, 0, 0}},
        {"looking further down stays at the limit", {-80, 0, 0}, 0, -30, {-85, 0, 0}},
        {"the heading wraps past 180", {0, 170, 0}, 20, 0, {0, -170, 0}},
        {"a small look is taken as it is", {5, -30, 0}, -10, 12, {17, -40, 0}},
    };
    AVlCrewCharacter* Crew = SpawnCrew(0, 0);
    for (const FCase& Case : Cases)
    {
        Controller->SetControlRotation(Case.Start);
        Crew->AddLookInput(Case.YawDeg, Case.PitchDeg);
        const FRotator View = Controller->GetControlRotation();
        EXPECT_NEAR(View.Pitch, Case.Expected.Pitch, 0.01) << Case.Why;
        EXPECT_NEAR(View.Yaw, Case.Expected.Yaw, 0.01) << Case.Why;
    }

    // The camera takes the view; the body takes its yaw only.
    Controller->SetControlRotation({30, 60, 0});
    Crew->SimulateStep(Frame);
    EXPECT_NEAR(Crew->Camera->GetComponentRotation().Pitch, 30.0, 0.01);
    EXPECT_NEAR(Crew->GetActorRotation().Yaw, 60.0, 0.01);
    EXPECT_NEAR(Crew->GetActorRotation().Pitch, 0.0, 0.01);
}

TEST_F(CrewOnAFloor, LookWithoutAControllerDoesNothing)
{
    AVlCrewCharacter* Crew = World->SpawnActor<AVlCrewCharacter>(FTransform(FVector(0, 0, 88.5)));
    Crew->AddLookInput(45, 45);
    EXPECT_NEAR(Crew->GetControlRotation().Yaw, 0.0, 1e-9);
    EXPECT_NEAR(Crew->GetControlRotation().Pitch, 0.0, 1e-9);
}

TEST_F(CrewOnAFloor, PossessionStartsTheViewWhereTheBodyFaces)
{
    AVlCrewCharacter* Crew = SpawnCrew(0, 0, 135.0);
    EXPECT_NEAR(Controller->GetControlRotation().Yaw, 135.0, 0.01);
    EXPECT_NEAR(Controller->GetControlRotation().Pitch, 0.0, 0.01);
    Crew->SetMoveInput({0, 1});
    for (int32_t Step = 0; Step < 60; ++Step)
    {
        World->Tick(Frame);
    }
    const FVector At = Crew->GetActorLocation();
    EXPECT_LT(At.X, -10.0) << "walked the way it faced";
    EXPECT_GT(At.Y, 10.0);
}

TEST_F(CrewOnAFloor, SettingsChooseTheFieldOfViewAndTheHeadBob)
{
    struct FCase
    {
        const char* Why;
        float FieldOfView;
        bool bCameraEffects;
        bool bReducedMotion;
        float ExpectedFieldOfView;
        bool bExpectedBob;
    };
    const FCase Cases[] = {
        {"reduced motion wins over camera effects", 88, true, true, 88, false},
        {"camera effects off, no bob", 80, false, false, 80, false},
        {"both allow it", 80, true, false, 80, true},
        {"too narrow a view is widened", 60, true, false, 75, true},
        {"too wide a view is narrowed", 120, true, false, 90, true},
    };
    AVlCrewCharacter* Crew = SpawnCrew(0, 0);
    for (const FCase& Case : Cases)
    {
        FVlSettings Settings;
        Settings.FieldOfView = Case.FieldOfView;
        Settings.bCameraEffects = Case.bCameraEffects;
        Settings.bReducedMotion = Case.bReducedMotion;
        Crew->ApplySettings(Settings);
        EXPECT_FLOAT_EQ(Crew->Camera->FieldOfView, Case.ExpectedFieldOfView) << Case.Why;
        EXPECT_EQ(Crew->IsHeadBobOn(), Case.bExpectedBob) << Case.Why;
    }
}

TEST_F(CrewOnAFloor, HeadBobMovesTheEyeOnlyWhileWalkingWithItOn)
{
    AVlCrewCharacter* Crew = SpawnCrew(0, 0);
    // The eye's height over the feet across two seconds of walking.
    auto EyeSwing = [&] {
        double Low = 1e9;
        double High = -1e9;
        for (int32_t Step = 0; Step < 2 * 60; ++Step)
        {
            Crew->SimulateStep(Frame);
            const double Eye = Crew->Camera->GetComponentLocation().Z - (Crew->GetActorLocation().Z - 88.0);
            Low = std::min(Low, Eye);
            High = std::max(High, Eye);
        }
        return High - Low;
    };
    Crew->SetMoveInput({0, 1});
    EXPECT_GT(EyeSwing(), 1.5) << "up and down by about the amplitude";

    FVlSettings Calm;
    Calm.bReducedMotion = true;
    Crew->ApplySettings(Calm);
    EXPECT_LT(EyeSwing(), 0.01);
    EXPECT_EQ(Crew->GetBobPhase(), 0.0f);

    Crew->ApplySettings(FVlSettings());
    Crew->SetMoveInput({0, 0});
    for (int32_t Step = 0; Step < 3 * 60; ++Step)
    {
        Crew->SimulateStep(Frame);
    }
    EXPECT_EQ(Crew->GetBobPhase(), 0.0f) << "standing still, the bob rests";
}

TEST(CrewCharacter, MoveInputIsShortenedToLengthOne)
{
    struct FCase
    {
        FVector2D Input;
        FVector2D Stored;
    };
    const FCase Cases[] = {
        {{3, 4}, {0.6, 0.8}},
        {{0.3, 0.4}, {0.3, 0.4}},
        {{0, -2}, {0, -1}},
        {{0, 0}, {0, 0}},
    };
    TUniqueObjectPtr<UWorld> World = UWorld::CreateWorld(nullptr, "/Game/Maps/L_Prueba");
    AVlCrewCharacter* Crew = World->SpawnActor<AVlCrewCharacter>();
    for (const FCase& Case : Cases)
    {
        Crew->SetMoveInput(Case.Input);
        EXPECT_TRUE(Crew->GetMoveInput().Equals(Case.Stored, 1e-9)) << Case.Input.X << ", " << Case.Input.Y;
    }
    World->EndWorld(EEndPlayReason::Quit);
}

TEST(CrewCharacter, TakesThePlayersSettingsWhenItBeginsPlay)
{
    FVlChapterGame Game;
    Game.Settings()->SetFieldOfView(88.0f);
    Game.Settings()->SetReducedMotion(true);
    TUniqueObjectPtr<UWorld> World = UWorld::CreateWorld(Game.Game(), "/Game/Maps/L_Prueba");
    World->BeginPlay();
    const AVlCrewCharacter* Crew = World->SpawnActor<AVlCrewCharacter>(FTransform(FVector(0, 0, 200)));
    EXPECT_FLOAT_EQ(Crew->Camera->FieldOfView, 88.0f);
    EXPECT_FALSE(Crew->IsHeadBobOn());
    World->EndWorld(EEndPlayReason::Quit);
}
