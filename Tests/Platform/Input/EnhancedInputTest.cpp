// The player's input from the device queue to the controller's handlers, through the same stages
// the program runs: the viewport client's queue (fed by the scripted driver), the interface, the
// world host, the local player's contexts and the controller's tick. No handler is called directly.

#include "Platform/Audio/AudioDevice.h"
#include "Platform/Core/FrameLoop.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Input/EnhancedInputComponent.h"
#include "Platform/Input/EnhancedInputSubsystem.h"
#include "Platform/Input/InputMappingContext.h"
#include "Platform/Render/ViewportClient.h"
#include "Platform/UI/SBorder.h"
#include "Platform/UI/SlateApplication.h"
#include "Platform/UI/UiFrameHooks.h"
#include "Platform/World/ActorClassRegistry.h"
#include "Platform/World/GameModeBase.h"
#include "Platform/World/LocalPlayer.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/World.h"
#include "Platform/World/WorldHost.h"
#include "Support/VlTempTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// What the handlers saw, in order: "Started Mover (0, 1)".
struct FHandlerCall
{
    std::string Event;
    std::string Action;
    FVector2D Value;
};

// A controller with the game's own kind of setup: actions and contexts built in code, handlers on
// trigger events. Move keys go through swizzle and negate, the sticks through dead zones, the
// interface context takes the pad's right face button from the skip key.
class ATestInputController : public APlayerController
{
    VL_OBJECT_BODY(ATestInputController, APlayerController)
public:
    ATestInputController() = default;

    TUniqueObjectPtr<UInputAction> Move, LookStick, Look, Interact, Pause, Skip, Cancel, Help, Navigate, Charge;
    TUniqueObjectPtr<UInputMappingContext> Global, Drive, Interface;
    std::vector<FHandlerCall> Calls;

    std::vector<std::string> EventsOf(const UInputAction* Action) const
    {
        std::vector<std::string> Events;
        for (const FHandlerCall& Call : Calls)
        {
            if (Call.Action == Action->GetFName().ToString())
            {
                Events.push_back(Call.Event);
            }
        }
        return Events;
    }
    // The value of the last call of Event on Action; NaN when there was none.
    FVector2D LastValue(const UInputAction* Action, const std::string& Event) const
    {
        for (auto It = Calls.rbegin(); It != Calls.rend(); ++It)
        {
            if (It->Action == Action->GetFName().ToString() && It->Event == Event)
            {
                return It->Value;
            }
        }
        return {std::nan(""), std::nan("")};
    }

    UEnhancedInputLocalPlayerSubsystem* Subsystem() const
    {
        return ULocalPlayer::GetSubsystem<UEnhancedInputLocalPlayerSubsystem>(GetLocalPlayer());
    }
    void UseInterfaceContext(bool bOn)
    {
        if (bOn)
        {
            Subsystem()->AddMappingContext(Interface.get(), 2);
        }
        else
        {
            Subsystem()->RemoveMappingContext(Interface.get());
        }
    }

protected:
    TUniqueObjectPtr<UInputAction> MakeAction(const char* Name, EInputActionValueType Type, bool bWhenPaused)
    {
        TUniqueObjectPtr<UInputAction> Action = NewObject<UInputAction>(this, FName(Name));
        Action->ValueType = Type;
        Action->bTriggerWhenPaused = bWhenPaused;
        if (Type != EInputActionValueType::Boolean)
        {
            Action->AccumulationBehavior = EInputActionAccumulationBehavior::Cumulative;
        }
        return Action;
    }
    static void MapKey(UInputMappingContext& Context, const UInputAction* Action, const FKey& Key, bool bSwizzle,
                       bool bNegate)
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

