#pragma once

// A chapter map as the program runs it, for the display's tests: the game instance with every
// service, a viewport that draws nothing (or offscreen), the interface, the world host and a player
// controller standing in for the game's own. The stand-in has the game's interface keys (P and
// Escape pause; in the interface context the arrows navigate, Enter accepts, Escape cancels) and
// its rules for them: the pause toggles the world and the mission clock together, and the
// interface context is in force while paused or while the display is modal. Keys go in through the
// scripted driver, so they travel the real input path.
//
// Maps: "/Game/Maps/L_Redaved_Cap12" and "/Game/Maps/L_Habitat_Cap24" show AVlHUD; "/Game/Maps/
// L_Menu" has a controller and no display; "/Game/Maps/L_ConMando" has the game's own controller
// with the display. The challenge definitions are the game's own.

#include "Platform/Config/CommandLine.h"
#include "Platform/Core/FrameLoop.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Files/FileHelper.h"
#include "Platform/Input/EnhancedInputComponent.h"
#include "Platform/Input/EnhancedInputSubsystem.h"
#include "Platform/Input/InputMappingContext.h"
#include "Platform/Render/ViewportClient.h"
#include "Platform/UI/SlateApplication.h"
#include "Platform/UI/UiFrameHooks.h"
#include "Platform/World/ActorClassRegistry.h"
#include "Platform/World/CameraActor.h"
#include "Platform/World/GameModeBase.h"
#include "Platform/World/LocalPlayer.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/World.h"
#include "Platform/World/WorldHost.h"
#include "Support/VlTempTree.h"
#include "Vantorell/Audio/VlAudioSubsystem.h"
#include "Vantorell/Core/VlGameClasses.h"
#include "Vantorell/Core/VlGameServices.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlPlayerController.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/UI/VlHUD.h"
#include "Vantorell/UI/VlHudStation.h"
#include "Vantorell/UI/VlStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

class AVlHudTestController : public APlayerController, public IVlPauseOwner
{
    VL_OBJECT_BODY(AVlHudTestController, APlayerController)
public:
    AVlHudTestController() = default;

    bool IsGamePausedByPlayer() const override { return bPausedByPlayer; }
    void TogglePause() override
    {
        bPausedByPlayer = !bPausedByPlayer;
        SetPause(bPausedByPlayer);
        if (UVlMissionClock* Clock = GetMissionClock(GetGameInstance()))
        {
            Clock->SetPaused(bPausedByPlayer);
        }
        UpdateMode();
    }

    void PlayerTick(float DeltaSeconds) override
    {
        APlayerController::PlayerTick(DeltaSeconds);
        UpdateMode();
    }

    bool IsInterfaceMode() const { return bInterfaceApplied; }
    const UInputMappingContext* GetInterfaceContext() const { return Interface.get(); }

protected:
    void BeginPlay() override
    {
        APlayerController::BeginPlay();
        UpdateMode();
    }

