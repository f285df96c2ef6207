#include "VlAudioTestWorld.h"

#include "Platform/World/Pawn.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/World.h"
#include "Vantorell/Audio/VlAudioWorldView.h"

namespace
{
// A pawn and not a plain object, because the player controller has to possess it before the
// director can find it as the player's rover.
class AVlTestRoverPawn : public APawn, public IVlRoverSoundSource
{
    VL_OBJECT_BODY(AVlTestRoverPawn, APawn)
public:
    float Speed = 0.0f;
    float GetLeftTrackSpeed() const override { return Speed; }
    float GetRightTrackSpeed() const override { return Speed; }
    bool IsAcknowledging() const override { return false; }
    EVlRevuMood GetMood() const override { return EVlRevuMood::Atento; }
    float GetLookTravelDeg() const override { return 0.0f; }
    bool IsArmBusy() const override { return false; }
};

class AVlTestAntennaActor : public AActor, public IVlAntennaSoundSource
{
    VL_OBJECT_BODY(AVlTestAntennaActor, AActor)
public:
    float Hoist = 0.0f;
    float GetHoistFraction() const override { return Hoist; }
    double GetAimAzimuthDeg() const override { return 0.0; }
    double GetAimElevationDeg() const override { return 0.0; }
};
} // namespace

TEST_F(VlAudioDirectorTest, DirectorHearsTheRoverAndAntennaOfALoadedMap)
{
    TUniqueObjectPtr<UWorld> Map = UWorld::CreateWorld(Game->Game(), "/Game/Maps/L_Prueba");
    AVlTestRoverPawn* Rover = Map->SpawnActor<AVlTestRoverPawn>();
    AVlTestAntennaActor* Antenna = Map->SpawnActor<AVlTestAntennaActor>();
    APlayerController* Player = Map->SpawnActor<APlayerController>();
    Map->AddPlayerController(Player);
    Player->Possess(Rover);
    Map->BeginPlay();

    Director->SetGameWorld(Map.get());
    EXPECT_EQ(UVlAudioSubsystem::GetAudioSubsystem(Antenna), Director) << "any actor of the map finds the director";
    Director->HandleChapterStarted("cap12");
    // A slow 0.3 m/s selects the slow track loop.
    Rover->Speed = 0.3f;
    Run(0.05);
    // Raised between two ticks, so the director sees the hoist move from 0 to 0.2, and the motor
    // must be heard.
    Antenna->Hoist = 0.2f;
    Run(0.05);
    EXPECT_TRUE(Director->HasLoop("SFX_REVU_Orugas_Lento_Loop"));
    EXPECT_TRUE(Director->HasLoop("SFX_Antena_Motor_Loop"));

    Map->EndWorld(EEndPlayReason::Quit);
    Run(0.05);
    EXPECT_FALSE(Director->HasLoop("SFX_REVU_Orugas_Lento_Loop")) << "the map's end takes its sounds along";
    // Detaches the director before the local map is destroyed.
    Director->SetGameWorld(nullptr);
}

TEST(VlAudioWorldView, OnlyAPlayingWorldIsAGameWorld)
{
    FVlChapterGame Game;
    TUniqueObjectPtr<UWorld> Map = UWorld::CreateWorld(Game.Game(), "/Game/Maps/L_Prueba");
    TUniqueObjectPtr<UVlAudioWorldView> View = NewObject<UVlAudioWorldView>(nullptr);
    EXPECT_FALSE(View->IsGameWorld());
    View->SetWorld(Map.get());
    EXPECT_FALSE(View->IsGameWorld()) << "not yet playing";
    Map->BeginPlay();
    EXPECT_TRUE(View->IsGameWorld());
    EXPECT_EQ(View->GetPlayerRover(), nullptr) << "no player";
    EXPECT_EQ(View->FindBaseAntenna(), nullptr);
    Map->EndWorld(EEndPlayReason::Quit);
    EXPECT_FALSE(View->IsGameWorld());
    // The view outlives its map here, and must answer false rather than reach into the destroyed
    // world.
    Map.reset();
    EXPECT_FALSE(View->IsGameWorld());
}