    void SetupInputComponent() override
    {
        using EType = EInputActionValueType;
        Move = MakeAction("Mover", EType::Axis2D, false);
        LookStick = MakeAction("MirarMando", EType::Axis2D, false);
        Look = MakeAction("Mirar", EType::Axis2D, false);
        Interact = MakeAction("Interactuar", EType::Boolean, false);
        Pause = MakeAction("Pausa", EType::Boolean, true);
        Skip = MakeAction("Saltar", EType::Boolean, true);
        Cancel = MakeAction("Cancelar", EType::Boolean, true);
        Help = MakeAction("Ayuda", EType::Boolean, true);
        Navigate = MakeAction("Navegar", EType::Axis2D, true);
        Charge = MakeAction("Cargar", EType::Boolean, false);

        Global = NewObject<UInputMappingContext>(this, FName("Global"));
        Global->MapKey(Pause.get(), EKeys::P);
        Global->MapKey(Skip.get(), EKeys::SpaceBar);
        Global->MapKey(Skip.get(), EKeys::Gamepad_FaceButton_Right);
        Global->MapKey(Help.get(), EKeys::Gamepad_DPad_Up);

        Drive = NewObject<UInputMappingContext>(this, FName("Conducir"));
        MapKey(*Drive, Move.get(), EKeys::W, true, false);
        MapKey(*Drive, Move.get(), EKeys::S, true, true);
        MapKey(*Drive, Move.get(), EKeys::D, false, false);
        MapKey(*Drive, Move.get(), EKeys::A, false, true);
        UInputModifierDeadZone* LeftDeadZone = nullptr;
        {
            FEnhancedActionKeyMapping& Stick = Drive->MapKey(Move.get(), EKeys::Gamepad_Left2D);
            TUniqueObjectPtr<UInputModifierDeadZone> DeadZone = NewObject<UInputModifierDeadZone>(Drive.get());
            LeftDeadZone = DeadZone.get();
            Stick.Modifiers.push_back(std::move(DeadZone));
        }
        LeftDeadZone->LowerThreshold = 0.18f;
        Drive->MapKey(Look.get(), EKeys::Mouse2D);
        Drive->MapKey(LookStick.get(), EKeys::Gamepad_Right2D)
            .Modifiers.push_back(NewObject<UInputModifierDeadZone>(Drive.get()));
        Drive->MapKey(Interact.get(), EKeys::E);
        Drive->MapKey(Pause.get(), EKeys::Escape);
        {
            FEnhancedActionKeyMapping& Hold = Drive->MapKey(Charge.get(), EKeys::F);
            TUniqueObjectPtr<UInputTriggerHold> Trigger = NewObject<UInputTriggerHold>(Drive.get());
            Trigger->HoldTimeThreshold = 0.5f;
            Hold.Triggers.push_back(std::move(Trigger));
        }

        Interface = NewObject<UInputMappingContext>(this, FName("Interfaz"));
        Interface->MapKey(Cancel.get(), EKeys::Gamepad_FaceButton_Right);
        MapKey(*Interface, Navigate.get(), EKeys::Gamepad_DPad_Up, true, false);

        auto* Input = Cast<UEnhancedInputComponent>(InputComponent);
        for (UInputAction* Action : {Move.get(), LookStick.get(), Look.get(), Interact.get(), Pause.get(), Skip.get(),
                                     Cancel.get(), Help.get(), Navigate.get(), Charge.get()})
        {
            for (ETriggerEvent Event : {ETriggerEvent::Triggered, ETriggerEvent::Started, ETriggerEvent::Ongoing,
                                        ETriggerEvent::Completed, ETriggerEvent::Canceled})
            {
                Input->BindActionInstanceLambda(Action, Event, FEnhancedInputActionHandler::CreateWeakLambda(
                                                                   this, [this, Event](const FInputActionInstance& Instance) {
                                                                       Record(Event, Instance);
                                                                   }));
            }
        }
        Input->BindAction(Pause.get(), ETriggerEvent::Started, this, &ATestInputController::TogglePause);
    }