    void SetupInputComponent() override
    {
        Pause = MakeAction("IA_Pausa", EInputActionValueType::Boolean);
        Interact = MakeAction("IA_Interactuar", EInputActionValueType::Boolean);
        Skip = MakeAction("IA_Saltar", EInputActionValueType::Boolean);
        Navigate = MakeAction("IA_UI_Navegar", EInputActionValueType::Axis2D);
        Accept = MakeAction("IA_UI_Aceptar", EInputActionValueType::Boolean);
        Cancel = MakeAction("IA_UI_Cancelar", EInputActionValueType::Boolean);
        Interact->bTriggerWhenPaused = false;

        Global = NewObject<UInputMappingContext>(this, FName("IMC_Global"));
        Global->MapKey(Pause.get(), EKeys::P);
        Global->MapKey(Skip.get(), EKeys::SpaceBar);
        Play = NewObject<UInputMappingContext>(this, FName("IMC_REVU"));
        Play->MapKey(Interact.get(), EKeys::E);
        Play->MapKey(Pause.get(), EKeys::Escape);
        Interface = NewObject<UInputMappingContext>(this, FName("IMC_Interfaz"));
        MapKey(*Interface, Navigate.get(), EKeys::Up, true, false);
        MapKey(*Interface, Navigate.get(), EKeys::Down, true, true);
        MapKey(*Interface, Navigate.get(), EKeys::Right, false, false);
        MapKey(*Interface, Navigate.get(), EKeys::Left, false, true);
        Interface->MapKey(Accept.get(), EKeys::Enter);
        Interface->MapKey(Cancel.get(), EKeys::Escape);

        auto* Input = Cast<UEnhancedInputComponent>(InputComponent);
        Input->BindAction(Pause.get(), ETriggerEvent::Started, this, &AVlHudTestController::TogglePause);
        Input->BindAction(Interact.get(), ETriggerEvent::Started, this, &AVlHudTestController::HandleInteract);
        Input->BindAction(Skip.get(), ETriggerEvent::Started, this, &AVlHudTestController::HandleSkip);
        Input->BindAction(Navigate.get(), ETriggerEvent::Started, this, &AVlHudTestController::HandleNavigate);
        Input->BindAction(Accept.get(), ETriggerEvent::Started, this, &AVlHudTestController::HandleAccept);
        Input->BindAction(Cancel.get(), ETriggerEvent::Started, this, &AVlHudTestController::HandleCancel);
    }

private:
    TUniqueObjectPtr<UInputAction> MakeAction(const char* Name, EInputActionValueType Type)
    {
        TUniqueObjectPtr<UInputAction> Action = NewObject<UInputAction>(this, FName(Name));
        Action->ValueType = Type;
        Action->bTriggerWhenPaused = true;
        if (Type != EInputActionValueType::Boolean)
        {
            Action->AccumulationBehavior = EInputActionAccumulationBehavior::Cumulative;
        }
        return Action;
    }
    static void MapKey(UInputMappingContext& Context, const UInputAction* Action, const FKey& Key, bool bSwizzle, bool bNegate)
    {
        FEnhancedActionKeyMapping& Mapping = Context.MapKey(Action, Key);
        if (bSwizzle)
        {
            Mapping.Modifiers.push_back(NewObject<UInputModifierSwizzleAxis>(&Context));
        }
        if (bNegate)
        {
            Mapping.Modifiers.push_back(NewObject<UInputModifierNegate>(&Context));
        }
    }

    IVlHudKeys* Keys() const { return dynamic_cast<IVlHudKeys*>(GetHUD()); }

    // The interface context while paused or while the display is modal, the play context otherwise.
    void UpdateMode()
    {
        auto* Subsystem = ULocalPlayer::GetSubsystem<UEnhancedInputLocalPlayerSubsystem>(GetLocalPlayer());
        const IVlHudKeys* Display = Keys();
        const bool bInterface = bPausedByPlayer || (Display != nullptr && Display->IsInterfaceModal());
        if (Subsystem == nullptr || !Global || (bModeApplied && bInterface == bInterfaceApplied))
        {
            return;
        }
        Subsystem->ClearAllMappings();
        Subsystem->AddMappingContext(Global.get(), 0);
        Subsystem->AddMappingContext(bInterface ? Interface.get() : Play.get(), bInterface ? 2 : 1);
        bInterfaceApplied = bInterface;
        bModeApplied = true;
    }

    void HandleInteract()
    {
        if (IVlHudKeys* Display = Keys())
        {
            Display->HandleInteractKey();
        }
    }
    void HandleSkip()
    {
        IVlHudKeys* Display = Keys();
        if (Display == nullptr || !Display->HandleSkipKey())
        {
            if (UVlNarrativeSubsystem* Narrative = GetNarrativeSubsystem(GetGameInstance()))
            {
                Narrative->SkipLine();
            }
        }
    }
    void HandleNavigate(const FInputActionValue& Value)
    {
        if (IVlHudKeys* Display = Keys())
        {
            Display->Navigate(Value.Get<FVector2D>());
        }
    }
    void HandleAccept()
    {
        if (IVlHudKeys* Display = Keys())
        {
            Display->Accept();
        }
    }
    void HandleCancel()
    {
        if (bPausedByPlayer)
        {
            TogglePause();
        }
        else if (IVlHudKeys* Display = Keys())
        {
            Display->Back();
        }
    }

