// The rover REVU in a world built here: its set-up, driving on real collision (a floor, a 12° ramp,
// a wall), the look and the views, moods, the arm, and the battery with the mission clock.

#include "Vantorell/Characters/VlRevuPawn.h"

#include "Platform/Assets/MaterialInstanceDynamic.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Files/Paths.h"
#include "Platform/Physics/CollisionProfile.h"
#include "Platform/Physics/HitResult.h"
#include "Platform/Physics/ShapeComponent.h"
#include "Platform/Physics/SpringArmComponent.h"
#include "Platform/World/CameraComponent.h"
#include "Platform/World/InstancedStaticMeshComponent.h"
#include "Platform/World/MinimalViewInfo.h"
#include "Platform/World/StaticMeshComponent.h"
#include "Platform/World/World.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlSettings.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/Characters/VlRevuPosing.h"
#include "Support/VlTempTree.h"

#include "Platform/Assets/AssetLoader.h"
#include "Platform/Assets/MeshIndex.h"
#include "Platform/Assets/StaticMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// Thirty steps make a second, so loops written as N * 30 run for N seconds of simulated time.
constexpr float Frame = 1.0f / 30.0f;

// Level geometry: a static box that blocks everything.
class ATestGround : public AActor
{
    VL_OBJECT_BODY(ATestGround, AActor)
public:
    ATestGround()
    {
        Box = CreateDefaultSubobject<UBoxComponent>("Caja");
        // The box is the root, so the spawn transform places and turns the block itself; AddBlock
        // sets its size afterwards.
        SetRootComponent(Box);
        Box->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
        Box->SetCollisionObjectType(ECC_WorldStatic);
    }
    UBoxComponent* Box = nullptr;
};

// Gives each test a fresh world with a floor. The test must store its rover in Rover before it
// calls IsResting, which reads the rover's corners and leaves its body out of the traces.
class RoverWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The game instance comes from a virtual call, so a derived fixture can supply one with
        // subsystems; here it is null and the rover runs without a mission clock.
        World = UWorld::CreateWorld(GameInstance(), "/Game/Maps/L_Prueba");
        // A floor whose top is at height 0.
        AddBlock({0, 0, -50}, {8000, 8000, 50});
        // The floor is added before play begins, so it is already there when a rover spawned later
        // looks for ground.
        World->BeginPlay();
    }
    void TearDown() override
    {
        // A test may already have ended and released the world itself.
        if (World)
        {
            World->EndWorld(EEndPlayReason::Quit);
        }
    }

    virtual UGameInstance* GameInstance() { return nullptr; }

    // Centre and HalfExtent are in centimetres, and the rotation turns the block about its centre.
    // A block's top is therefore at Centre.Z + HalfExtent.Z only while it is level.
    void AddBlock(const FVector& Centre, const FVector& HalfExtent, const FRotator& Rotation = FRotator::ZeroRotator)
    {
        World->SpawnActor<ATestGround>(FTransform(Centre, Rotation))->Box->SetBoxExtent(HalfExtent);
    }

    // Spawned where asked; it sits down on the ground at begin-play.
    AVlRevuPawn* SpawnRover(const FVector& Location)
    {
        return World->SpawnActor<AVlRevuPawn>(FTransform(Location));
    }

    // Traces from 500 above the point to 1500 below it, so ground is also found when the point has
    // sunk beneath it. The rover is ignored, or the trace would stop on its own hull. With no
    // ground the result is -1e9, which makes both checks in IsResting pass: a corner hanging over
    // nothing does not count as sunk.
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

    // The world owns the actors; Rover is a plain pointer that is valid only while its world lives
    // and the actor has not been destroyed.
    TUniqueObjectPtr<UWorld> World;
    AVlRevuPawn* Rover = nullptr;
};

// The yaw change from one step to the next, across the ±180° seam.
double YawChange(double From, double To)
{
    // From 179 to -179 the plain difference is -358, which normalises to a turn of 2 degrees.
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
    // Looks the components up by name and expects the very objects the members point to, so a
    // renamed or duplicated component shows up here.
    for (const auto& [Name, Component] : std::initializer_list<std::pair<const char*, UActorComponent*>>{
             {"Colision", Rover->Body}, {"RaizRig", Rover->RigRoot}, {"CamaraMastil", Rover->MastCamera},
             {"BrazoCamaraExterior", Rover->ExteriorArm}, {"CamaraExterior", Rover->ExteriorCamera},
             {"KitAntena", Rover->Kit}})
    {
        EXPECT_EQ(Rover->FindComponentByName(Name), Component) << Name;
    }
    EXPECT_EQ(Rover->RigRoot->GetRelativeLocation(), FVector(0, 0, -85));
    EXPECT_EQ(Rover->ExteriorArm->TargetArmLength, 720.0);
    EXPECT_EQ(Rover->ExteriorArm->SocketOffset, FVector(0, 0, 90));
    // The chase arm turns with the hull's yaw but does not take its pitch, so driving up a ramp
    // does not swing the view.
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
        // The outline material has to be in both cameras' post-processing, since either of them
        // can be the active view.
        const std::vector<FWeightedBlendable>& Blendables = Camera->PostProcessSettings.WeightedBlendables.Array;
        ASSERT_EQ(Blendables.size(), 1u) << "the outline of what is focused or guided";
        EXPECT_EQ(Blendables[0].Weight, 1.0f);
        EXPECT_NE(Blendables[0].Object.Get(), nullptr);
    }
    // 0.86 of 20 kWh, so the rover starts with 17.2 kWh. The battery tests below count down from
    // this.
    EXPECT_NEAR(Rover->GetEnergy_kWh(), 0.86 * 20.0, 1e-12);
    EXPECT_EQ(Rover->GetMood(), EVlRevuMood::Atento);

    // The settings a level file or a test may set by name, with their defaults.
    struct FDefault
    {
        const char* Name;
        VlJson::FValue Value;
    };
    // Read through the property system rather than the members, so this pins the names as well as
    // the values. Renaming a member would break level files that set it by name.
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
    // The lower-case name still finds the property, so the lookup ignores case, and the JSON
    // number is stored as a float.
    EXPECT_EQ(VlProperties::SetObjectPropertyFromJson(*Rover, "maxtrackspeed_mpers", 1.2), ESetResult::Set);
    EXPECT_EQ(Rover->MaxTrackSpeed_MPerS, 1.2f);
}

