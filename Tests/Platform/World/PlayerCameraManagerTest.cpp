#include "Platform/Core/GameInstance.h"
#include "Platform/World/CameraComponent.h"
#include "Platform/World/Pawn.h"
#include "Platform/World/PlayerCameraManager.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/World.h"

#include <gtest/gtest.h>

namespace
{
// A pawn seen through a camera on a short boom behind and above it.
class ATestCameraPawn : public APawn
{
    VL_OBJECT_BODY(ATestCameraPawn, APawn)
public:
    ATestCameraPawn()
    {
        Root = CreateDefaultSubobject<USceneComponent>("Root");
        SetRootComponent(Root);
        Camera = CreateDefaultSubobject<UCameraComponent>("Camara");
        Camera->SetupAttachment(Root);
        Camera->SetRelativeLocation(FVector(-100, 0, 50));
        Camera->FieldOfView = 80.0f;
    }
    USceneComponent* Root = nullptr;
    UCameraComponent* Camera = nullptr;
};

// A placed camera: a camera component as its root.
class ATestPlacedCamera : public AActor
{
    VL_OBJECT_BODY(ATestPlacedCamera, AActor)
public:
    ATestPlacedCamera()
    {
        Camera = CreateDefaultSubobject<UCameraComponent>("Camara");
        SetRootComponent(Camera);
        Camera->FieldOfView = 60.0f;
    }
    UCameraComponent* Camera = nullptr;
};

// A world with a player, its pawn at the origin (eyes 64 cm up) and a camera 1000 cm east.
class PlayerCameraManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Player = World->SpawnActor<APlayerController>();
        Pawn = World->SpawnActor<APawn>();
        Player->Possess(Pawn);
        Camera = World->SpawnActor<ATestPlacedCamera>(FTransform(FVector(1000, 0, 64), FRotator(0, 90, 0)));
        World->BeginPlay();
        Frame(0.25f);
    }

    void Frame(float Seconds) { World->Tick(Seconds); }
    const FMinimalViewInfo& View() const { return Player->PlayerCameraManager->GetCameraCacheView(); }

    TUniqueObjectPtr<UGameInstance> Game = NewObject<UGameInstance>(nullptr);
    TUniqueObjectPtr<UWorld> World = UWorld::CreateWorld(Game.get(), "/Game/Maps/L_Vista");
    APlayerController* Player = nullptr;
    APawn* Pawn = nullptr;
    ATestPlacedCamera* Camera = nullptr;
};
} // namespace

TEST_F(PlayerCameraManagerTest, APossessedPawnIsSeenFromItsEyes)
{
    ASSERT_TRUE(Player->PlayerCameraManager.IsValid());
    EXPECT_EQ(Player->GetViewTarget(), Pawn);
    EXPECT_TRUE(View().Location.Equals(FVector(0, 0, 64)));
    EXPECT_FLOAT_EQ(View().FOV, 90.0f);
}

TEST_F(PlayerCameraManagerTest, ALinearBlendOfOneAndAHalfSecondsIsHalfwayAtThreeQuartersAndArrivesOnTime)
{
    Player->SetViewTargetWithBlend(Camera, 1.5f, VTBlend_Linear);
    Frame(0.25f);
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_TRUE(Player->PlayerCameraManager->IsBlending());
    EXPECT_EQ(Player->GetViewTarget(), Pawn) << "the old target holds until the blend ends";
    EXPECT_TRUE(View().Location.Equals(FVector(500, 0, 64))) << View().Location.X;
    EXPECT_TRUE(View().Rotation.Equals(FRotator(0, 45, 0)));
    EXPECT_FLOAT_EQ(View().FOV, 75.0f);

    Frame(0.25f);
    Frame(0.25f);
    EXPECT_TRUE(Player->PlayerCameraManager->IsBlending());
    Frame(0.25f);
    EXPECT_FALSE(Player->PlayerCameraManager->IsBlending());
    EXPECT_EQ(Player->GetViewTarget(), Camera);
    EXPECT_TRUE(View().Location.Equals(FVector(1000, 0, 64)));
    EXPECT_FLOAT_EQ(View().FOV, 60.0f);
}

