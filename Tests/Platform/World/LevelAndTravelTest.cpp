#include "Platform/Core/FrameLoop.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Ticker.h"
#include "Platform/World/ActorClassRegistry.h"
#include "Platform/World/CameraActor.h"
#include "Platform/World/GameModeBase.h"
#include "Platform/World/GameplayStatics.h"
#include "Platform/World/HUD.h"
#include "Platform/World/LevelFile.h"
#include "Platform/World/PackageName.h"
#include "Platform/World/Pawn.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/PlayerStart.h"
#include "Platform/World/WorldHost.h"
#include "Support/VlTempTree.h"
#include "WorldTestActors.h"

#include <gtest/gtest.h>

namespace
{
class ATestTravelPawn : public APawn
{
    VL_OBJECT_BODY(ATestTravelPawn, APawn)
public:
    ATestTravelPawn() = default;
};

class ATestTravelHUD : public AHUD
{
    VL_OBJECT_BODY(ATestTravelHUD, AHUD)
public:
    ATestTravelHUD() = default;
};

class ATestTravelGameMode : public AGameModeBase
{
    VL_OBJECT_BODY(ATestTravelGameMode, AGameModeBase)
public:
    ATestTravelGameMode()
    {
        HUDClass = ATestTravelHUD::StaticClass();
        DefaultPawnClass = ATestTravelPawn::StaticClass();
    }
    std::string SeenMap;
    std::string SeenOptions;
    bool bPlayerExistedAtBeginPlay = false;
    void InitGame(const std::string& MapName, const std::string& Options, std::string& ErrorMessage) override
    {
        AGameModeBase::InitGame(MapName, Options, ErrorMessage);
        SeenMap = MapName;
        SeenOptions = Options;
    }
    void BeginPlay() override { bPlayerExistedAtBeginPlay = GetWorld()->GetFirstPlayerController() != nullptr; }
    // The start tagged "Elegido" when there is one.
    AActor* ChoosePlayerStart_Implementation(AController* Player) override
    {
        for (TActorIterator<APlayerStart> It(GetWorld()); It; ++It)
        {
            if (It->PlayerStartTag == FName("Elegido"))
            {
                return *It;
            }
        }
        return AGameModeBase::ChoosePlayerStart_Implementation(Player);
    }
};

constexpr const char* TravelLevel = R"({
  "GameMode": "ATestTravelGameMode",
  "Actors": [
    {"Class": "APlayerStart", "Location": [10, 0, 0]},
    {"Class": "APlayerStart", "Label": "Bueno", "Location": [500, 200, 90], "Rotation": [0, 90, 0],
     "Properties": {"PlayerStartTag": "Elegido"}},
    {"Class": "TestProbeActor", "Label": "Sonda", "Tags": ["Uno", "Dos"], "Properties": {"Color": "rojo"}},
    {"Class": "ANoSuchActorClass"},
    {"Class": "ACameraActor", "Tags": ["QA_01"], "Properties": {"FieldOfView": 60}}
  ]
})";

class LevelAndTravelTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        FActorClassRegistry::Register(ATestTravelGameMode::StaticClass());
        FActorClassRegistry::Register(ATestTravelPawn::StaticClass());
        FActorClassRegistry::Register(ATestTravelHUD::StaticClass());
        FActorClassRegistry::Register(ATestProbeActor::StaticClass());
    }

    void SetUp() override
    {
        Tree.WriteFile("Content/Maps/L_Viaje.json", TravelLevel);
        Tree.WriteFile("Content/Maps/L_Vacio.json", R"({"Actors": []})");
        Tree.WriteFile("Content/Maps/L_Roto.json", "{ no es json");
        Game->Init({});
        FTSTicker::GetCoreTicker().Reset();
        Loop.SetFixedDeltaSeconds(1.0f / 60.0f);
        Host.Attach(Loop);
    }

    FVlTempTree Tree;
    TUniqueObjectPtr<UGameInstance> Game = NewObject<UGameInstance>(nullptr);
    FFrameLoop Loop;
    FWorldHost Host{Game.get()};
};
} // namespace

TEST(PackageName, MapsLiveUnderTheContentFolderOnly)
{
    FVlTempTree Tree;
    Tree.WriteFile("Content/Maps/L_Menu.json", "{}");
    EXPECT_EQ(FPackageName::GetLevelFilePath("/Game/Maps/L_Menu"), Tree.Path("Content/Maps/L_Menu.json"));
    EXPECT_EQ(FPackageName::GetLevelFilePath("/Game/Maps/L_Menu.L_Menu"), Tree.Path("Content/Maps/L_Menu.json"));
    EXPECT_TRUE(FPackageName::DoesPackageExist("/Game/Maps/L_Menu"));
    EXPECT_FALSE(FPackageName::DoesPackageExist("/Game/Maps/Pruebas/L_PruebaRevu"));
    for (const char* Unsafe : {"/Game/../secret", "/Game/Maps//L_Menu", "/Engine/Maps/L_Menu", "/Game/Maps/./L_Menu",
                               "/Game/C:\\x", "Maps/L_Menu"})
    {
        EXPECT_EQ(FPackageName::GetLevelFilePath(Unsafe), "") << Unsafe;
    }
    EXPECT_EQ(FPackageName::GetShortName("/Game/Maps/L_Habitat_Cap24"), "L_Habitat_Cap24");
}

