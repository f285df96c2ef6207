#pragma once

// The program's frame, headless, around the game's player controller: a viewport that draws
// nothing, the interface, the world host, the game's services and a level whose game mode logs the
// player in with AVlPlayerController and a pawn of the test's choice. Input goes in only through
// the scripted driver, as a player's hands would give it.

#include "Platform/Audio/AudioDevice.h"
#include "Platform/Core/FrameLoop.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Input/EnhancedInputSubsystem.h"
#include "Platform/Render/ViewportClient.h"
#include "Platform/UI/SlateApplication.h"
#include "Platform/UI/UiFrameHooks.h"
#include "Platform/World/ActorClassRegistry.h"
#include "Platform/World/GameModeBase.h"
#include "Platform/World/LocalPlayer.h"
#include "Platform/World/Pawn.h"
#include "Platform/World/World.h"
#include "Platform/World/WorldHost.h"
#include "Support/VlTempTree.h"
#include "Vantorell/Core/VlGameClasses.h"
#include "Vantorell/Core/VlGameServices.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlPlayerController.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/World/VlBaseAntenna.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

// A pawn that is neither the rover nor the crew member: it walks by the standard movement input,
// which it takes each frame as a movement component would.
class AVlTestWalker : public APawn
{
    VL_OBJECT_BODY(AVlTestWalker, APawn)
public:
    AVlTestWalker() { PrimaryActorTick.bCanEverTick = true; }
    FVector LastMovementInput;
    void Tick(float) override { LastMovementInput = ConsumeMovementInputVector(); }
};

class AVlPlayerTestGameMode : public AGameModeBase
{
    VL_OBJECT_BODY(AVlPlayerTestGameMode, AGameModeBase)
public:
    static inline const UClass* PawnClass = nullptr;
    AVlPlayerTestGameMode()
    {
        PlayerControllerClass = AVlPlayerController::StaticClass();
        DefaultPawnClass = PawnClass;
    }
};

class VlPlayerTestWorld : public ::testing::Test
{
protected:
    using FStep = std::function<void(FVlScriptedInput&)>;

    static constexpr float FrameSeconds = 0.25f;

    // The pawn the level's player starts with; set before SetUp runs.
    explicit VlPlayerTestWorld(const UClass* InPawnClass = AVlTestWalker::StaticClass()) : PawnClass(InPawnClass) {}

    void SetUp() override
    {
        VlGameClasses::Register();
        FActorClassRegistry::Register(AVlPlayerTestGameMode::StaticClass());
        FActorClassRegistry::Register(AVlTestWalker::StaticClass());
        AVlPlayerTestGameMode::PawnClass = PawnClass;
        FSlateApplication::Get().Reset();
        FTSTicker::GetCoreTicker().Reset();
        // The game's data files (challenges, texts) from the source tree.
        std::error_code Error;
        std::filesystem::create_directory_symlink(SourceData, Tree.Path("Content/Datos"), Error);
        Tree.WriteFile("Content/Maps/L_Mando.json", R"({"GameMode": "AVlPlayerTestGameMode", "Actors": []})");
        Game->Init(VlGameServices::GetServiceClasses());
        Loop.SetFixedDeltaSeconds(FrameSeconds);
        Client.Open(Loop, {EVlViewportKind::Null, 640, 360});
        Interface.Attach(Loop, Client.GetInput(), Client.GetViewport());
        Host.Attach(Loop);
        ASSERT_TRUE(Host.Browse("L_Mando"));
        Player = Cast<AVlPlayerController>(Host.GetWorld()->GetFirstPlayerController());
        ASSERT_NE(Player, nullptr);
        Clock()->SetPaused(false);
        Frame();
    }

    void TearDown() override
    {
        Host.EndWorld(EEndPlayReason::Quit);
        Host.Detach();
        Interface.Detach();
        Client.Close();
        Game->Shutdown();
        FTSTicker::GetCoreTicker().Reset();
        FSlateApplication::Get().Reset();
        FAudioDevice::SetGamePaused(false);
        AVlPlayerTestGameMode::PawnClass = nullptr;
    }

    // Runs one frame whose input stage first runs Step.
    void Frame(FStep Step = {})
    {
        if (Step)
        {
            Client.GetScript().At(Loop.GetFrameCount(), std::move(Step));
        }
        Loop.RunFrames(1);
    }
    void Frames(int32_t Count)
    {
        for (int32_t Index = 0; Index < Count; ++Index)
        {
            Frame();
        }
    }
    // A press in one frame and the release in the next.
    void Tap(const FKey& Key)
    {
        Frame(Press(Key));
        Frame(Release(Key));
    }

    static FStep Press(const FKey& Key)
    {
        return [Key](FVlScriptedInput& S) { S.PressKey(Key); };
    }
    static FStep Release(const FKey& Key)
    {
        return [Key](FVlScriptedInput& S) { S.ReleaseKey(Key); };
    }
    static FStep Stick(const FKey& Key, FVector2D Value)
    {
        return [Key, Value](FVlScriptedInput& S) { S.SetAxis(Key, Value); };
    }

    // The base antenna waiting to be aimed: built up to its mast, with its aiming challenge open.
    AVlBaseAntenna* SpawnAimableAntenna(const FVector& Location = FVector(0, 0, 0))
    {
        AVlBaseAntenna* Antenna = World()->SpawnActor<AVlBaseAntenna>(Location, FRotator());
        for (const char* Flag : {"c12_kit_entregado", "c12_lastre_listo", "c12_mastil_izado"})
        {
            GetNarrativeSubsystem(Game.get())->SetFlag(Flag);
        }
        EXPECT_TRUE(GetEducationSubsystem(Game.get())->StartChallenge("apuntar_y_esperar", 7));
        EXPECT_TRUE(AVlPlayerController::IsAntennaAimable(Antenna));
        return Antenna;
    }

    UWorld* World() const { return Host.GetWorld(); }
    UVlMissionClock* Clock() const { return GetMissionClock(Game.get()); }
    UEnhancedPlayerInput* PlayerInput() const
    {
        return ULocalPlayer::GetSubsystem<UEnhancedInputLocalPlayerSubsystem>(Player->GetLocalPlayer())->GetPlayerInput();
    }
    // The priority of the context when it is applied, else -1.
    int32_t PriorityOf(const UInputMappingContext* Context) const
    {
        int32_t Priority = -1;
        return PlayerInput()->HasMappingContext(Context, &Priority) ? Priority : -1;
    }

    const UClass* PawnClass;
    // Taken before the test's own project folder replaces the source tree's.
    std::filesystem::path SourceData = std::filesystem::path(FPaths::ProjectContentDir()) / "Datos";
    FVlTempTree Tree;
    TUniqueObjectPtr<UGameInstance> Game = NewObject<UGameInstance>(nullptr);
    FFrameLoop Loop;
    FVlViewportClient Client;
    FVlUiFrameHooks Interface;
    FWorldHost Host{Game.get()};
    AVlPlayerController* Player = nullptr;
};