    void BeginPlay() override
    {
        Subsystem()->AddMappingContext(Global.get(), 0);
        Subsystem()->AddMappingContext(Drive.get(), 1);
    }

private:
    void TogglePause() { SetPause(!IsPaused()); }

    void Record(ETriggerEvent Event, const FInputActionInstance& Instance)
    {
        static const char* const Names[] = {"Triggered", "Started", "Ongoing", "Canceled", "Completed"};
        int32_t Bit = 0;
        while ((1 << Bit) != static_cast<int32_t>(Event))
        {
            ++Bit;
        }
        Calls.push_back({Names[Bit], Instance.GetSourceAction()->GetFName().ToString(),
                         Instance.GetValue().Get<FVector2D>()});
    }
};

class ATestInputGameMode : public AGameModeBase
{
    VL_OBJECT_BODY(ATestInputGameMode, AGameModeBase)
public:
    ATestInputGameMode() { PlayerControllerClass = ATestInputController::StaticClass(); }
};

using FStep = std::function<void(FVlScriptedInput&)>;

// The program's frame, headless: a viewport that draws nothing, the interface, the world host.
class PlayerInputTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        FActorClassRegistry::Register(ATestInputGameMode::StaticClass());
        FActorClassRegistry::Register(ATestInputController::StaticClass());
    }

    void SetUp() override
    {
        FSlateApplication::Get().Reset();
        Tree.WriteFile("Content/Maps/L_Entrada.json", R"({"GameMode": "ATestInputGameMode", "Actors": []})");
        Game->Init({});
        FTSTicker::GetCoreTicker().Reset();
        Loop.SetFixedDeltaSeconds(0.25f);
        Client.Open(Loop, {EVlViewportKind::Null, 640, 360});
        Interface.Attach(Loop, Client.GetInput(), Client.GetViewport());
        Host.Attach(Loop);
        ASSERT_TRUE(Host.Browse("L_Entrada"));
        Player = Cast<ATestInputController>(Host.GetWorld()->GetFirstPlayerController());
        ASSERT_NE(Player, nullptr);
    }

    void TearDown() override
    {
        Host.EndWorld(EEndPlayReason::Quit);
        Host.Detach();
        Interface.Detach();
        Client.Close();
        FSlateApplication::Get().Reset();
        FAudioDevice::SetGamePaused(false);
    }

    // Runs one frame whose input stage first runs Step, as a player's hands would.
    void Frame(FStep Step = {})
    {
        Client.GetScript().At(Loop.GetFrameCount(), std::move(Step));
        Loop.RunFrames(1);
    }

    std::vector<std::string> FramesOf(const UInputAction* Action, const std::vector<FStep>& Steps)
    {
        Player->Calls.clear();
        for (const FStep& Step : Steps)
        {
            Frame(Step);
        }
        return Player->EventsOf(Action);
    }

    static FStep Press(const FKey& Key)
    {
        return [Key](FVlScriptedInput& S) { S.PressKey(Key); };
    }
    static FStep Release(const FKey& Key)
    {
        return [Key](FVlScriptedInput& S) { S.ReleaseKey(Key); };
    }

    FVlTempTree Tree;
    TUniqueObjectPtr<UGameInstance> Game = NewObject<UGameInstance>(nullptr);
    FFrameLoop Loop;
    FVlViewportClient Client;
    FVlUiFrameHooks Interface;
    FWorldHost Host{Game.get()};
    ATestInputController* Player = nullptr;
};
} // namespace