TEST_F(RoverWorld, DrivesStraightOnTheFloorRestingAtEveryStep)
{
    Rover = SpawnRover({0, 0, 200});
    // Spawned at 200 and found near 82 before a single step has run, so the drop onto the floor
    // happens during the spawn.
    EXPECT_NEAR(Rover->GetActorLocation().Z, 82.0, 3.0) << "snapped at begin-play";
    EXPECT_TRUE(IsResting());

    Rover->SetDriveInput(1.0f, 0.0f);
    double XAtTwoSeconds = 0.0;
    for (int32_t Step = 1; Step <= 5 * 30; ++Step)
    {
        Rover->StepDrive(Frame);
        ASSERT_TRUE(IsResting()) << "step " << Step;
        EXPECT_FALSE(Rover->WasBlocked());
        // Distance is measured between seconds 2 and 3. At 0.6 m/s² full speed is reached after
        // 0.8 / 0.6 = 1.33 s, so this second is driven at constant speed and must cover 80 cm.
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
    // The rover starts at X 0 and drives straight, so its X in centimetres divided by 100 is the
    // distance the odometer should show in metres.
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
        // The turn is summed from step to step, because the yaw itself jumps by 360 degrees at the
        // seam and the difference between end and start could mislead.
        double Yaw = Rover->GetActorRotation().Yaw;
        double Turned = 0.0;
        double TurnedInLastSecond = 0.0;
        for (int32_t Step = 1; Step <= 3 * 30; ++Step)
        {
            Rover->StepDrive(Frame);
            const double Change = YawChange(Yaw, Rover->GetActorRotation().Yaw);
            Yaw = Rover->GetActorRotation().Yaw;
            Turned += Change;
            // Counts steps 61 to 90 only, when the tracks have long reached full speed, so that
            // the acceleration does not lower the measured rate.
            TurnedInLastSecond += Step > 2 * 30 ? Change : 0.0;
        }
        EXPECT_GT(Rover->GetLeftTrackSpeed(), 0.79f);
        EXPECT_LT(Rover->GetRightTrackSpeed(), -0.79f);
        EXPECT_NEAR(Rover->GetForwardSpeed(), 0.0f, 1e-6f);
        EXPECT_GT(Turned, 20.0) << "positive yaw is a turn to the right";
        // 1.1429 rad/s is 65.48 degrees per second. The tracks run at +0.8 and -0.8 m/s here,
        // which also leaves the forward speed at zero.
        EXPECT_NEAR(TurnedInLastSecond, 65.5, 0.2) << "1.1429 rad/s at full speed";
        EXPECT_LT((Rover->GetActorLocation() - Start).Size(), 30.0);
        // Taken away before the next rover is spawned at the same place, so that the first one's
        // hull is not in its way.
        Rover->Destroy();
    }
    // W and A together: the left track stops, the right one runs.
    Rover = SpawnRover({0, 0, 120});
    // Forward 1 and turn -1 cancel on the left track and add up on the right. The right speed is
    // only asked to exceed 0.3, which leaves open how the mix is limited to full speed.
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
    // Pitched by 12 degrees, the block's lower end lies under the floor. Its upper face comes out
    // of the floor near x = 1560, so the rover meets a slope and not a step, and it ends near x =
    // 2180.
    AddBlock({1800, 0, 0}, {400, 300, 50}, FRotator(12, 0, 0));
    Rover = SpawnRover({900, 0, 120});
    Rover->SetDriveInput(1.0f, 0.0f);
    float MostTilt = 0.0f;
    double MostPower = 0.0;
    // Fifteen seconds give about 11.5 m of driving, from x = 900 to a little over 2000: past the
    // ramp's middle but short of its upper edge, where the rover would tip over the end.
    for (int32_t Step = 0; Step < 15 * 30; ++Step)
    {
        Rover->StepDrive(Frame);
        // Called after StepDrive because the power is worked out here from the speed and slope the
        // drive step has just left. StepDrive by itself does not stand in for the whole tick.
        Rover->StepEnergy(Frame);
        MostTilt = std::max(MostTilt, Rover->GetTiltDeg());
        MostPower = std::max(MostPower, Rover->GetPower_kW());
        ASSERT_TRUE(IsResting()) << "step " << Step;
    }
    EXPECT_GT(MostTilt, 6.0f);
    EXPECT_LT(MostTilt, 20.0f);
    // 0.78424 kW is the draw at full speed on the flat, as PowerAndTheLowChargeCut checks; the
    // climb must add at least 0.5 kW to it.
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
    // Reversing to the wall takes roughly 8.5 s, so the rover goes on pushing against it for the
    // remaining 6.5 s. That is what shows whether a lasting block would start the mood again.
    for (int32_t Step = 0; Step < 15 * 30; ++Step)
    {
        const EVlRevuMood Before = Rover->GetMood();
        Rover->StepDrive(Frame);
        // Counts changes into Negativo, not steps spent in it. A rover that left the mood and fell
        // back into it while still pushing would count twice.
        MoodChangesToNegativo += Before != EVlRevuMood::Negativo && Rover->GetMood() == EVlRevuMood::Negativo ? 1 : 0;
        if (Rover->WasBlocked())
        {
            ++BlockedSteps;
            // A blocked step drops the track speed to zero, so the rover does not store up speed
            // against the wall and shoot off when the way is free.
            EXPECT_EQ(Rover->GetLeftTrackSpeed(), 0.0f);
            EXPECT_EQ(Rover->GetForwardSpeed(), 0.0f);
        }
        LeastX = std::min(LeastX, Rover->GetActorLocation().X);
    }
    EXPECT_GT(BlockedSteps, 0);
    EXPECT_EQ(MoodChangesToNegativo, 1);
    // The wall's face is at -750 and the hull reaches 120 behind the root, so the root can come to
    // -630. The other 2 cm are tolerance.
    EXPECT_GE(LeastX, -632.0);

    Rover->SetDriveInput(1.0f, 0.0f);
    // A third of a second is enough to clear the block. The mood returns to Atento as soon as a
    // step is no longer blocked.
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
    // Corner 0 is ahead of the root and to its left, left being negative Y.
    EXPECT_NEAR(FrontLeft.X, 92.0, 0.5);
    EXPECT_NEAR(FrontLeft.Y, -103.0, 0.5);
    EXPECT_NEAR(FrontLeft.Z, 0.0, 3.0) << "the track bottoms touch the floor";
    // An index outside 0 to 3 gives the actor's own location, so a bad index yields a usable point
    // and does not read past the corners.
    EXPECT_EQ(Rover->GetCornerLocation(4), Rover->GetActorLocation());
    EXPECT_EQ(Rover->GetCornerLocation(-1), Rover->GetActorLocation());

    // Far beyond the floor there is nothing under any corner.
    AVlRevuPawn* Lost = SpawnRover({20000, 0, 300});
    // With no ground to sit on, the rover stays 150 above the height it was asked for. The floor
    // ends at x = 8000, so no corner finds it.
    EXPECT_NEAR(Lost->GetActorLocation().Z, 450.0, 1e-6);
}

