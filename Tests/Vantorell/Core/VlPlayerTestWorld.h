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

#include <gtest/gtest.h>

#include <functional>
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
    FVlTempTree Tree;
    TUniqueObjectPtr<UGameInstance> Game = NewObject<UGameInstance>(nullptr);
    FFrameLoop Loop;
    FVlViewportClient Client;
    FVlUiFrameHooks Interface;
    FWorldHost Host{Game.get()};
    AVlPlayerController* Player = nullptr;
};