TEST_F(PlayerInputTest, MoveKeysGiveTheirAxesAndHeldTogetherAddUp)
{
    struct FCase
    {
        std::vector<FKey> Keys;
        FVector2D Expected;
        const char* Why;
    };
    const FCase Cases[] = {
        {{EKeys::W}, {0, 1}, "swizzle puts the key into Y"},
        {{EKeys::S}, {0, -1}, "swizzle, then negate"},
        {{EKeys::D}, {1, 0}, "the key as it is"},
        {{EKeys::A}, {-1, 0}, "negate"},
        {{EKeys::W, EKeys::D}, {1, 1}, "cumulative: forward and right"},
        {{EKeys::W, EKeys::A}, {-1, 1}, "cumulative: forward and left"},
        {{EKeys::W, EKeys::S}, {0, 0}, "opposite keys cancel, yet both keys are held"},
    };
    for (const FCase& Case : Cases)
    {
        Player->Calls.clear();
        Frame([&Case](FVlScriptedInput& S) {
            for (const FKey& Key : Case.Keys)
            {
                S.PressKey(Key);
            }
        });
        Frame([&Case](FVlScriptedInput& S) {
            for (const FKey& Key : Case.Keys)
            {
                S.ReleaseKey(Key);
            }
        });
        EXPECT_EQ(Player->LastValue(Player->Move.get(), "Triggered"), Case.Expected) << Case.Why;
        EXPECT_EQ(Player->EventsOf(Player->Move.get()), (std::vector<std::string>{"Started", "Triggered", "Completed"}))
            << Case.Why;
        EXPECT_EQ(Player->LastValue(Player->Move.get(), "Completed"), FVector2D(0, 0)) << Case.Why;
    }
}

TEST_F(PlayerInputTest, StickDeadZonesDropRestNoiseAndRescaleTheRest)
{
    struct FCase
    {
        FKey Stick;
        const UInputAction* Action;
        FVector2D Position;
        FVector2D Expected;
        const char* Why;
    };
    const FCase Cases[] = {
        {EKeys::Gamepad_Left2D, Player->Move.get(), {0.1, 0}, {0, 0}, "below 0.18: nothing"},
        {EKeys::Gamepad_Left2D, Player->Move.get(), {0.5, 0}, {(0.5 - 0.18) / 0.82, 0}, "0.18..1 stretched over 0..1"},
        {EKeys::Gamepad_Left2D, Player->Move.get(), {0, -1}, {0, -1}, "full deflection stays full"},
        {EKeys::Gamepad_Left2D, Player->Move.get(), {0.3, 0.4}, {0.6 * 0.32 / 0.82, 0.8 * 0.32 / 0.82}, "radial: the direction is kept"},
        {EKeys::Gamepad_Right2D, Player->LookStick.get(), {0.19, 0}, {0, 0}, "the default threshold is 0.2"},
        {EKeys::Gamepad_Right2D, Player->LookStick.get(), {0.6, 0}, {0.5, 0}, "default thresholds 0.2..1"},
    };
    for (const FCase& Case : Cases)
    {
        Player->Calls.clear();
        Frame([&Case](FVlScriptedInput& S) { S.SetAxis(Case.Stick, Case.Position); });
        Frame([&Case](FVlScriptedInput& S) { S.SetAxis(Case.Stick, FVector2D::ZeroVector); });
        if (Case.Expected.IsZero())
        {
            EXPECT_TRUE(Player->EventsOf(Case.Action).empty()) << Case.Why;
            continue;
        }
        EXPECT_TRUE(Player->LastValue(Case.Action, "Triggered").Equals(Case.Expected, 1e-6)) << Case.Why;
    }
}