TEST(LevelFile, ReadsTransformsTagsAndPropertiesAndDropsEntriesWithoutClass)
{
    const std::optional<FLevelDescription> Level = VlLevelFile::Parse(
        R"({"GameMode": "AGameModeBase", "Actors": [{"Class": "AActor", "Location": [1, 2, 3], "Rotation": [4, 5, 6],
            "Scale": [2, 2, 2], "Tags": ["A", "", "B"], "Properties": {"K": 1}}, {"Label": "sin clase"}, 7,
            {"Class": "AActor", "Location": [1, "x", 3]}]})");
    ASSERT_TRUE(Level.has_value());
    EXPECT_EQ(Level->GameModeClassName, "AGameModeBase");
    ASSERT_EQ(Level->Actors.size(), 2u);
    EXPECT_EQ(Level->Actors[0].Location, FVector(1, 2, 3));
    EXPECT_EQ(Level->Actors[0].Rotation, FRotator(4, 5, 6));
    EXPECT_EQ(Level->Actors[0].Scale3D, FVector(2, 2, 2));
    EXPECT_EQ(Level->Actors[0].Tags, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(VlJson::GetIntOr(Level->Actors[0].Properties, "K", 0), 1);
    EXPECT_EQ(Level->Actors[1].Location, FVector::ZeroVector);
    EXPECT_FALSE(VlLevelFile::Parse("[1, 2]").has_value());
}

TEST(ActorClassRegistry, FindsClassesByNameWithOrWithoutPrefix)
{
    EXPECT_EQ(FActorClassRegistry::Find("APlayerStart"), APlayerStart::StaticClass());
    EXPECT_EQ(FActorClassRegistry::Find("playerstart"), APlayerStart::StaticClass());
    EXPECT_EQ(FActorClassRegistry::Find("NoSuchClass"), nullptr);
    EXPECT_FALSE(FActorClassRegistry::Register(UGameInstance::StaticClass()));
}

TEST_F(LevelAndTravelTest, LoadingAMapSpawnsItsActorsThenTheGameModeAndThePlayer)
{
    ASSERT_TRUE(Host.Browse("/Game/Maps/L_Viaje?VlCapitulo=cap24?VlCargar=VlRanura1"));
    UWorld* World = Host.GetWorld();
    ASSERT_NE(World, nullptr);
    EXPECT_TRUE(World->HasBegunPlay());
    EXPECT_EQ(World->GetMapName(), "L_Viaje");

    auto* GameMode = Cast<ATestTravelGameMode>(World->GetAuthGameMode());
    ASSERT_NE(GameMode, nullptr);
    EXPECT_EQ(GameMode->SeenMap, "L_Viaje");
    EXPECT_EQ(GameMode->SeenOptions, "VlCapitulo=cap24?VlCargar=VlRanura1");
    EXPECT_EQ(GameMode->GetOptions(), GameMode->SeenOptions);
    EXPECT_TRUE(GameMode->bPlayerExistedAtBeginPlay);

    APlayerController* Player = UGameplayStatics::GetPlayerController(GameMode, 0);
    ASSERT_NE(Player, nullptr);
    EXPECT_NE(Player->GetHUD<ATestTravelHUD>(), nullptr);
    EXPECT_EQ(Player->GetHUD()->GetOwningPlayerController(), Player);
    auto* Pawn = Cast<ATestTravelPawn>(Player->GetPawn());
    ASSERT_NE(Pawn, nullptr);
    EXPECT_EQ(Pawn->GetController(), Player);
    EXPECT_TRUE(Pawn->IsPlayerControlled());
    EXPECT_EQ(Pawn->GetActorLocation(), FVector(500, 200, 90));
    EXPECT_EQ(Player->GetControlRotation(), FRotator(0, 90, 0));
    EXPECT_EQ(Player->GetViewTarget(), Pawn);

    auto* Probe = Cast<ATestProbeActor>(UGameplayStatics::GetActorOfClass(World, ATestProbeActor::StaticClass()));
    ASSERT_NE(Probe, nullptr);
    EXPECT_EQ(Probe->GetActorLabel(), "Sonda");
    EXPECT_EQ(Probe->Tags, (std::vector<FName>{"Uno", "Dos"}));
    EXPECT_EQ(Probe->Color, "rojo");
    EXPECT_EQ(Probe->Constructions, 1);
    EXPECT_EQ(Probe->BeginPlays, 1);
    auto* Camera = Cast<ACameraActor>(UGameplayStatics::GetActorOfClass(World, ACameraActor::StaticClass()));
    ASSERT_NE(Camera, nullptr);
    EXPECT_FLOAT_EQ(Camera->GetCameraComponent()->FieldOfView, 60.0f);
}

