#pragma once

// Chapter 12 on its own map as the vantorell program runs it: the game instance with every service,
// the game's classes, a viewport client (drawing nothing, or offscreen only the frames asked for),
// the interface hooks, the world picture and a world host that opens "/Game/Maps/L_Redaved_Cap12".
// Its game mode starts the chapter, spawns the rover, the game's controller and the display, and
// keeps the sky on the mission clock. The frames run with a fixed frame time; input goes in only
// through the viewport client's scripted driver, the path a player's keys and pad take.
//
// The project folder is a temporary one whose Content/ and SourceAssets/ are the source tree's, so
// the autosave, the log and the review screenshots stay out of the tree. The frames run on the
// program's own loop (FFrameLoop::Get()), so a game that asks to exit ends them as it ends the
// program; the run resets that loop when it starts and when it ends.
//
//   FVlChapter12Run Run;
//   Run.Script().At(Run.FrameCount(), [](FVlScriptedInput& S) { S.PressKey(EKeys::W); });
//   Run.Frames(30);

#include "Platform/Config/CommandLine.h"
#include "Platform/Core/FrameLoop.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Files/Paths.h"
#include "Platform/Render/ViewportClient.h"
#include "Platform/Render/WorldPicture.h"
#include "Platform/UI/SlateApplication.h"
#include "Platform/UI/UiFrameHooks.h"
#include "Platform/World/World.h"
#include "Platform/World/WorldHost.h"
#include "Support/VlTempTree.h"
#include "Vantorell/Characters/VlRevuPawn.h"
#include "Vantorell/Core/VlGameClasses.h"
#include "Vantorell/Core/VlGameServices.h"
#include "Vantorell/Core/VlPlayerController.h"
#include "Vantorell/UI/VlHUD.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

class FVlChapter12Run
{
public:
    struct FOptions
    {
        // Null draws nothing; Offscreen draws the frames a screenshot asks for.
        EVlViewportKind Kind = EVlViewportKind::Null;
        int32_t Width = 1280;
        int32_t Height = 720;
        float FrameSeconds = 1.0f / 30.0f;
        // The program's command line (review tools, options); empty for a plain start.
        std::string CommandLine;
    };

    static constexpr const char* Map = "/Game/Maps/L_Redaved_Cap12";

    FVlChapter12Run() : FVlChapter12Run(FOptions()) {}
    explicit FVlChapter12Run(const FOptions& Options)
    {
        const std::filesystem::path Source = std::filesystem::path(FPaths::ProjectDir());
        Project = std::make_unique<FVlTempTree>();
        std::error_code Error;
        std::filesystem::remove(Project->Path("Content"), Error);
        std::filesystem::create_directory_symlink(Source / "Content", Project->Path("Content"), Error);
        std::filesystem::create_directory_symlink(Source / "SourceAssets", Project->Path("SourceAssets"), Error);

        FCommandLine::Set(Options.CommandLine);
        Loop.Reset();
        FTSTicker::GetCoreTicker().Reset();
        FSlateApplication::Get().Reset();
        Game->Init(VlGameServices::GetServiceClasses());
        VlGameClasses::Register();
        Loop.SetFixedDeltaSeconds(Options.FrameSeconds);
        FVlViewport::FOptions View{Options.Kind, Options.Width, Options.Height};
        View.bDrawOnlyAskedFrames = true;
        Client.Open(Loop, View);
        Hooks.Attach(Loop, Client.GetInput(), Client.GetViewport());
        Host = std::make_unique<FWorldHost>(Game.get());
        Host->Attach(Loop);
        if (Options.Kind != EVlViewportKind::Null)
        {
            Picture.Attach(Client.GetViewport(), [this] { return Host->GetWorld(); });
        }
        bOpen = Host->Browse(Map);
    }

    ~FVlChapter12Run()
    {
        Picture.Detach();
        Host->EndWorld(EEndPlayReason::Quit);
        Host->Detach();
        Host.reset();
        Hooks.Detach();
        Client.Close();
        Game->Shutdown();
        Game.reset();
        Loop.Reset();
        FTSTicker::GetCoreTicker().Reset();
        FSlateApplication::Get().Reset();
        FCommandLine::Set("");
    }

    FVlChapter12Run(const FVlChapter12Run&) = delete;
    FVlChapter12Run& operator=(const FVlChapter12Run&) = delete;

    // The map loaded and its chapter runs.
    bool IsOpen() const { return bOpen && Player() != nullptr; }

    // Runs Count frames, fewer when the game asks to exit; returns how many ran.
    int32_t Frames(int32_t Count) { return Loop.RunFrames(Count); }
    bool IsExitRequested() const { return Loop.IsExitRequested(); }
    // The frame the next Frames call runs first; steps scheduled for it run in its input stage.
    uint64_t FrameCount() const { return Loop.GetFrameCount(); }
    float FrameSeconds() const { return Loop.GetFixedDeltaSeconds(); }
    FVlScriptedInput& Script() { return Client.GetScript(); }

    UGameInstance* GameInstance() const { return Game.get(); }
    UWorld* World() const { return Host->GetWorld(); }
    AVlPlayerController* Player() const
    {
        UWorld* Current = World();
        return Current != nullptr ? Cast<AVlPlayerController>(Current->GetFirstPlayerController()) : nullptr;
    }
    AVlRevuPawn* Rover() const { return Player() != nullptr ? Cast<AVlRevuPawn>(Player()->GetPawn()) : nullptr; }
    AVlHUD* Hud() const { return Player() != nullptr ? Cast<AVlHUD>(Player()->GetHUD()) : nullptr; }

private:
    // Declared first: the project folder outlives the game that writes into it.
    FLogCapture Quiet{false};
    std::unique_ptr<FVlTempTree> Project;
    TUniqueObjectPtr<UGameInstance> Game = NewObject<UGameInstance>(nullptr);
    FFrameLoop& Loop = FFrameLoop::Get();
    FVlViewportClient Client;
    FVlUiFrameHooks Hooks;
    std::unique_ptr<FWorldHost> Host;
    FVlWorldPicture Picture;
    bool bOpen = false;
};