    TUniqueObjectPtr<UInputAction> Pause, Interact, Skip, Navigate, Accept, Cancel;
    TUniqueObjectPtr<UInputMappingContext> Global, Play, Interface;
    bool bPausedByPlayer = false;
    bool bModeApplied = false;
    bool bInterfaceApplied = false;
};

class AVlHudTestGameMode : public AGameModeBase
{
    VL_OBJECT_BODY(AVlHudTestGameMode, AGameModeBase)
public:
    AVlHudTestGameMode()
    {
        PlayerControllerClass = AVlHudTestController::StaticClass();
        HUDClass = AVlHUD::StaticClass();
    }
};

// The game's own controller with the display.
class AVlHudWithGameControllerMode : public AGameModeBase
{
    VL_OBJECT_BODY(AVlHudWithGameControllerMode, AGameModeBase)
public:
    AVlHudWithGameControllerMode()
    {
        PlayerControllerClass = AVlPlayerController::StaticClass();
        HUDClass = AVlHUD::StaticClass();
    }
};

class AVlHudTestMenuMode : public AGameModeBase
{
    VL_OBJECT_BODY(AVlHudTestMenuMode, AGameModeBase)
public:
    AVlHudTestMenuMode() { PlayerControllerClass = AVlHudTestController::StaticClass(); }
};

// A habitat station as the display sees one; the close-up camera is made on demand.
class AVlHudTestStation : public AActor, public IVlHudStation
{
    VL_OBJECT_BODY(AVlHudTestStation, AActor)
public:
    AVlHudTestStation() = default;

    FName StationId;
    TWeakObjectPtr<AActor> Camera;

    FName GetStationId() const override { return StationId; }
    AActor* GetMacroCamera() const override { return Camera.Get(); }
};

using FHudStep = std::function<void(FVlScriptedInput&)>;

class VlHudGameTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        VlGameClasses::Register();
        for (const UClass* Class : {AVlHudTestGameMode::StaticClass(), AVlHudTestMenuMode::StaticClass(),
                                    AVlHudTestController::StaticClass(), AVlHudWithGameControllerMode::StaticClass()})
        {
            FActorClassRegistry::Register(Class);
        }
    }

    virtual EVlViewportKind ViewportKind() const { return EVlViewportKind::Null; }
    // The window's size in pixels.
    virtual int32_t ViewportWidth() const { return 1600; }
    virtual int32_t ViewportHeight() const { return 900; }
    // The game instance's services; a test may leave some out.
    virtual std::vector<const UClass*> ServiceClasses() const { return VlGameServices::GetServiceClasses(); }

    void SetUp() override
    {
        FSlateApplication::Get().Reset();
        FCommandLine::Set("");
        ApplyColorBlindPalette(EVlColorBlindMode::Ninguno);
        for (const char* File : {"cap12.json", "cap24.json"})
        {
            std::string Text;
            ASSERT_TRUE(FFileHelper::LoadFileToString(Text, std::string(VL_TEST_DIR "/../Content/Datos/Retos/") + File));
            Tree.WriteFile(std::string("Content/Datos/Retos/") + File, Text);
        }
        const char* Chapter = R"({"GameMode": "AVlHudTestGameMode", "Actors": []})";
        Tree.WriteFile("Content/Maps/L_Redaved_Cap12.json", Chapter);
        Tree.WriteFile("Content/Maps/L_Habitat_Cap24.json", Chapter);
        Tree.WriteFile("Content/Maps/L_Menu.json", R"({"GameMode": "AVlHudTestMenuMode", "Actors": []})");
        Tree.WriteFile("Content/Maps/L_ConMando.json", R"({"GameMode": "AVlHudWithGameControllerMode", "Actors": []})");

        FTSTicker::GetCoreTicker().Reset();
        Game->Init(ServiceClasses());
        Loop.SetFixedDeltaSeconds(FrameSeconds);
        Client.Open(Loop, {ViewportKind(), ViewportWidth(), ViewportHeight()});
        Interface.Attach(Loop, Client.GetInput(), Client.GetViewport());
        Host.Attach(Loop);
        ASSERT_TRUE(Host.Browse("/Game/Maps/L_Redaved_Cap12"));
        ASSERT_NE(Hud(), nullptr);
    }

    void TearDown() override
    {
        Host.EndWorld(EEndPlayReason::Quit);
        Host.Detach();
        Interface.Detach();
        Client.Close();
        FSlateApplication::Get().Reset();
        FTSTicker::GetCoreTicker().Reset();
        FCommandLine::Set("");
        ApplyColorBlindPalette(EVlColorBlindMode::Ninguno);
    }

    static constexpr float FrameSeconds = 0.25f;

    AVlHudTestController* Player() const { return Cast<AVlHudTestController>(Host.GetWorld()->GetFirstPlayerController()); }
    // The display of whichever controller the map made, the game's own included.
    AVlHUD* Hud() const
    {
        const APlayerController* Controller = World() != nullptr ? World()->GetFirstPlayerController() : nullptr;
        return Controller != nullptr ? Cast<AVlHUD>(Controller->GetHUD()) : nullptr;
    }
    UWorld* World() const { return Host.GetWorld(); }
    template <typename T>
    T* Service() const
    {
        return UGameInstance::GetSubsystem<T>(Game.get());
    }

    // One frame whose input stage first runs Step.
    void Frame(FHudStep Step = {})
    {
        Client.GetScript().At(Loop.GetFrameCount(), std::move(Step));
        Loop.RunFrames(1);
    }
    // A press and, a frame later, its release.
    void Tap(const FKey& Key, int32_t Times = 1)
    {
        for (int32_t Time = 0; Time < Times; ++Time)
        {
            Frame([Key](FVlScriptedInput& S) { S.PressKey(Key); });
            Frame([Key](FVlScriptedInput& S) { S.ReleaseKey(Key); });
        }
    }

    // How often the audio director was asked for the cue so far.
    int32_t CueCount(const char* Cue) const
    {
        const std::vector<FName>& Cues = Service<UVlAudioSubsystem>()->GetRequestedCues();
        return static_cast<int32_t>(std::count(Cues.begin(), Cues.end(), FName(Cue)));
    }

    template <typename T>
    T* Spawn()
    {
        return World()->SpawnActor<T>();
    }
    AVlHudTestStation* SpawnStation(FName Id)
    {
        AVlHudTestStation* Station = Spawn<AVlHudTestStation>();
        Station->StationId = Id;
        return Station;
    }

    FVlTempTree Tree;
    // The story service says once per game instance that this project has no story texts.
    FLogCapture Quiet{false};
    TUniqueObjectPtr<UGameInstance> Game = NewObject<UGameInstance>(nullptr);
    FFrameLoop Loop;
    FVlViewportClient Client;
    FVlUiFrameHooks Interface;
    FWorldHost Host{Game.get()};
};

// A display fixture moved to the map with the game's own controller, for what the display reads of
// it (focus, aiming).
template <typename Fixture>
class VlWithGameController : public Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        ASSERT_TRUE(this->Host.Browse("/Game/Maps/L_ConMando"));
        ASSERT_NE(GameController(), nullptr);
    }
    AVlPlayerController* GameController() const
    {
        return Cast<AVlPlayerController>(this->World()->GetFirstPlayerController());
    }
    AVlHUD* GameHud() const { return Cast<AVlHUD>(GameController()->GetHUD()); }
};