TEST_F(PlayerInputTest, AKeyMappedInAHigherPriorityContextFiresOnlyThere)
{
    const std::vector<FStep> PressPadRight{Press(EKeys::Gamepad_FaceButton_Right), Release(EKeys::Gamepad_FaceButton_Right)};
    EXPECT_EQ(FramesOf(Player->Skip.get(), PressPadRight), (std::vector<std::string>{"Started", "Triggered", "Completed"}));

    Player->UseInterfaceContext(true);
    EXPECT_TRUE(FramesOf(Player->Skip.get(), PressPadRight).empty());
    EXPECT_EQ(Player->EventsOf(Player->Cancel.get()), (std::vector<std::string>{"Started", "Triggered", "Completed"}));
    // The pad's up navigates instead of asking for help, with the interface's swizzle.
    EXPECT_TRUE(FramesOf(Player->Help.get(), {Press(EKeys::Gamepad_DPad_Up), Release(EKeys::Gamepad_DPad_Up)}).empty());
    EXPECT_EQ(Player->LastValue(Player->Navigate.get(), "Started"), FVector2D(0, 1));
    // A key the interface does not map still reaches the lower context.
    EXPECT_EQ(FramesOf(Player->Skip.get(), {Press(EKeys::SpaceBar), Release(EKeys::SpaceBar)}),
              (std::vector<std::string>{"Started", "Triggered", "Completed"}));

    Player->UseInterfaceContext(false);
    EXPECT_EQ(FramesOf(Player->Skip.get(), PressPadRight), (std::vector<std::string>{"Started", "Triggered", "Completed"}));
}

TEST_F(PlayerInputTest, PressHoldAndReleaseGiveStartedTriggeredCompletedInOrder)
{
    EXPECT_EQ(FramesOf(Player->Interact.get(), {Press(EKeys::E), {}, {}, Release(EKeys::E), {}}),
              (std::vector<std::string>{"Started", "Triggered", "Triggered", "Triggered", "Completed"}));
    // A held key's auto-repeat is not a new press.
    EXPECT_EQ(FramesOf(Player->Interact.get(),
                       {Press(EKeys::E), [](FVlScriptedInput& S) { S.RepeatKey(EKeys::E); }, Release(EKeys::E)}),
              (std::vector<std::string>{"Started", "Triggered", "Triggered", "Completed"}));
}

TEST_F(PlayerInputTest, AHoldIsOngoingUntilItsTimeThenFiresAndAnEarlyReleaseCancels)
{
    // Frames of 0.25 s against a 0.5 s hold.
    EXPECT_EQ(FramesOf(Player->Charge.get(), {Press(EKeys::F), {}, {}, Release(EKeys::F)}),
              (std::vector<std::string>{"Started", "Ongoing", "Triggered", "Triggered", "Completed"}));
    EXPECT_EQ(FramesOf(Player->Charge.get(), {Press(EKeys::F), Release(EKeys::F)}),
              (std::vector<std::string>{"Started", "Ongoing", "Canceled"}));
}

TEST_F(PlayerInputTest, WhilePausedOnlyActionsThatTriggerWhenPausedFire)
{
    Frame(Press(EKeys::P));
    Frame(Release(EKeys::P));
    ASSERT_TRUE(Host.GetWorld()->IsPaused());
    EXPECT_TRUE(FAudioDevice::IsGamePaused()) << "pausing through the controller pauses the game's sounds";

    EXPECT_TRUE(FramesOf(Player->Move.get(), {Press(EKeys::W), Release(EKeys::W)}).empty());
    EXPECT_TRUE(FramesOf(Player->Interact.get(), {Press(EKeys::E), Release(EKeys::E)}).empty());
    EXPECT_EQ(FramesOf(Player->Skip.get(), {Press(EKeys::SpaceBar), Release(EKeys::SpaceBar)}),
              (std::vector<std::string>{"Started", "Triggered", "Completed"}));

    Frame(Press(EKeys::Escape));
    Frame(Release(EKeys::Escape));
    EXPECT_FALSE(Host.GetWorld()->IsPaused());
    EXPECT_FALSE(FAudioDevice::IsGamePaused());
    EXPECT_EQ(FramesOf(Player->Move.get(), {Press(EKeys::W), Release(EKeys::W)}),
              (std::vector<std::string>{"Started", "Triggered", "Completed"}));
}

TEST_F(PlayerInputTest, MouseMotionIsThisFramesMotionOnly)
{
    Player->Calls.clear();
    Frame([](FVlScriptedInput& S) {
        S.MoveMouse(3, -1);
        S.MoveMouse(2, 0);
    });
    EXPECT_EQ(Player->LastValue(Player->Look.get(), "Triggered"), FVector2D(5, -1));
    Frame();
    EXPECT_EQ(Player->EventsOf(Player->Look.get()), (std::vector<std::string>{"Started", "Triggered", "Completed"}));
}

