#pragma once

// The program as the vantorell executable assembles it (game instance with every service, the
// game's classes, a viewport client, the interface hooks, a world host), run in fixed frames of
// FrameSeconds with the platform's clock following the frames, so the menu's input guard sees the
// same seconds the frames add up to. Input comes from the viewport client's scripted driver: the
// same path a player's keys, mouse and pad take.

#include "Platform/Config/CommandLine.h"
#include "Platform/Core/FrameLoop.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/PlatformTime.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Render/ViewportClient.h"
#include "Platform/UI/SlateApplication.h"
#include "Platform/UI/UiFrameHooks.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/World.h"
#include "Platform/World/WorldHost.h"
#include "Vantorell/Core/VlGameClasses.h"
#include "Vantorell/Core/VlGameServices.h"
#include "Vantorell/UI/SVlMainMenu.h"
#include "Vantorell/UI/VlMenuHUD.h"
#include "Vantorell/UI/VlStyle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class FVlMenuRun
{
public:
    static constexpr float FrameSeconds = 0.1f;
    // The platform clock's reading at the first frame; any positive start shows the same.
    static constexpr double ClockStart = 500.0;

    FVlMenuRun(int32_t Width = 1280, int32_t Height = 720, EVlViewportKind Kind = EVlViewportKind::Null)
    {
        FTSTicker::GetCoreTicker().Reset();
        FSlateApplication::Get().Reset();
        FPlatformTime::SetManualSeconds(ClockStart);
        Game->Init(VlGameServices::GetServiceClasses());
        VlGameClasses::Register();
        Loop.SetFixedDeltaSeconds(FrameSeconds);
        // Before the viewport client's own hook, so the scripted presses of a frame see its time.
        Loop.AddStageCallback(EVlFrameStage::Input,
                              [this](float) { FPlatformTime::SetManualSeconds(ClockStart + Loop.GetElapsedSeconds()); });
        Client.Open(Loop, {Kind, Width, Height});
        Hooks.Attach(Loop, Client.GetInput(), Client.GetViewport());
        Host = std::make_unique<FWorldHost>(Game.get());
        Host->Attach(Loop);
    }

    ~FVlMenuRun()
    {
        Host->EndWorld(EEndPlayReason::Quit);
        Host.reset();
        Hooks.Detach();
        Client.Close();
        Game->Shutdown();
        Game.reset();
        FTSTicker::GetCoreTicker().Reset();
        FSlateApplication::Get().Reset();
        FPlatformTime::ClearManualSeconds();
        ApplyColorBlindPalette(EVlColorBlindMode::Ninguno);
    }

    FVlMenuRun(const FVlMenuRun&) = delete;
    FVlMenuRun& operator=(const FVlMenuRun&) = delete;

    bool Open(const std::string& Url) { return Host->Browse(Url); }

    // The frames run on the loop; steps scheduled with Press and friends run in the next of them.
    void Frames(int32_t Count) { Loop.RunFrames(Count); }
    // Waits long enough for the menu to settle after it was made.
    void Settle() { Frames(static_cast<int32_t>(SVlMainMenu::SettleSeconds / FrameSeconds) + 2); }

    // One press and release of Key in the next frame, then that frame.
    void Press(const FKey& Key)
    {
        Script().At(Loop.GetFrameCount(), [Key](FVlScriptedInput& S) {
            S.PressKey(Key);
            S.ReleaseKey(Key);
        });
        Frames(1);
    }
    void Presses(std::initializer_list<FKey> Keys)
    {
        for (const FKey& Key : Keys)
        {
            Press(Key);
        }
    }
    // A left click at Position in the next frame, then that frame.
    void ClickAt(const FVector2D& Position)
    {
        Script().At(Loop.GetFrameCount(), [Position](FVlScriptedInput& S) {
            S.MoveCursor(Position.X, Position.Y);
            S.PressKey(EKeys::LeftMouseButton);
            S.ReleaseKey(EKeys::LeftMouseButton);
        });
        Frames(1);
    }
    void SetWindowFocus(bool bFocused)
    {
        Script().At(Loop.GetFrameCount(), [bFocused](FVlScriptedInput& S) { S.SetFocus(bFocused); });
        Frames(1);
    }

    FVlScriptedInput& Script() { return Client.GetScript(); }
    UWorld* World() const { return Host->GetWorld(); }
    UGameInstance* GameInstance() const { return Game.get(); }
    FFrameLoop& GetLoop() { return Loop; }
    FVlViewportClient& GetClient() { return Client; }

    APlayerController* Player() const
    {
        UWorld* Current = World();
        return Current != nullptr ? Current->GetFirstPlayerController() : nullptr;
    }
    AVlMenuHUD* MenuHUD() const
    {
        const APlayerController* Controller = Player();
        return Controller != nullptr ? Cast<AVlMenuHUD>(Controller->GetHUD()) : nullptr;
    }
    SVlMainMenu* Menu() const
    {
        const AVlMenuHUD* Display = MenuHUD();
        return Display != nullptr ? Display->GetMenu().get() : nullptr;
    }

private:
    FFrameLoop Loop;
    TUniqueObjectPtr<UGameInstance> Game = NewObject<UGameInstance>(nullptr);
    FVlViewportClient Client;
    FVlUiFrameHooks Hooks;
    std::unique_ptr<FWorldHost> Host;
};
