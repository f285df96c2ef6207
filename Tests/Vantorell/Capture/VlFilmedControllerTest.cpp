// The shot runner with the game's own player controller: a visor shot hands its moves to the
// controller, and "apuntar" has the controller aim the base antenna toward the Earth, also in a
// shot without the visor, where the controller otherwise stands still.

#include "Platform/Core/PlatformTime.h"
#include "Platform/Core/ScreenMessages.h"
#include "Platform/Render/ScreenshotRequest.h"
#include "Vantorell/Capture/VlRodaje.h"
#include "Vantorell/Core/VlPlayerTestWorld.h"
#include "VlFilmingReset.h"

#include <gtest/gtest.h>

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