TEST_F(PlayerInputTest, KeysHeldWhenAContextComesInWaitForTheirRelease)
{
    Player->UseInterfaceContext(true);
    Frame(Press(EKeys::Gamepad_FaceButton_Right));
    Player->Calls.clear();
    Player->UseInterfaceContext(false);
    Player->Subsystem()->AddMappingContext(Player->Global.get(), 0);
    EXPECT_TRUE(FramesOf(Player->Skip.get(), {{}, Release(EKeys::Gamepad_FaceButton_Right)}).empty());
    EXPECT_EQ(FramesOf(Player->Skip.get(), {Press(EKeys::Gamepad_FaceButton_Right), Release(EKeys::Gamepad_FaceButton_Right)}),
              (std::vector<std::string>{"Started", "Triggered", "Completed"}));
}

TEST_F(PlayerInputTest, InputModesChooseWhoGetsTheKeysAndWhetherTheMouseIsCaptured)
{
    EXPECT_TRUE(Client.GetViewport().IsMouseCaptured()) << "game only with a hidden cursor captures the mouse for look";

    Player->SetShowMouseCursor(true);
    Frame();
    EXPECT_FALSE(Client.GetViewport().IsMouseCaptured());

    Frame(Press(EKeys::W));
    Player->SetInputMode(FInputModeUIOnly());
    EXPECT_EQ(Player->GetInputMode(), EVlInputMode::UIOnly);
    EXPECT_FALSE(Client.GetViewport().IsMouseCaptured());
    // The interface has it now; the game still hears the release of the key it held.
    EXPECT_EQ(FramesOf(Player->Move.get(), {Release(EKeys::W)}), (std::vector<std::string>{"Completed"}));
    EXPECT_TRUE(FramesOf(Player->Interact.get(), {Press(EKeys::E), Release(EKeys::E)}).empty());

    Player->SetInputMode(FInputModeGameAndUI());
    EXPECT_EQ(FramesOf(Player->Interact.get(), {Press(EKeys::E), Release(EKeys::E)}),
              (std::vector<std::string>{"Started", "Triggered", "Completed"}));
    EXPECT_FALSE(Client.GetViewport().IsMouseCaptured());

    Player->SetShowMouseCursor(false);
    Player->SetInputMode(FInputModeGameOnly());
    EXPECT_TRUE(Client.GetViewport().IsMouseCaptured());
}

TEST_F(PlayerInputTest, TravelUnpausesSoundsAndClearsTheOldMapsWidgetsAndContexts)
{
    Frame(Press(EKeys::P));
    Frame(Release(EKeys::P));
    ASSERT_TRUE(FAudioDevice::IsGamePaused());
    FSlateApplication::Get().GetGameViewport().AddViewportWidgetContent(SNew<SBorder>(), 10);
    UEnhancedInputLocalPlayerSubsystem* Subsystem = Player->Subsystem();

    ASSERT_TRUE(Host.Browse("L_Entrada"));
    EXPECT_FALSE(FAudioDevice::IsGamePaused());
    EXPECT_EQ(FSlateApplication::Get().GetGameViewport().NumViewportWidgets(), 0);
    auto* NewPlayer = Cast<ATestInputController>(Host.GetWorld()->GetFirstPlayerController());
    ASSERT_NE(NewPlayer, nullptr);
    EXPECT_EQ(NewPlayer->Subsystem(), Subsystem) << "the local player and its subsystem outlive the map";
    EXPECT_TRUE(Subsystem->HasMappingContext(NewPlayer->Drive.get()));
    EXPECT_EQ(Subsystem->GetPlayerInput()->NumAppliedContexts(), 2) << "the old controller's contexts are gone";
}
