// One frame of the chapter-12 map as the program runs it, drawn offscreen at 1280×720 on the software
// rasteriser, with the rover driving a wide circle on the site (W and D held through the input
// path): input, the services, the world's tick (the controller's focus trace and steps, the rover's
// drive, ground fit and posing, the antenna and sky), timers, the interface and the picture. Reports
// milliseconds per frame and each stage's share of it (counters "<stage>_ms").

#include <benchmark/benchmark.h>

#include "Platform/Config/CommandLine.h"
#include "Platform/Core/FrameLoop.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Files/Paths.h"
#include "Platform/Input/Key.h"
#include "Platform/Render/ViewportClient.h"
#include "Platform/Render/WorldPicture.h"
#include "Platform/UI/SlateApplication.h"
#include "Platform/UI/UiFrameHooks.h"
#include "Platform/World/World.h"
#include "Platform/World/WorldHost.h"
#include "Vantorell/Core/VlGameClasses.h"
#include "Vantorell/Core/VlGameServices.h"
#include "Vantorell/Core/VlSaveSubsystem.h"

#include <array>
#include <chrono>
#include <memory>

namespace
{
constexpr float FrameSeconds = 1.0f / 30.0f;
constexpr int32_t WarmupFrames = 60;
constexpr std::array<const char*, 7> StageNames = {"input", "services", "world", "timers", "interface", "render",
                                                   "screenshots"};
// The loop stages that open the third to the last of the stages above. The services tick before the
// callbacks of their own loop stage run, so they are timed from the end of the input to the world.
constexpr std::array<EVlFrameStage, 5> LaterStages = {EVlFrameStage::WorldTick, EVlFrameStage::Timers,
                                                      EVlFrameStage::UI, EVlFrameStage::Render,
                                                      EVlFrameStage::Screenshots};

using FClock = std::chrono::steady_clock;

void BM_Chapter12FrameDriving(benchmark::State& State)
{
    FPaths::SetProjectDir(VL_PROJECT_DIR);
    FCommandLine::Set("");
    FLogCapture Silence(false);
    FTSTicker::GetCoreTicker().Reset();
    FSlateApplication::Get().Reset();
    TUniqueObjectPtr<UGameInstance> Game = NewObject<UGameInstance>(nullptr);
    Game->Init(VlGameServices::GetServiceClasses());
    // Saves would measure the disk, not the frame.
    if (UVlSaveSubsystem* Save = GetSaveSubsystem(Game.get()))
    {
        Save->SetAutosaveEnabled(false);
    }
    VlGameClasses::Register();

    FFrameLoop Loop;
    Loop.SetFixedDeltaSeconds(FrameSeconds);
    // Marks[0] opens the frame, Marks[1] closes the input (added after every other input callback),
    // Marks[2..6] open the later stages (added first in them).
    std::array<FClock::time_point, StageNames.size()> Marks{};
    Loop.AddStageCallback(EVlFrameStage::Input, [&Marks](float) { Marks[0] = FClock::now(); });
    for (size_t Later = 0; Later < LaterStages.size(); ++Later)
    {
        Loop.AddStageCallback(LaterStages[Later], [&Marks, Later](float) { Marks[Later + 2] = FClock::now(); });
    }
    FVlViewportClient Client;
    if (Client.Open(Loop, {EVlViewportKind::Offscreen, 1280, 720}) != EVlViewportKind::Offscreen)
    {
        State.SkipWithError("no offscreen drawing here");
        Game->Shutdown();
        return;
    }
    FVlUiFrameHooks Hooks;
    Hooks.Attach(Loop, Client.GetInput(), Client.GetViewport());
    auto Host = std::make_unique<FWorldHost>(Game.get());
    Host->Attach(Loop);
    FVlWorldPicture Picture;
    Picture.Attach(Client.GetViewport(), [&Host] { return Host->GetWorld(); });
    Loop.AddStageCallback(EVlFrameStage::Input, [&Marks](float) { Marks[1] = FClock::now(); });
    if (!Host->Browse("/Game/Maps/L_Redaved_Cap12"))
    {
        State.SkipWithError("the map did not load");
    }
    else
    {
        Client.GetScript().At(Loop.GetFrameCount(), [](FVlScriptedInput& S) {
            S.PressKey(EKeys::W);
            S.PressKey(EKeys::D);
        });
        Loop.RunFrames(WarmupFrames);

        std::array<double, StageNames.size()> StageSeconds{};
        for (auto _ : State)
        {
            Loop.TickFrame();
            const FClock::time_point End = FClock::now();
            for (size_t Stage = 0; Stage < StageNames.size(); ++Stage)
            {
                const FClock::time_point Next = Stage + 1 < StageNames.size() ? Marks[Stage + 1] : End;
                StageSeconds[Stage] += std::chrono::duration<double>(Next - Marks[Stage]).count();
            }
        }
        for (size_t Stage = 0; Stage < StageNames.size(); ++Stage)
        {
            State.counters[std::string(StageNames[Stage]) + "_ms"] =
                benchmark::Counter(StageSeconds[Stage] * 1000.0 / static_cast<double>(State.iterations()));
        }
    }
    Picture.Detach();
    Host->EndWorld(EEndPlayReason::Quit);
    Host->Detach();
    Host.reset();
    Hooks.Detach();
    Client.Close();
    Game->Shutdown();
    FTSTicker::GetCoreTicker().Reset();
    FSlateApplication::Get().Reset();
}
} // namespace

BENCHMARK(BM_Chapter12FrameDriving)->Unit(benchmark::kMillisecond)->Iterations(120);
