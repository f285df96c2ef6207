// The rover REVU in a world built here: its set-up, driving on real collision (a floor, a 12° ramp,
// a wall), the look and the views, moods, the arm, and the battery with the mission clock.

#include "Vantorell/Characters/VlRevuPawn.h"

#include "Platform/Assets/MaterialInstanceDynamic.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Physics/CollisionProfile.h"
#include "Platform/Physics/HitResult.h"
#include "Platform/Physics/ShapeComponent.h"
#include "Platform/Physics/SpringArmComponent.h"
#include "Platform/World/CameraComponent.h"
#include "Platform/World/MinimalViewInfo.h"
#include "Platform/World/StaticMeshComponent.h"
#include "Platform/World/World.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlSettings.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float Frame = 1.0f / 30.0f;

// Level geometry: a static box that blocks everything.
class ATestGround : public AActor
{
    VL_OBJECT_BODY(ATestGround, AActor)
public:
    ATestGround()
    {
        Box = CreateDefaultSubobject<UBoxComponent>("Caja");
        SetRootComponent(Box);
        Box->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
        Box->SetCollisionObjectType(ECC_WorldStatic);
    }
    UBoxComponent* Box = nullptr;
};

class RoverWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        World = UWorld::CreateWorld(GameInstance(), "/Game/Maps/L_Prueba");
        // A floor whose top is at height 0.
        AddBlock({0, 0, -50}, {8000, 8000, 50});
        World->BeginPlay();
    }
    void TearDown() override
    {
        if (World)
        {
            World->EndWorld(EEndPlayReason::Quit);
        }
    }

    virtual UGameInstance* GameInstance() { return nullptr; }

    void AddBlock(const FVector& Centre, const FVector& HalfExtent, const FRotator& Rotation = FRotator::ZeroRotator)
    {
        World->SpawnActor<ATestGround>(FTransform(Centre, Rotation))->Box->SetBoxExtent(HalfExtent);
    }

    // Spawned where asked; it sits down on the ground at begin-play.
    AVlRevuPawn* SpawnRover(const FVector& Location)
    {
        return World->SpawnActor<AVlRevuPawn>(FTransform(Location));
    }

    double GroundBelow(const FVector& Point) const
    {
        FHitResult Hit;
        const FVector Start(Point.X, Point.Y, Point.Z + 500.0);
        if (!World->LineTraceSingleByChannel(Hit, Start, Start - FVector(0, 0, 2000), ECC_Visibility,
                                             FCollisionQueryParams(FName("Prueba"), false, Rover)))
        {
            return -1e9;
        }
        return Hit.ImpactPoint.Z;
    }

    // Resting on the ground: no corner support more than 6 cm below the ground under it, and the
    // root at least 40 cm above the ground directly below it.
    ::testing::AssertionResult IsResting() const
    {
        for (int32_t Corner = 0; Corner < 4; ++Corner)
        {
            const FVector Support = Rover->GetCornerLocation(Corner);
            if (Support.Z < GroundBelow(Support) - 6.0)
            {
                return ::testing::AssertionFailure() << "corner " << Corner << " sunk at x " << Support.X;
            }
        }
        const FVector Root = Rover->GetActorLocation();
        if (Root.Z - GroundBelow(Root) < 40.0)
        {
            return ::testing::AssertionFailure() << "root low at x " << Root.X;
        }
        return ::testing::AssertionSuccess();
    }

    TUniqueObjectPtr<UWorld> World;
    AVlRevuPawn* Rover = nullptr;
};

// The yaw change from one step to the next, across the ±180° seam.
double YawChange(double From, double To)
{
    return FRotator::NormalizeAxis(To - From);
}
} // namespace

