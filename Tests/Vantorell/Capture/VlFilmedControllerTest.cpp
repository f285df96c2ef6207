// The shot runner with the game's own player controller: a visor shot hands its moves to the
// controller, and "apuntar" has the controller aim the base antenna toward the Earth, also in a
// shot without the visor, where the controller otherwise stands still. The game's own shot of the
// site's antenna, filmed here, must show the whole antenna as it aims.

#include "Platform/Config/CommandLine.h"
#include "Platform/Core/PlatformTime.h"
#include "Platform/Core/ScreenMessages.h"
#include "Platform/Files/FileHelper.h"
#include "Platform/Render/ScreenshotRequest.h"
#include "Platform/World/CameraActor.h"
#include "Vantorell/Capture/VlRodaje.h"
#include "Vantorell/Core/VlPlayerTestWorld.h"
#include "VlFilmingReset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

class VlFilmedControllerTest : public VlPlayerTestWorld
{
protected:
    void SetUp() override
    {
        VlPlayerTestWorld::SetUp();
        FPlatformTime::SetManualSeconds(1000.0);
        // No pixels here: the frames' outcomes do not matter, only what the runner drives.
        FScreenshotRequest::SetDrawingViewportOpen(true);
    }

    void TearDown() override
    {
        VlResetAfterFilming();
        VlPlayerTestWorld::TearDown();
    }

    // Frames, 0.1 s of wall clock each, until the runner is in Phase at frame index Frame.
    void FilmUntil(const AVlRodaje& Runner, int32_t Shot, EVlShotPhase Phase, int32_t FrameIndex = 0)
    {
        for (int32_t Count = 0; Count < 3000; ++Count)
        {
            if (Runner.GetShotIndex() == Shot && Runner.GetPhase() == Phase && Runner.GetFrameIndex() >= FrameIndex)
            {
                return;
            }
            FPlatformTime::SetManualSeconds(FPlatformTime::Seconds() + 0.1);
            Frame();
        }
        ADD_FAILURE() << "the runner never reached shot " << Shot;
    }
};

TEST_F(VlFilmedControllerTest, VisorMovesGoThroughTheControllerAndApuntarAimsTheAntenna)
{
    AVlBaseAntenna* Antenna = SpawnAimableAntenna(FVector(800, 0, 0));
    AVlRodaje* Runner = World()->SpawnActor<AVlRodaje>();
    Tree.WriteFile("tomas.json", R"({"tomas":[
        {"nombre":"Visor","cuadros":20,"asentar":1,"previo":0,"visor":true,"accion":[{"cuadro":0,"mover":[0.5,1]}]},
        {"nombre":"Apunta","cuadros":40,"asentar":1,"previo":0,"accion":[{"cuadro":0,"hasta":29,"apuntar":true}]}]})");
    ASSERT_TRUE(Runner->StartFromFile("tomas.json"));

    FilmUntil(*Runner, 0, EVlShotPhase::Shoot, 5);
    EXPECT_EQ(Player->GetMoveInput(), FVector2D(0.5, 1)) << "held by the controller as if the player held it";
    EXPECT_FALSE(Player->IsAiming());

    FilmUntil(*Runner, 1, EVlShotPhase::Settle);
    EXPECT_EQ(Player->GetMoveInput(), FVector2D(0, 0)) << "the visor shot gave its move back";
    FilmUntil(*Runner, 1, EVlShotPhase::Shoot, 5);
    EXPECT_TRUE(Player->IsAiming()) << "the controller took the antenna";
    const double AzimuthBefore = Antenna->GetAimAzimuthDeg();
    const double ElevationBefore = Antenna->GetAimElevationDeg();
    FilmUntil(*Runner, 1, EVlShotPhase::Shoot, 25);
    EXPECT_TRUE(Antenna->GetAimAzimuthDeg() != AzimuthBefore || Antenna->GetAimElevationDeg() != ElevationBefore)
        << "steered toward the Earth";
    FilmUntil(*Runner, 1, EVlShotPhase::Shoot, 31);
    EXPECT_EQ(Player->GetMoveInput(), FVector2D(0, 0)) << "the steering stops after its last frame";
    EXPECT_FALSE(Player->IsActorTickEnabled()) << "and the controller stands still again, as the shot asks";
}

TEST_F(VlFilmedControllerTest, ChapterTwelvesAntennaShotShowsTheWholeAntennaFromBaseToDish)
{
    // Where the site's map stands it, built and ready to aim.
    AVlBaseAntenna* Antenna = SpawnAimableAntenna(FVector(3400, -1400, 0));
    Frame();
    FVector DishTop;
    bool bDish = false;
    std::vector<USceneComponent*> Components;
    Antenna->GetComponents(Components);
    for (const USceneComponent* Component : Components)
    {
        if (Component->GetName().find("Plato") != std::string::npos)
        {
            const FBoxSphereBounds Bounds = Component->GetBounds();
            DishTop = Bounds.Origin + FVector(0, 0, Bounds.BoxExtent.Z);
            bDish = true;
        }
    }
    ASSERT_TRUE(bDish) << "the antenna has no dish";
    ASSERT_GT(DishTop.Z, 400.0) << "the mast is not up";

    std::string List;
    ASSERT_TRUE(FFileHelper::LoadFileToString(List, std::string(VL_TEST_DIR) + "/../Content/Datos/Rodaje/cap12.json"));
    Tree.WriteFile("cap12.json", List);
    FCommandLine::Set("VlRodajeSolo=c12_03_antena");
    AVlRodaje* Runner = World()->SpawnActor<AVlRodaje>();
    ASSERT_TRUE(Runner->StartFromFile("cap12.json"));

    // Inside the shot camera's view, 16:9 as the shots are filmed.
    const auto InView = [Runner](const FVector& Point) {
        const ACameraActor* Camera = Runner->GetShotCamera();
        const FRotator Rotation = Camera->GetActorRotation();
        const FVector Seen = Point - Camera->GetActorLocation();
        const double Ahead = Seen.Dot(Rotation.Vector());
        const double HalfWidth = std::tan(Camera->GetCameraComponent()->FieldOfView * 0.5 * 3.14159265358979 / 180.0);
        return Ahead > 0.0 && std::abs(Seen.Dot(Rotation.GetRightVector())) < HalfWidth * Ahead &&
               std::abs(Seen.Dot(Rotation.GetUpVector())) < HalfWidth * 9.0 / 16.0 * Ahead;
    };
    for (const int32_t ShotFrame : {0, 30, 58})
    {
        FilmUntil(*Runner, 0, EVlShotPhase::Shoot, ShotFrame);
        EXPECT_TRUE(InView(Antenna->GetActorLocation())) << "frame " << ShotFrame << ": the base is out of the picture";
        EXPECT_TRUE(InView(DishTop)) << "frame " << ShotFrame << ": the dish is out of the picture";
    }
    EXPECT_TRUE(Player->IsAiming()) << "the shot films the antenna aiming";
}