TEST_F(LevelAndTravelTest, AMapWithoutGameModeGetsTheBaseOneAndNoPawn)
{
    ASSERT_TRUE(Host.Browse("L_Vacio"));
    UWorld* World = Host.GetWorld();
    EXPECT_EQ(World->GetMapPackage(), "/Game/Maps/L_Vacio");
    ASSERT_NE(World->GetAuthGameMode(), nullptr);
    EXPECT_EQ(World->GetAuthGameMode()->GetClass(), AGameModeBase::StaticClass());
    ASSERT_NE(World->GetFirstPlayerController(), nullptr);
    EXPECT_EQ(World->GetFirstPlayerController()->GetPawn(), nullptr);
}

TEST_F(LevelAndTravelTest, MissingOrBrokenMapKeepsTheCurrentWorld)
{
    ASSERT_TRUE(Host.Browse("/Game/Maps/L_Vacio"));
    UWorld* Before = Host.GetWorld();
    FLogCapture Capture(false);
    EXPECT_FALSE(Host.Browse("/Game/Maps/L_NoExiste"));
    EXPECT_FALSE(Host.Browse("/Game/Maps/L_Roto"));
    EXPECT_EQ(Host.GetWorld(), Before);
}

TEST_F(LevelAndTravelTest, TravelHappensAtTheNextFrameAndTheServicesStay)
{
    ASSERT_TRUE(Host.Browse("/Game/Maps/L_Viaje"));
    auto* Probe = Cast<ATestProbeActor>(UGameplayStatics::GetActorOfClass(Host.GetWorld(), ATestProbeActor::StaticClass()));
    TWeakObjectPtr<ATestProbeActor> WeakProbe(Probe);
    int32_t OldWorldTimerRuns = 0;
    FTimerHandle Handle;
    Host.GetWorld()->GetTimerManager().SetTimer(Handle, FTimerDelegate::CreateLambda([&] { ++OldWorldTimerRuns; }), 0.5f,
                                                true);

    UGameplayStatics::OpenLevel(Probe, "/Game/Maps/L_Vacio", true, "VlCapitulo=cap12");
    EXPECT_TRUE(Host.HasPendingTravel());
    EXPECT_EQ(Host.GetWorld()->GetMapName(), "L_Viaje");
    Loop.TickFrame();
    EXPECT_FALSE(Host.HasPendingTravel());
    EXPECT_EQ(Host.GetWorld()->GetMapName(), "L_Vacio");
    EXPECT_EQ(Host.GetWorld()->GetUrlOptions(), "VlCapitulo=cap12");
    EXPECT_EQ(Host.GetWorld()->GetAuthGameMode()->GetOptions(), "VlCapitulo=cap12");
    EXPECT_FALSE(WeakProbe.IsValid());
    EXPECT_EQ(Host.GetWorld()->GetGameInstance(), Game.get());
    EXPECT_TRUE(Game->IsInitialized());
    Loop.RunFrames(60);
    EXPECT_EQ(OldWorldTimerRuns, 0);
}

TEST_F(LevelAndTravelTest, FrameLoopTicksTheWorldAndItsTimers)
{
    ASSERT_TRUE(Host.Browse("/Game/Maps/L_Viaje"));
    auto* Probe = Cast<ATestProbeActor>(UGameplayStatics::GetActorOfClass(Host.GetWorld(), ATestProbeActor::StaticClass()));
    int32_t TimerRuns = 0;
    FTimerHandle Handle;
    Host.GetWorld()->GetTimerManager().SetTimer(Handle, FTimerDelegate::CreateLambda([&] { ++TimerRuns; }), 0.5f, true);
    Loop.RunFrames(60);
    EXPECT_EQ(Probe->Ticks, 60);
    EXPECT_EQ(TimerRuns, 2);
    EXPECT_NEAR(Host.GetWorld()->GetTimeSeconds(), 1.0, 1e-4);
}

TEST_F(LevelAndTravelTest, ExitRequestEndsTheLoopAfterTheFrame)
{
    ASSERT_TRUE(Host.Browse("/Game/Maps/L_Viaje"));
    Host.RequestExit(0);
    EXPECT_EQ(Loop.RunFrames(10), 0);
    EXPECT_TRUE(Loop.IsExitRequested());
}