TEST_F(RoverWorld, LookIsHeldToItsRangeAndTheViewsSwitchCameras)
{
    Rover = SpawnRover({0, 0, 120});
    Rover->AddLookInput(1000.0f, 1000.0f);
    EXPECT_EQ(Rover->GetLookYawDeg(), 175.0f);
    EXPECT_EQ(Rover->GetLookPitchDeg(), 50.0f);
    // The travel counts the degrees the look really moved, not the 1000 asked for: 175 in yaw, and
    // 58 in pitch from a start at -8 up to 50.
    EXPECT_FLOAT_EQ(Rover->GetLookTravelDeg(), 175.0f + 58.0f);

    // The exterior arm follows the look in the tick, its pitch held to -60..10.
    Rover->Tick(Frame);
    EXPECT_EQ(Rover->ExteriorArm->GetRelativeRotation(), FRotator(10, 175, 0));

    FMinimalViewInfo View;
    Rover->CalcCamera(Frame, View);
    EXPECT_TRUE(View.Location.Equals(Rover->MastCamera->GetComponentLocation(), 1e-6)) << "the visor's view";

    Rover->SetExteriorView(true);
    // No tick lies between the switch and this call, so the new view must take effect at once.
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
    // The field of view is held between 75 and 90 degrees: 120 comes out as 90 here, and 60 as 75
    // below.
    EXPECT_EQ(Rover->MastCamera->FieldOfView, 90.0f);
    EXPECT_EQ(Rover->ExteriorCamera->FieldOfView, 90.0f);
    // A reference, so the checks after the second ApplySettings see the new values without
    // fetching them again.
    const FPostProcessSettings& Lens = Rover->MastCamera->PostProcessSettings;
    // A post-process value counts only when its override flag is set; without the flag the camera
    // would keep the default vignette.
    EXPECT_TRUE(Lens.bOverride_VignetteIntensity);
    EXPECT_EQ(Lens.SceneFringeIntensity, 0.0f);
    // Turning the effects off removes the colour fringe and the grain but leaves a weaker
    // vignette, 0.25 against 0.55.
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
    // Both cases use the same rover, so the second also shows that the first acknowledgement left
    // nothing behind. Afirmativo comes back as Atento because it is the acknowledgement's own
    // mood, and returning to it would look as if the nod had not ended.
    for (const FCase& Case : Cases)
    {
        Rover->SetMood(Case.Before);
        Rover->PlayAcknowledge();
        EXPECT_EQ(Rover->GetMood(), EVlRevuMood::Afirmativo);
        // 65 ticks are 2.17 s and 67 are 2.23 s. The end must fall between them, and the spare
        // tick absorbs rounding in the summed frame times.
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
    // The callback reads Elapsed while the tick is still running, before the loop adds the step,
    // so CalledAt can lag by one step. The tolerance below allows for that.
    ASSERT_TRUE(Rover->StartArmTransfer({100, 0, 0}, {200, 0, 0}, [&] {
        ++FirstCalls;
        CalledAt = Elapsed;
    }));
    // The refusal must also drop the second callback: SecondCalls stays at zero to the end of the
    // transfer.
    EXPECT_FALSE(Rover->StartArmTransfer({0, 0, 0}, {1, 0, 0}, [&] { ++SecondCalls; }));

    const float Step = 0.05f;
    float IdleAt = -1.0f;
    // Stops as soon as the arm is idle. The limit of 120 steps, or 6 s, keeps a transfer that
    // never ends from hanging the test.
    for (int32_t Index = 0; Index < 120 && IdleAt < 0.0f; ++Index)
    {
        Rover->Tick(Step);
        Elapsed += Step;
        if (Rover->IsArmBusy())
        {
            // The hotel load of 0.25 kW plus the arm's 0.3 kW, with the tracks standing still.
            EXPECT_NEAR(Rover->GetPower_kW(), 0.25 + 0.3, 1e-9) << "the arm draws while busy";
        }
        else
        {
            IdleAt = Elapsed;
        }
    }
    EXPECT_EQ(FirstCalls, 1);
    EXPECT_EQ(SecondCalls, 0);
    // The callback comes at 3.6 s, while the arm stays busy until 4.8 s: the handover is reported
    // before the arm has folded back, and a new transfer is still refused in between.
    EXPECT_NEAR(CalledAt, 3.6f, Step + 1e-4f);
    EXPECT_NEAR(IdleAt, 4.8f, Step + 1e-4f);
    EXPECT_NEAR(Rover->GetPower_kW(), 0.25, 1e-9);
}

TEST_F(RoverWorld, KitIsShownWhileCarried)
{
    Rover = SpawnRover({0, 0, 120});
    // Carrying the kit is shown by the kit component's visibility, which must follow the flag both
    // ways and without a tick.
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
    // Two seconds, longer than the 1.33 s needed to reach full speed, so the power is read at a
    // steady 0.8 m/s.
    for (int32_t Step = 0; Step < 60; ++Step)
    {
        Rover->StepDrive(Frame);
    }
    Rover->StepEnergy(Frame);
    // 0.25 kW of this is the hotel load; the other 0.53424 kW drive the tracks.
    EXPECT_NEAR(Rover->GetPower_kW(), 0.78424, 5e-4) << "0.8 m/s on the flat";

    // Without the mission clock the energy comes only from the frames and the clock's handler:
    // sixty-five hours of hotel load leave less than 5 %.
    Rover->HandleTimeAdvanced(0.0, 65.5 * 3600.0, FText());
    // 65.5 h at 0.25 kW take 16.375 kWh of the 17.2, which leaves 0.825 kWh, or about 4.1 % of 20.
    // That is under the 5 % at which the low-charge rules apply.
    EXPECT_LT(Rover->GetEnergyFraction(), 0.05f);
    Rover->PlayAcknowledge();
    Rover->StepEnergy(Frame);
    EXPECT_EQ(Rover->GetMood(), EVlRevuMood::Afirmativo) << "no alert during an acknowledgement";
    // Three seconds outlast both the acknowledgement and the slowing from 0.8 to 0.32 m/s. The
    // drive input is still fully forward, so it is the low charge that holds the speed down.
    for (int32_t Step = 0; Step < 90; ++Step)
    {
        Rover->Tick(Frame);
    }
    EXPECT_NEAR(Rover->GetLeftTrackSpeed(), 0.32f, 1e-5f) << "40 % of full speed";
    EXPECT_EQ(Rover->GetMood(), EVlRevuMood::Alerta);

    Rover->HandleTimeAdvanced(0.0, 1e9, FText());
    // 1e9 s would cost more than 69,000 kWh. The result has to be exactly zero, so the charge is
    // clamped and not merely small.
    EXPECT_EQ(Rover->GetEnergy_kWh(), 0.0) << "never below empty";
}

namespace
{
// The same world, but with a game instance that carries the mission clock and the settings, so the
// rover finds both when it is spawned.
class RoverWithClock : public RoverWorld
{
protected:
    void SetUp() override
    {
        // The core ticker is shared by the whole process; it is emptied here and again at the end
        // so that callbacks do not carry over between tests.
        FTSTicker::GetCoreTicker().Reset();
        Game = NewObject<UGameInstance>(nullptr);
        Game->Init({UVlMissionClock::StaticClass(), UVlSettingsSubsystem::StaticClass()});
        Clock = Game->GetSubsystem<UVlMissionClock>();
        // Unpaused and at scale 1, the clock moves by exactly the time it is ticked with, which
        // the frame-by-frame check below relies on.
        Clock->SetPaused(false);
        Clock->SetTimeScale(1.0f);
        // Comes last because the base creates the world with GameInstance(), which returns null
        // until Game exists.
        RoverWorld::SetUp();
    }
    void TearDown() override
    {
        RoverWorld::TearDown();
        // The world goes before the game instance, since it was created with a plain pointer to it
        // and its actors use the subsystems.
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
    // The rover takes its settings from the subsystem while it is spawned; no ApplySettings call
    // is needed.
    EXPECT_EQ(Rover->MastCamera->FieldOfView, Game->GetSubsystem<UVlSettingsSubsystem>()->GetSettings().FieldOfView);
    const double Full = Rover->GetEnergy_kWh();

    // 3600 s at 0.25 kW is 0.25 kWh.
    Clock->AdvanceBy(3600.0, FText::FromString("espera"));
    EXPECT_NEAR(Full - Rover->GetEnergy_kWh(), 0.25, 1e-12) << "an hour's advance";
    // A negative advance must neither charge the battery nor cost energy.
    Clock->AdvanceBy(-100.0, FText());
    EXPECT_NEAR(Full - Rover->GetEnergy_kWh(), 0.25, 1e-12) << "nothing for going nowhere";

    // Frames at rest: the clock moves with them and the rover ticks.
    const double Start = Rover->GetEnergy_kWh();
    const double StartSeconds = Clock->GetMissionSeconds();
    for (int32_t Step = 0; Step < 300; ++Step)
    {
        // The clock's tick announces its advance to the rover, and the rover's own tick follows.
        // If both paid the hotel load, ten seconds would cost twice the expected 0.00069 kWh, far
        // outside the tolerance of 1e-12.
        Clock->Tick(Frame);
        Rover->Tick(Frame);
    }
    const double Seconds = Clock->GetMissionSeconds() - StartSeconds;
    // The tolerance covers the rounding of 1/30 as a float over 300 frames. The energy check uses
    // the measured Seconds for the same reason.
    EXPECT_NEAR(Seconds, 10.0, 1e-3);
    EXPECT_NEAR(Start - Rover->GetEnergy_kWh(), Seconds * 0.25 / 3600.0, 1e-12);

    // Gone with its world: the clock's advances reach no rover.
    World->EndWorld(EEndPlayReason::Quit);
    // The rover is gone with the world, so Rover must not be used from here on. TearDown then
    // finds a null world and does not end it twice.
    World.reset();
    // Would call into a destroyed rover if its subscription to the clock had outlived it.
    Clock->AdvanceBy(3600.0, FText());
}

// ----- The body

namespace
{
// Gives null for a missing part, and also when the first material slot does not hold a dynamic
// instance, so callers can compare the result directly.
UMaterialInstanceDynamic* Glow(const UStaticMeshComponent* Part)
{
    return Part != nullptr ? Cast<UMaterialInstanceDynamic>(Part->GetMaterial(0)) : nullptr;
}

const UStaticMeshComponent* StandIn(const AVlRevuPawn& Rover, const char* Part)
{
    const UStaticMeshComponent* Found = Rover.FindPart(FName(Part));
    if (Found == nullptr)
    {
        return nullptr;
    }
    for (const USceneComponent* Child : Found->GetAttachChildren())
    {
        if (Child->GetName() == std::string(Part) + "_Sustituto")
        {
            return Cast<UStaticMeshComponent>(Child);
        }
    }
    return nullptr;
}

// Where the heavy arm's tip ends up reaching for Target: through a real transfer, in its grip phase
// (reach done, weight 1, the target held at the pick-up point).
FVector ReachFor(AVlRevuPawn& Rover, const FVector& Target)
{
    // The transfer is still running when this function returns, so the caller must let the arm
    // become idle before reaching again, or the next start is refused. The 45 ticks cover 1.5 s,
    // which lies within the grip phase.
    EXPECT_TRUE(Rover.StartArmTransfer(Target, Target + FVector(0, 0, 10), [] {}));
    for (int32_t Frame_ = 0; Frame_ < 45; ++Frame_)
    {
        Rover.Tick(Frame);
    }
    EXPECT_FLOAT_EQ(Rover.GetArmTransfer().Weight, 1.0f);
    return Rover.GetArmTipLocation();
}
} // namespace

TEST_F(RoverWorld, BodyIsAssembledFromThePartDescriptionWithStandInsAndGlowingLights)
{
    Rover = SpawnRover({0, 0, 120});
    // 54 entries less the collision shape and the camera socket of the mesh files.
    EXPECT_EQ(Rover->GetRig().Parts.size(), 54u);
    for (const char* Name : {"SM_REVU_Chasis", "SM_REVU_Cabeza", "SM_REVU_BrazoPesado_MunecaCabeceo", "SM_REVU_Eslabon"})
    {
        ASSERT_NE(Rover->FindPart(FName(Name)), nullptr) << Name;
    }
    // The two leftover entries are in the description but must not become parts that are drawn.
    EXPECT_EQ(Rover->FindPart(FName("UCX_SM_REVU_Chasis")), nullptr);
    EXPECT_EQ(Rover->FindPart(FName("SOCKET_Camara_Mastil")), nullptr);
    EXPECT_EQ(Rover->FindPart(FName("SM_REVU_Chasis"))->GetAttachParent(), Rover->RigRoot);
    // The head hangs on the mast tube, so whatever turns the mast carries the head and the visor
    // along.
    EXPECT_EQ(Rover->FindPart(FName("SM_REVU_Cabeza"))->GetAttachParent(), Rover->FindPart(FName("SM_REVU_Mastil_Tubo")));
    EXPECT_EQ(Rover->GetRealMeshCount(), 0) << "no part meshes ship yet";

    // Every part of the stand-in table shows its basic shape, sized as the table says.
    for (const auto& [Name, Shape] : AVlRevuPawn::BuildPlaceholderTable())
    {
        // Goes through the rover's own table, so a shape added there is checked here without
        // changing the test.
        const UStaticMeshComponent* Shown = StandIn(*Rover, Name.ToString().c_str());
        ASSERT_NE(Shown, nullptr) << Name.ToString();
        ASSERT_NE(Shown->GetStaticMesh(), nullptr) << Name.ToString();
        EXPECT_EQ(Shown->GetRelativeScale3D(), Shape.Size_M) << Name.ToString();
    }
    // The chassis: 2.2 m long, its centre 80 cm above the rig's root.
    const UStaticMeshComponent* Chassis = StandIn(*Rover, "SM_REVU_Chasis");
    // The offset is given in the rig's space and in centimetres, and passes through the root's
    // transform because the rover has been moved down onto the floor.
    EXPECT_TRUE(Chassis->GetComponentLocation().Equals(Rover->RigRoot->GetComponentTransform().TransformPosition({0, 0, 80}), 1e-6));

    // The link template is not drawn; without a link mesh no links are laid.
    EXPECT_FALSE(Rover->FindPart(FName("SM_REVU_Eslabon"))->IsVisible());
    // The links repeat the template's mesh, and a basic shape is not accepted in its place. The
    // last test supplies a real mesh for this.
    EXPECT_TRUE(Rover->GetTrackLinks().empty());

    // The visor looks out of the head's front.
    EXPECT_EQ(Rover->MastCamera->GetAttachParent(), Rover->FindPart(FName("SM_REVU_Cabeza")));
    EXPECT_EQ(Rover->MastCamera->GetRelativeLocation(), FVector(12.65, 0, 0.4));

    // The ring light and beacon glow through their own emissive instances.
    ASSERT_EQ(Rover->RingMaterials.size(), 1u);
    UMaterialInstanceDynamic* Ring = Rover->RingMaterials[0];
    // The material kept in RingMaterials must be the one on the shown part; writing the mood's
    // colour to another instance would change nothing on screen.
    EXPECT_EQ(Glow(StandIn(*Rover, "SM_REVU_AnilloLuz")), Ring);
    ASSERT_NE(Ring->GetParent(), nullptr);
    EXPECT_EQ(Ring->GetParent()->GetPathName(), AVlRevuPawn::EmissiveMaterialPath);
    const UMaterialInstanceDynamic* Beacon = Glow(StandIn(*Rover, "SM_REVU_Baliza"));
    ASSERT_NE(Beacon, nullptr);
    // The beacon's look is set once through these named parameters, with its blink rate among
    // them.
    EXPECT_EQ(Beacon->K2_GetVectorParameterValue("Color"), FLinearColor(1.0f, 0.35f, 0.08f, 1.0f));
    EXPECT_EQ(Beacon->K2_GetScalarParameterValue("IntensidadCdM2"), 400.0f);
    EXPECT_EQ(Beacon->K2_GetScalarParameterValue("ParpadeoHz"), 0.5f);
    EXPECT_NE(Glow(StandIn(*Rover, "SM_REVU_Chasis")), Ring) << "the chassis keeps its grey";
}

TEST_F(RoverWorld, WithoutItsPartDescriptionTheRoverIsABoxWithCameras)
{
    FActorSpawnParameters Deferred;
    // Holds construction back so that RigFile can be changed first. The parts are assembled in
    // FinishSpawning, and a path set after that would come too late.
    Deferred.bDeferConstruction = true;
    AVlRevuPawn* Bare = World->SpawnActor<AVlRevuPawn>(FTransform(FVector(500, 0, 120)), Deferred);
    Bare->RigFile = "SourceAssets/REVU/no_existe.json";
    World->FinishSpawning(Bare);
    // A look and a tick run the posing code with no mast, head or arm to pose, which must pass
    // without touching missing parts.
    Bare->AddLookInput(20.0f, 20.0f);
    Bare->Tick(Frame);
    EXPECT_EQ(Bare->FindPart(FName("SM_REVU_Chasis")), nullptr);
    EXPECT_TRUE(Bare->RingMaterials.empty());
    // With no head to carry it, the visor camera stays on the hull.
    EXPECT_EQ(Bare->MastCamera->GetAttachParent(), Bare->Body);
}

TEST_F(RoverWorld, VisorFollowsTheLookThroughMastAndHead)
{
    Rover = SpawnRover({0, 0, 120});
    const float Looks[][2] = {{0, 0}, {40, 30}, {-120, -60}, {175, 50}};
    for (const auto& L : Looks)
    {
        // Look input is relative, so the present angle is subtracted to land on the listed one:
        // going from yaw 40 to -120 adds -160. This relies on the default sensitivity of 1.
        Rover->AddLookInput(L[0] - Rover->GetLookYawDeg(), L[1] - Rover->GetLookPitchDeg());
        Rover->Tick(Frame);
        const FRotator View = Rover->MastCamera->GetComponentRotation();
        // Yaw is compared relative to the hull and normalised, so that a result across the seam is
        // not read as being 360 degrees off. Pitch needs neither, as the rover stands level.
        EXPECT_NEAR(FRotator::NormalizeAxis(View.Yaw - Rover->GetActorRotation().Yaw), L[0], 0.5) << L[0];
        EXPECT_NEAR(View.Pitch, L[1], 0.5) << L[1];
    }
}

TEST_F(RoverWorld, HeadTakesTheMoodOnlyInTheExteriorView)
{
    Rover = SpawnRover({0, 0, 120});
    Rover->AddLookInput(0.0f, -Rover->GetLookPitchDeg()); // level: the head's own angle is the mood's
    Rover->SetMood(EVlRevuMood::Triste); // head down 18°, mast tube 8°, antenna arm 15°
    // One second, enough for the mood to blend in fully, so the antenna shows its whole 15
    // degrees.
    for (int32_t Index = 0; Index < 30; ++Index)
    {
        Rover->Tick(Frame);
    }
    const UStaticMeshComponent* Head = Rover->FindPart(FName("SM_REVU_Cabeza"));
    const UStaticMeshComponent* Antenna = Rover->FindPart(FName("SM_REVU_Antena_Brazo"));
    // In the visor view the mood's head angle is left out, because the camera sits on the head and
    // the player's view would nod with it. The antenna takes its share in both views.
    EXPECT_NEAR(Head->GetRelativeRotation().Pitch, 0.0, 1e-6) << "the visor stays on the look";
    EXPECT_NEAR(Antenna->GetRelativeRotation().Pitch, -15.0, 1e-4);
    Rover->SetExteriorView(true);
    // One tick is enough for the full 18 degrees: the mood had gone on blending while the head did
    // not show it.
    Rover->Tick(Frame);
    EXPECT_NEAR(Head->GetRelativeRotation().Pitch, -18.0, 1e-4);
}

TEST_F(RoverWorld, WheelsTurnWithTheirTracks)
{
    Rover = SpawnRover({0, 0, 120});
    Rover->SetDriveInput(0.0f, 1.0f); // turning on the spot: the tracks run opposite ways
    for (int32_t Index = 0; Index < 20; ++Index)
    {
        Rover->Tick(Frame);
    }
    // Guards the checks below: with the tracks at rest, phase and wheel angle would both be zero
    // and agree whatever the code did.
    ASSERT_GT(std::fabs(Rover->GetLeftTrackPhaseDeg()), 1.0);
    const auto Pitch = [&](const char* Part) { return Rover->FindPart(FName(Part))->GetRelativeRotation().Pitch; };
    // Compares angles as directions, because the phase may count on past a full turn while a
    // component's rotation is wrapped.
    const auto SameAngle = [](double A, double B) { return std::fabs(FRotator::NormalizeAxis(A - B)) < 1e-3; };
    for (const char* Left : {"SM_REVU_Rueda_FL_Motriz", "SM_REVU_Rueda_RL_Guia"})
    {
        // Positive phase means forward travel, and a wheel rolling forward turns to negative
        // pitch, hence the sign.
        EXPECT_TRUE(SameAngle(Pitch(Left), -Rover->GetLeftTrackPhaseDeg())) << Left;
    }
    // The right wheels follow their own track. It runs the other way here, so a wheel tied to the
    // wrong side would fail.
    for (const char* Right : {"SM_REVU_Rueda_FR_Motriz", "SM_REVU_Rueda_RR_Guia"})
    {
        EXPECT_TRUE(SameAngle(Pitch(Right), -Rover->GetRightTrackPhaseDeg())) << Right;
    }
}

TEST_F(RoverWorld, HeavyArmTipReachesATargetWithinReach)
{
    Rover = SpawnRover({0, 0, 120});
    // Turned by 30 degrees so that rig space and world space differ; an arm that mixed them up
    // would still pass with the rover facing along X.
    Rover->SetActorRotation(FRotator(0, 30, 0));
    const FTransform Root = Rover->RigRoot->GetComponentTransform();
    // Ahead at ground level, off to either side, below and above: all inside the joints' range.
    const FVector Targets[] = {{290, 34, 0}, {300, 90, -10}, {285, -30, 15}, {270, 34, -20}, {300, 34, 30}};
    for (const FVector& Local : Targets)
    {
        const FVector Target = Root.TransformPosition(Local);
        EXPECT_LT(FVector::Dist(ReachFor(*Rover, Target), Target), 1.0) << Local.X << "," << Local.Y << "," << Local.Z;
        // Lets the transfer run out, since the next ReachFor cannot start one while the arm is
        // busy.
        while (Rover->IsArmBusy())
        {
            Rover->Tick(Frame);
        }
    }
}

TEST_F(RoverWorld, HeavyArmStretchesToItsLengthTowardATargetOutOfReach)
{
    Rover = SpawnRover({0, 0, 120});
    const FTransform Root = Rover->RigRoot->GetComponentTransform();
    // Fifty metres ahead, at the same side offset of 34 as the targets within reach.
    const FVector Target = Root.TransformPosition({5000, 34, 0});
    const FVector Tip = ReachFor(*Rover, Target);
    const FVector Shoulder = Rover->FindPart(FName("SM_REVU_BrazoPesado_Brazo"))->GetComponentLocation();
    const FVector Wrist = Rover->FindPart(FName("SM_REVU_BrazoPesado_MunecaCabeceo"))->GetComponentLocation();
    // A triangle whose sides cannot meet easily yields values that are not numbers. Checking the
    // points first makes such a failure plain before lengths are worked out from them.
    for (const double V : {Tip.X, Tip.Y, Tip.Z, Wrist.X, Wrist.Y, Wrist.Z})
    {
        ASSERT_TRUE(std::isfinite(V));
    }
    // The lengths are in metres, hence the factor 100. The margin keeps the elbow slightly bent,
    // so the arm ends a little short of its full length.
    const double Length = (VlRevuPosing::Arm::UpperArm + VlRevuPosing::Arm::Forearm() - VlRevuPosing::Arm::StretchMargin) * 100.0;
    EXPECT_NEAR(FVector::Dist(Shoulder, Wrist), Length, 0.5) << "stretched out, short of straight";
    // Directions are compared in the rig's space and in the horizontal plane only, so the tip's
    // height is left out. The tolerance of 1e-3 rad is about 0.06 degrees.
    const FVector Toward = Root.InverseTransformVector(Target - Shoulder);
    const FVector Reached = Root.InverseTransformVector(Tip - Shoulder);
    EXPECT_NEAR(std::atan2(Reached.Y, Reached.X), std::atan2(Toward.Y, Toward.X), 1e-3) << "pointing at the target";
}

TEST_F(RoverWorld, RingLightShowsTheMoodAndFlashesForAnAcknowledgement)
{
    Rover = SpawnRover({0, 0, 120});
    ASSERT_EQ(Rover->RingMaterials.size(), 1u);
    const UMaterialInstanceDynamic* Ring = Rover->RingMaterials[0];
    Rover->SetMood(EVlRevuMood::Negativo); // red, intensity 12, 1 Hz
    for (int32_t Index = 0; Index < 8; ++Index)
    {
        // 1/32 has an exact binary value, so eight ticks add up to exactly 0.25 s, where a 1 Hz
        // pulse has its crest.
        Rover->Tick(1.0f / 32.0f); // a quarter second: the pulse's crest
    }
    EXPECT_EQ(Ring->K2_GetVectorParameterValue("Color"), FLinearColor(1.0f, 0.3f, 0.2f, 1.0f));
    // Intensity 12 times 40 gives 480 at the pulse's full height.
    EXPECT_NEAR(Ring->K2_GetScalarParameterValue("IntensidadCdM2"), 12 * 40 * 1.0, 1.0);
    EXPECT_EQ(Ring->K2_GetScalarParameterValue("Encendido"), 1.0f);

    Rover->PlayAcknowledge(); // green, intensity 14
    Rover->Tick(0.05f);
    EXPECT_EQ(Ring->K2_GetVectorParameterValue("Color"), FLinearColor(0.3f, 1.0f, 0.45f, 1.0f));
    // The acknowledgement replaces the pulse by flashes: 14 * 40 * 1.6 = 896 at 0.05 s, and 14 *
    // 40 * 0.35 = 196 at 0.2 s.
    EXPECT_NEAR(Ring->K2_GetScalarParameterValue("IntensidadCdM2"), 14 * 40 * 1.6, 1e-3) << "first flash";
    Rover->Tick(0.15f);
    EXPECT_NEAR(Ring->K2_GetScalarParameterValue("IntensidadCdM2"), 14 * 40 * 0.35, 1e-3) << "between flashes";
}

// A machine with one track module and a link mesh: the links are laid round its loop.
TEST(RoverTrackLinks, LinksAreLaidRoundEachTrackModuleFromTheLinkMesh)
{
    FVlTempTree Tree;
    // These caches are shared by the whole process. They are cleared so that this tree's mesh is
    // found, and cleared again at the end so that later tests do not find it.
    FAssetCache::Get().Reset();
    FMeshIndex::Get().Reset();
    // One triangle is enough to count as a mesh: three positions of three 4-byte floats make the
    // 36 bytes. The path matches the rover's default MeshFolder and the file is named after the
    // link part, which is how the two are matched.
    Tree.WriteFile("Content/REVU/Mallas/SM_REVU_Eslabon.gltf", R"({
  "asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
  "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAAAAAAIC/"}],
  "bufferViews": [{"buffer": 0, "byteLength": 36}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                 "min": [-1, 0, 0], "max": [1, 0, 1]}]
})");
    // The loop has three points, each with x, z and an angle. Module RR is named among the corners
    // but missing from the part list, so it must be passed over without links.
    const std::string RigPath = Tree.WriteFile("revu.json", R"({"piezas": [
        {"nombre": "SM_REVU_Chasis", "pivote_m": [0, 0, 0]},
        {"nombre": "SM_REVU_Oruga_FL", "padre": "SM_REVU_Chasis", "pivote_m": [0.9, 0.9, 0.25]},
        {"nombre": "SM_REVU_Eslabon", "padre": "SM_REVU_Chasis", "pivote_m": [0, 0, 0]}],
      "orugas": {"puntos_xz_ang": [[-0.21, -0.215, 0], [0.425, 0.0, 90.0], [0.21, 0.215, 180]],
                 "por_esquina": {"FL": {"modulo": "SM_REVU_Oruga_FL", "centro_oruga_local_y_m": 0.145},
                                 "RR": {"modulo": "SM_REVU_Oruga_RR", "centro_oruga_local_y_m": -0.145}}}})");
    TUniqueObjectPtr<UWorld> World = UWorld::CreateWorld(nullptr, "/Game/Maps/L_Prueba");
    FActorSpawnParameters Deferred;
    // Deferred so that the rover is built from this description and not from its default one.
    Deferred.bDeferConstruction = true;
    World->BeginPlay();
    AVlRevuPawn* Rover = World->SpawnActor<AVlRevuPawn>(FTransform(FVector(0, 0, 120)), Deferred);
    Rover->RigFile = RigPath;
    World->FinishSpawning(Rover);

    ASSERT_EQ(Rover->GetTrackLinks().size(), 1u) << "the module that was not assembled gets none";
    const UInstancedStaticMeshComponent* Links = Rover->GetTrackLinks()[0];
    EXPECT_EQ(Links->GetName(), "SM_REVU_Oruga_FL_Eslabones");
    EXPECT_EQ(Links->GetAttachParent(), Rover->FindPart(FName("SM_REVU_Oruga_FL")));
    EXPECT_EQ(Links->GetStaticMesh(), Rover->FindPart(FName("SM_REVU_Eslabon"))->GetStaticMesh());
    EXPECT_EQ(Links->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    // One instance for each point of the loop.
    ASSERT_EQ(Links->GetInstanceCount(), 3);
    FTransform Nose;
    ASSERT_TRUE(Links->GetInstanceTransform(1, Nose));
    // Instance 1 comes from the point (0.425, 0.0, 90): 0.425 m becomes 42.5 cm, and the module's
    // centre offset of 0.145 m becomes -14.5 because Y changes sign between the description and
    // the engine.
    EXPECT_TRUE(Nose.GetLocation().Equals(FVector(42.5, -14.5, 0.0), 1e-9));
    EXPECT_NEAR(Nose.Rotator().Pitch, 90.0, 1e-6);
    EXPECT_FALSE(Rover->FindPart(FName("SM_REVU_Eslabon"))->IsVisible()) << "the template itself is not drawn";
    // No fixture does this here, so the test ends its own world, and does so before the caches
    // holding its mesh are cleared.
    World->EndWorld(EEndPlayReason::Quit);
    FAssetCache::Get().Reset();
    FMeshIndex::Get().Reset();
}