TEST_F(PlayerCameraManagerTest, BlendCurvesShapeTheWayFromTheOldViewToTheNew)
{
    struct FCase
    {
        EViewTargetBlendFunction Function;
        float Exp;
        float At25;
        float At50;
        float At75;
    };
    const FCase Cases[] = {
        {VTBlend_Linear, 0.0f, 0.25f, 0.5f, 0.75f},
        {VTBlend_Cubic, 0.0f, 0.15625f, 0.5f, 0.84375f},
        {VTBlend_EaseIn, 2.0f, 0.0625f, 0.25f, 0.5625f},
        {VTBlend_EaseOut, 2.0f, 0.4375f, 0.75f, 0.9375f},
        {VTBlend_EaseInOut, 2.0f, 0.125f, 0.5f, 0.875f},
        {VTBlend_EaseIn, 0.0f, 0.0625f, 0.25f, 0.5625f}, // no exponent given: 2
        {VTBlend_EaseIn, 3.0f, 0.015625f, 0.125f, 0.421875f},
    };
    for (const FCase& Case : Cases)
    {
        FViewTargetTransitionParams Params;
        Params.BlendFunction = Case.Function;
        Params.BlendExp = Case.Exp;
        EXPECT_FLOAT_EQ(Params.GetBlendAlpha(0.25f), Case.At25) << int(Case.Function) << " " << Case.Exp;
        EXPECT_FLOAT_EQ(Params.GetBlendAlpha(0.5f), Case.At50) << int(Case.Function) << " " << Case.Exp;
        EXPECT_FLOAT_EQ(Params.GetBlendAlpha(0.75f), Case.At75) << int(Case.Function) << " " << Case.Exp;
        EXPECT_FLOAT_EQ(Params.GetBlendAlpha(1.5f), 1.0f);
    }
}

TEST_F(PlayerCameraManagerTest, ABlendTurnsTheShortWayRound)
{
    Pawn->SetActorRotation(FRotator(0, 170, 0));
    Player->SetControlRotation(FRotator(0, 170, 0));
    Camera->SetActorRotation(FRotator(0, -170, 0));
    Frame(0.25f);
    Player->SetViewTargetWithBlend(Camera, 1.0f, VTBlend_Linear);
    Frame(0.5f);
    EXPECT_TRUE(View().Rotation.Equals(FRotator(0, 180, 0))) << View().Rotation.Yaw;
}

TEST_F(PlayerCameraManagerTest, ATargetThatGoesAwayMidBlendLeavesTheViewOnTheOldOne)
{
    Player->SetViewTargetWithBlend(Camera, 1.0f, VTBlend_Linear);
    Frame(0.25f);
    Camera->Destroy();
    Frame(0.25f);
    EXPECT_FALSE(Player->PlayerCameraManager->IsBlending());
    EXPECT_EQ(Player->GetViewTarget(), Pawn);
    EXPECT_TRUE(View().Location.Equals(FVector(0, 0, 64)));
}

TEST_F(PlayerCameraManagerTest, AnActiveCameraComponentGivesTheViewAndControlRotationTurnsIt)
{
    auto* Boom = World->SpawnActor<ATestCameraPawn>(FTransform(FVector(0, 500, 0)));
    Player->Possess(Boom);
    Frame(0.25f);
    EXPECT_TRUE(View().Location.Equals(FVector(-100, 500, 50)));
    EXPECT_FLOAT_EQ(View().FOV, 80.0f);

    Boom->Camera->SetUsePawnControlRotation(true);
    Boom->AddControllerYawInput(30.0f);
    Boom->AddControllerPitchInput(120.0f);
    Frame(0.25f);
    EXPECT_TRUE(Player->GetControlRotation().Equals(FRotator(89.9, 30, 0))) << "pitch stops short of straight up";
    EXPECT_TRUE(View().Rotation.Equals(FRotator(89.9, 30, 0)));
    EXPECT_DOUBLE_EQ(Boom->GetActorRotation().Yaw, 30.0) << "the body takes the controller's yaw";
    EXPECT_DOUBLE_EQ(Boom->GetActorRotation().Pitch, 0.0);

    Boom->Camera->Deactivate();
    Frame(0.25f);
    EXPECT_TRUE(View().Location.Equals(Boom->GetActorLocation() + FVector(0, 0, 64))) << "no active camera: the eyes";
}

TEST_F(PlayerCameraManagerTest, APawnThatSteersItselfKeepsItsHeadingWhileTheControlRotationStandsStill)
{
    Frame(0.25f);
    Pawn->SetActorRotation(FRotator(0, 40, 0));
    Frame(0.25f);
    EXPECT_DOUBLE_EQ(Pawn->GetActorRotation().Yaw, 40.0);
}