TEST_F(RoverWorld, ComponentsAndSettingsAreSetUpAsTheRoverExpects)
{
    Rover = SpawnRover({0, 0, 200});
    EXPECT_EQ(Rover->GetRootComponent(), Rover->Body);
    EXPECT_EQ(Rover->Body->GetUnscaledBoxExtent(), FVector(120, 120, 40));
    EXPECT_EQ(Rover->Body->GetCollisionProfileName(), UCollisionProfile::Pawn_ProfileName);
    EXPECT_TRUE(Rover->Body->IsHiddenInGame());
    for (const auto& [Name, Component] : std::initializer_list<std::pair<const char*, UActorComponent*>>{
             {"Colision", Rover->Body}, {"RaizRig", Rover->RigRoot}, {"CamaraMastil", Rover->MastCamera},
             {"BrazoCamaraExterior", Rover->ExteriorArm}, {"CamaraExterior", Rover->ExteriorCamera},
             {"KitAntena", Rover->Kit}})
    {
        EXPECT_EQ(Rover->FindComponentByName(Name), Component) << Name;
    }
    EXPECT_EQ(Rover->RigRoot->GetRelativeLocation(), FVector(0, 0, -85));
    EXPECT_EQ(Rover->MastCamera->GetRelativeLocation(), FVector(67, 0, 113));
    EXPECT_EQ(Rover->ExteriorArm->TargetArmLength, 720.0);
    EXPECT_EQ(Rover->ExteriorArm->SocketOffset, FVector(0, 0, 90));
    EXPECT_FALSE(Rover->ExteriorArm->bInheritPitch);
    EXPECT_TRUE(Rover->ExteriorArm->bInheritYaw);
    EXPECT_EQ(Rover->ExteriorCamera->GetAttachParent(), Rover->ExteriorArm);
    EXPECT_TRUE(Rover->MastCamera->IsActive()) << "the visor is the view at the start";
    EXPECT_FALSE(Rover->ExteriorCamera->IsActive());
    EXPECT_FALSE(Rover->Kit->IsVisible());
    EXPECT_EQ(Rover->Kit->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    EXPECT_EQ(Rover->Kit->GetAttachParent(), Rover->RigRoot);
    EXPECT_NE(Cast<UMaterialInstanceDynamic>(Rover->Kit->GetMaterial(0)), nullptr) << "painted the kit's orange";
    for (const UCameraComponent* Camera : {Rover->MastCamera, Rover->ExteriorCamera})
    {
        const std::vector<FWeightedBlendable>& Blendables = Camera->PostProcessSettings.WeightedBlendables.Array;
        ASSERT_EQ(Blendables.size(), 1u) << "the outline of what is focused or guided";
        EXPECT_EQ(Blendables[0].Weight, 1.0f);
        EXPECT_NE(Blendables[0].Object.Get(), nullptr);
    }
    EXPECT_NEAR(Rover->GetEnergy_kWh(), 0.86 * 20.0, 1e-12);
    EXPECT_EQ(Rover->GetMood(), EVlRevuMood::Atento);

    // The settings a level file or a test may set by name, with their defaults.
    struct FDefault
    {
        const char* Name;
        VlJson::FValue Value;
    };
    const FDefault Defaults[] = {
        {"RigFile", "SourceAssets/REVU/revu_rig.json"}, {"MeshFolder", "/Game/REVU/Mallas"},
        {"MaxTrackSpeed_MPerS", 0.8},                   {"TrackAcceleration_MPerS2", 0.6},
        {"LookSensitivity", 1.0},                       {"EnergyCapacity_kWh", 20.0},
        {"InitialEnergyFraction", 0.86},                {"HotelLoad_kW", 0.25},
        {"RollingCoefficient", 0.1},                    {"DrivetrainEfficiency", 0.5},
        {"ArmPower_kW", 0.3},
    };
    for (const FDefault& Default : Defaults)
    {
        const FProperty* Property = VlProperties::FindObjectProperty(*Rover, Default.Name);
        ASSERT_NE(Property, nullptr) << Default.Name;
        EXPECT_EQ(VlProperties::ToJson(*Property, Rover), Default.Value) << Default.Name;
    }
    EXPECT_EQ(VlProperties::SetObjectPropertyFromJson(*Rover, "maxtrackspeed_mpers", 1.2), ESetResult::Set);
    EXPECT_EQ(Rover->MaxTrackSpeed_MPerS, 1.2f);
}

TEST_F(RoverWorld, DrivesStraightOnTheFloorRestingAtEveryStep)
{
    Rover = SpawnRover({0, 0, 200});
    EXPECT_NEAR(Rover->GetActorLocation().Z, 82.0, 3.0) << "snapped at begin-play";
    EXPECT_TRUE(IsResting());

    Rover->SetDriveInput(1.0f, 0.0f);
    double XAtTwoSeconds = 0.0;
    for (int32_t Step = 1; Step <= 5 * 30; ++Step)
    {
        Rover->StepDrive(Frame);
        ASSERT_TRUE(IsResting()) << "step " << Step;
        EXPECT_FALSE(Rover->WasBlocked());
        if (Step == 2 * 30)
        {
            XAtTwoSeconds = Rover->GetActorLocation().X;
        }
        if (Step == 3 * 30)
        {
            EXPECT_NEAR(Rover->GetLeftTrackSpeed(), 0.8f, 1e-6f) << "full speed after 1.33 s";
            EXPECT_NEAR(Rover->GetRightTrackSpeed(), 0.8f, 1e-6f);
            EXPECT_NEAR(Rover->GetActorLocation().X - XAtTwoSeconds, 80.0, 0.5) << "0.8 m in a second";
        }
    }
    const FVector End = Rover->GetActorLocation();
    EXPECT_GT(End.X, 250.0);
    EXPECT_LT(std::fabs(End.Y), 5.0);
    EXPECT_NEAR(Rover->GetOdometerM(), End.X / 100.0, 0.01);
    EXPECT_NEAR(Rover->GetTiltDeg(), 0.0f, 0.1f);
    EXPECT_GT(Rover->GetLeftTrackPhaseDeg(), 0.0);
}

TEST_F(RoverWorld, TurnInputsDriveTheTracksApart)
{
    // D alone: a turn to the right on the spot.
    {
        Rover = SpawnRover({0, 0, 120});
        const FVector Start = Rover->GetActorLocation();
        Rover->SetDriveInput(0.0f, 1.0f);
        double Yaw = Rover->GetActorRotation().Yaw;
        double Turned = 0.0;
        double TurnedInLastSecond = 0.0;
        for (int32_t Step = 1; Step <= 3 * 30; ++Step)
        {
            Rover->StepDrive(Frame);
            const double Change = YawChange(Yaw, Rover->GetActorRotation().Yaw);
            Yaw = Rover->GetActorRotation().Yaw;
            Turned += Change;
            TurnedInLastSecond += Step > 2 * 30 ? Change : 0.0;
        }
        EXPECT_GT(Rover->GetLeftTrackSpeed(), 0.79f);
        EXPECT_LT(Rover->GetRightTrackSpeed(), -0.79f);
        EXPECT_NEAR(Rover->GetForwardSpeed(), 0.0f, 1e-6f);
        EXPECT_GT(Turned, 20.0) << "positive yaw is a turn to the right";
        EXPECT_NEAR(TurnedInLastSecond, 65.5, 0.2) << "1.1429 rad/s at full speed";
        EXPECT_LT((Rover->GetActorLocation() - Start).Size(), 30.0);
        Rover->Destroy();
    }
    // W and A together: the left track stops, the right one runs.
    Rover = SpawnRover({0, 0, 120});
    Rover->SetDriveInput(1.0f, -1.0f);
    for (int32_t Step = 0; Step < 2 * 30; ++Step)
    {
        Rover->StepDrive(Frame);
    }
    EXPECT_LT(std::fabs(Rover->GetLeftTrackSpeed()), 0.05f);
    EXPECT_GT(Rover->GetRightTrackSpeed(), 0.3f);
}

TEST_F(RoverWorld, ClimbsATwelveDegreeRampResting)
{
    AddBlock({1800, 0, 0}, {400, 300, 50}, FRotator(12, 0, 0));
    Rover = SpawnRover({900, 0, 120});
    Rover->SetDriveInput(1.0f, 0.0f);
    float MostTilt = 0.0f;
    double MostPower = 0.0;
    for (int32_t Step = 0; Step < 15 * 30; ++Step)
    {
        Rover->StepDrive(Frame);
        Rover->StepEnergy(Frame);
        MostTilt = std::max(MostTilt, Rover->GetTiltDeg());
        MostPower = std::max(MostPower, Rover->GetPower_kW());
        ASSERT_TRUE(IsResting()) << "step " << Step;
    }
    EXPECT_GT(MostTilt, 6.0f);
    EXPECT_LT(MostTilt, 20.0f);
    EXPECT_GT(MostPower, 0.78424 + 0.5) << "climbing costs more than the flat";
    EXPECT_GT(Rover->GetActorLocation().X, 1800.0);
}

TEST_F(RoverWorld, BackingIntoAWallIsBlockedSaddensOnceAndNeverPassesIt)
{
    // Its face at x = -750: 1 m thick, 6 m wide, 3 m high.
    AddBlock({-800, 0, 150}, {50, 300, 150});
    Rover = SpawnRover({0, 0, 120});
    Rover->SetDriveInput(-1.0f, 0.0f);
    int32_t BlockedSteps = 0;
    int32_t MoodChangesToNegativo = 0;
    double LeastX = Rover->GetActorLocation().X;
    for (int32_t Step = 0; Step < 15 * 30; ++Step)
    {
        const EVlRevuMood Before = Rover->GetMood();
        Rover->StepDrive(Frame);
        MoodChangesToNegativo += Before != EVlRevuMood::Negativo && Rover->GetMood() == EVlRevuMood::Negativo ? 1 : 0;
        if (Rover->WasBlocked())
        {
            ++BlockedSteps;
            EXPECT_EQ(Rover->GetLeftTrackSpeed(), 0.0f);
            EXPECT_EQ(Rover->GetForwardSpeed(), 0.0f);
        }
        LeastX = std::min(LeastX, Rover->GetActorLocation().X);
    }
    EXPECT_GT(BlockedSteps, 0);
    EXPECT_EQ(MoodChangesToNegativo, 1);
    EXPECT_GE(LeastX, -632.0);

    Rover->SetDriveInput(1.0f, 0.0f);
    for (int32_t Step = 0; Step < 10; ++Step)
    {
        Rover->StepDrive(Frame);
    }
    EXPECT_FALSE(Rover->WasBlocked());
    EXPECT_EQ(Rover->GetMood(), EVlRevuMood::Atento);
    EXPECT_GT(Rover->GetActorLocation().X, LeastX);
}

TEST_F(RoverWorld, SnapsOntoTheGroundOrStaysRaisedWithoutIt)
{
    Rover = SpawnRover({0, 0, 200});
    EXPECT_NEAR(Rover->GetActorLocation().Z, 82.0, 3.0);
    const FVector FrontLeft = Rover->GetCornerLocation(0);
    EXPECT_NEAR(FrontLeft.X, 92.0, 0.5);
    EXPECT_NEAR(FrontLeft.Y, -103.0, 0.5);
    EXPECT_NEAR(FrontLeft.Z, 0.0, 3.0) << "the track bottoms touch the floor";
    EXPECT_EQ(Rover->GetCornerLocation(4), Rover->GetActorLocation());
    EXPECT_EQ(Rover->GetCornerLocation(-1), Rover->GetActorLocation());

    // Far beyond the floor there is nothing under any corner.
    AVlRevuPawn* Lost = SpawnRover({20000, 0, 300});
    EXPECT_NEAR(Lost->GetActorLocation().Z, 450.0, 1e-6);
}

TEST_F(RoverWorld, LookIsHeldToItsRangeAndTheViewsSwitchCameras)
{
    Rover = SpawnRover({0, 0, 120});
    Rover->AddLookInput(1000.0f, 1000.0f);
    EXPECT_EQ(Rover->GetLookYawDeg(), 175.0f);
    EXPECT_EQ(Rover->GetLookPitchDeg(), 50.0f);
    EXPECT_FLOAT_EQ(Rover->GetLookTravelDeg(), 175.0f + 58.0f);

    // The exterior arm follows the look in the tick, its pitch held to -60..10.
    Rover->Tick(Frame);
    EXPECT_EQ(Rover->ExteriorArm->GetRelativeRotation(), FRotator(10, 175, 0));

    FMinimalViewInfo View;
    Rover->CalcCamera(Frame, View);
    EXPECT_TRUE(View.Location.Equals(Rover->MastCamera->GetComponentLocation(), 1e-6)) << "the visor's view";

    Rover->SetExteriorView(true);
    Rover->CalcCamera(Frame, View);
    EXPECT_TRUE(View.Location.Equals(Rover->ExteriorCamera->GetComponentLocation(), 1e-6)) << "the chase view";
    EXPECT_EQ(Rover->GetActiveCamera(), Rover->ExteriorCamera);
    EXPECT_TRUE(Rover->ExteriorCamera->IsActive());
    EXPECT_FALSE(Rover->MastCamera->IsActive());
    Rover->ToggleExteriorView();
    EXPECT_FALSE(Rover->IsExteriorView());
    EXPECT_EQ(Rover->GetActiveCamera(), Rover->MastCamera);
    EXPECT_TRUE(Rover->MastCamera->IsActive());
    EXPECT_FALSE(Rover->ExteriorCamera->IsActive());
}

TEST_F(RoverWorld, SettingsSetTheCamerasAndTheVisorsLens)
{
    Rover = SpawnRover({0, 0, 120});
    FVlSettings Settings;
    Settings.FieldOfView = 120.0f;
    Settings.bCameraEffects = false;
    Rover->ApplySettings(Settings);
    EXPECT_EQ(Rover->MastCamera->FieldOfView, 90.0f);
    EXPECT_EQ(Rover->ExteriorCamera->FieldOfView, 90.0f);
    const FPostProcessSettings& Lens = Rover->MastCamera->PostProcessSettings;
    EXPECT_TRUE(Lens.bOverride_VignetteIntensity);
    EXPECT_EQ(Lens.SceneFringeIntensity, 0.0f);
    EXPECT_EQ(Lens.VignetteIntensity, 0.25f);
    EXPECT_EQ(Lens.FilmGrainIntensity, 0.0f);

    Settings.FieldOfView = 60.0f;
    Settings.bCameraEffects = true;
    Rover->ApplySettings(Settings);
    EXPECT_EQ(Rover->MastCamera->FieldOfView, 75.0f);
    EXPECT_EQ(Lens.SceneFringeIntensity, 1.2f);
    EXPECT_EQ(Lens.VignetteIntensity, 0.55f);
    EXPECT_EQ(Lens.FilmGrainIntensity, 0.18f);
    EXPECT_FALSE(Rover->ExteriorCamera->PostProcessSettings.bOverride_VignetteIntensity) << "the chase view has no lens";
}

TEST_F(RoverWorld, AcknowledgementReturnsToTheMoodItInterruptedThroughTheTick)
{
    struct FCase
    {
        EVlRevuMood Before;
        EVlRevuMood After;
    };
    const FCase Cases[] = {{EVlRevuMood::Negativo, EVlRevuMood::Negativo}, {EVlRevuMood::Afirmativo, EVlRevuMood::Atento}};
    Rover = SpawnRover({0, 0, 120});
    for (const FCase& Case : Cases)
    {
        Rover->SetMood(Case.Before);
        Rover->PlayAcknowledge();
        EXPECT_EQ(Rover->GetMood(), EVlRevuMood::Afirmativo);
        for (int32_t Step = 0; Step < 65; ++Step)
        {
            Rover->Tick(Frame);
            ASSERT_TRUE(Rover->IsAcknowledging()) << "step " << Step;
        }
        for (int32_t Step = 0; Step < 2; ++Step)
        {
            Rover->Tick(Frame);
        }
        EXPECT_FALSE(Rover->IsAcknowledging());
        EXPECT_EQ(Rover->GetMood(), Case.After);
    }
}

TEST_F(RoverWorld, ArmTransferRefusesASecondCallAndCallsTheFirstBackOnce)
{
    Rover = SpawnRover({0, 0, 120});
    int32_t FirstCalls = 0;
    int32_t SecondCalls = 0;
    float CalledAt = -1.0f;
    float Elapsed = 0.0f;
    ASSERT_TRUE(Rover->StartArmTransfer({100, 0, 0}, {200, 0, 0}, [&] {
        ++FirstCalls;
        CalledAt = Elapsed;
    }));
    EXPECT_FALSE(Rover->StartArmTransfer({0, 0, 0}, {1, 0, 0}, [&] { ++SecondCalls; }));

    const float Step = 0.05f;
    float IdleAt = -1.0f;
    for (int32_t Index = 0; Index < 120 && IdleAt < 0.0f; ++Index)
    {
        Rover->Tick(Step);
        Elapsed += Step;
        if (Rover->IsArmBusy())
        {
            EXPECT_NEAR(Rover->GetPower_kW(), 0.25 + 0.3, 1e-9) << "the arm draws while busy";
        }
        else
        {
            IdleAt = Elapsed;
        }
    }
    EXPECT_EQ(FirstCalls, 1);
    EXPECT_EQ(SecondCalls, 0);
    EXPECT_NEAR(CalledAt, 3.6f, Step + 1e-4f);
    EXPECT_NEAR(IdleAt, 4.8f, Step + 1e-4f);
    EXPECT_NEAR(Rover->GetPower_kW(), 0.25, 1e-9);
    EXPECT_NEAR(Rover->GetArmTipLocation().X, Rover->GetActorLocation().X + 300.0, 1e-6) << "no wrist part: 3 m ahead";
}

TEST_F(RoverWorld, KitIsShownWhileCarried)
{
    Rover = SpawnRover({0, 0, 120});
    Rover->SetCarryingKit(true);
    EXPECT_TRUE(Rover->IsCarryingKit());
    EXPECT_TRUE(Rover->Kit->IsVisible());
    Rover->SetCarryingKit(false);
    EXPECT_FALSE(Rover->Kit->IsVisible());
}

TEST_F(RoverWorld, PowerAndTheLowChargeCut)
{
    Rover = SpawnRover({0, 0, 120});
    Rover->StepEnergy(Frame);
    EXPECT_NEAR(Rover->GetPower_kW(), 0.25, 1e-12) << "at rest: the hotel load";
    Rover->SetDriveInput(1.0f, 0.0f);
    for (int32_t Step = 0; Step < 60; ++Step)
    {
        Rover->StepDrive(Frame);
    }
    Rover->StepEnergy(Frame);
    EXPECT_NEAR(Rover->GetPower_kW(), 0.78424, 5e-4) << "0.8 m/s on the flat";

    // Without the mission clock the energy comes only from the frames and the clock's handler:
    // sixty-five hours of hotel load leave less than 5 %.
    Rover->HandleTimeAdvanced(0.0, 65.5 * 3600.0, FText());
    EXPECT_LT(Rover->GetEnergyFraction(), 0.05f);
    Rover->PlayAcknowledge();
    Rover->StepEnergy(Frame);
    EXPECT_EQ(Rover->GetMood(), EVlRevuMood::Afirmativo) << "no alert during an acknowledgement";
    for (int32_t Step = 0; Step < 90; ++Step)
    {
        Rover->Tick(Frame);
    }
    EXPECT_NEAR(Rover->GetLeftTrackSpeed(), 0.32f, 1e-5f) << "40 % of full speed";
    EXPECT_EQ(Rover->GetMood(), EVlRevuMood::Alerta);

    Rover->HandleTimeAdvanced(0.0, 1e9, FText());
    EXPECT_EQ(Rover->GetEnergy_kWh(), 0.0) << "never below empty";
}

namespace
{
class RoverWithClock : public RoverWorld
{
protected:
    void SetUp() override
    {
        FTSTicker::GetCoreTicker().Reset();
        Game = NewObject<UGameInstance>(nullptr);
        Game->Init({UVlMissionClock::StaticClass(), UVlSettingsSubsystem::StaticClass()});
        Clock = Game->GetSubsystem<UVlMissionClock>();
        Clock->SetPaused(false);
        Clock->SetTimeScale(1.0f);
        RoverWorld::SetUp();
    }
    void TearDown() override
    {
        RoverWorld::TearDown();
        World.reset();
        Game.reset();
        FTSTicker::GetCoreTicker().Reset();
    }
    UGameInstance* GameInstance() override { return Game.get(); }

    TUniqueObjectPtr<UGameInstance> Game;
    UVlMissionClock* Clock = nullptr;
};
} // namespace

// The clock raises its advance event for its per-frame advances too: each second of mission time
// pays the hotel load once, whether it passes in a jump or in frames.
TEST_F(RoverWithClock, EachSecondOfMissionTimePaysTheHotelLoadOnce)
{
    Rover = SpawnRover({0, 0, 120});
    EXPECT_EQ(Rover->MastCamera->FieldOfView, Game->GetSubsystem<UVlSettingsSubsystem>()->GetSettings().FieldOfView);
    const double Full = Rover->GetEnergy_kWh();

    Clock->AdvanceBy(3600.0, FText::FromString("espera"));
    EXPECT_NEAR(Full - Rover->GetEnergy_kWh(), 0.25, 1e-12) << "an hour's advance";
    Clock->AdvanceBy(-100.0, FText());
    EXPECT_NEAR(Full - Rover->GetEnergy_kWh(), 0.25, 1e-12) << "nothing for going nowhere";

    // Frames at rest: the clock moves with them and the rover ticks.
    const double Start = Rover->GetEnergy_kWh();
    const double StartSeconds = Clock->GetMissionSeconds();
    for (int32_t Step = 0; Step < 300; ++Step)
    {
        Clock->Tick(Frame);
        Rover->Tick(Frame);
    }
    const double Seconds = Clock->GetMissionSeconds() - StartSeconds;
    EXPECT_NEAR(Seconds, 10.0, 1e-3);
    EXPECT_NEAR(Start - Rover->GetEnergy_kWh(), Seconds * 0.25 / 3600.0, 1e-12);

    // Gone with its world: the clock's advances reach no rover.
    World->EndWorld(EEndPlayReason::Quit);
    World.reset();
    Clock->AdvanceBy(3600.0, FText());
}
