// Start-up and steady frame cost of the game without a window: from nothing to the first frame of
// a level with every service's data loaded (target under 300 ms), and one frame of the services and
// the world once the chapter runs (target under 100 µs).

#include <benchmark/benchmark.h>

#include "Platform/Config/CommandLine.h"
#include "Platform/Core/FrameLoop.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Files/Paths.h"
#include "Platform/World/WorldHost.h"
#include "Vantorell/Core/VlGameClasses.h"
#include "Vantorell/Core/VlGameServices.h"
#include "Vantorell/Core/VlSaveSubsystem.h"

#include <memory>

namespace
{
constexpr float FrameSeconds = 1.0f / 60.0f;

// The program's start without its window: services, classes, the first map, one frame.
struct FGameRig
{
    explicit FGameRig(const char* Map)
    {
        FTSTicker::GetCoreTicker().Reset();
        Game = NewObject<UGameInstance>(nullptr);
        Game->Init(VlGameServices::GetServiceClasses());
        // Saves would measure the disk, not the game.
        if (UVlSaveSubsystem* Save = GetSaveSubsystem(Game.get()))
        {
            Save->SetAutosaveEnabled(false);
        }
        VlGameClasses::Register();
        Loop.SetFixedDeltaSeconds(FrameSeconds);
        Host = std::make_unique<FWorldHost>(Game.get());
        Host->Attach(Loop);
        bLoaded = Host->Browse(Map);
        Loop.TickFrame();
    }

    ~FGameRig()
    {
        Host.reset();
        Game->Shutdown();
        FTSTicker::GetCoreTicker().Reset();
    }

    TUniqueObjectPtr<UGameInstance> Game;
    FFrameLoop Loop;
    std::unique_ptr<FWorldHost> Host;
    bool bLoaded = false;
};

void Quiet()
{
    FPaths::SetProjectDir(VL_PROJECT_DIR);
    FCommandLine::Set("");
}

void BM_StartupToFirstFrame(benchmark::State& State, const char* Map)
{
    Quiet();
    FLogCapture Silence(false);
    for (auto _ : State)
    {
        auto Rig = std::make_unique<FGameRig>(Map);
        if (!Rig->bLoaded)
        {
            State.SkipWithError("the map did not load");
            break;
        }
        // Shutdown is not part of the start.
        State.PauseTiming();
        Rig.reset();
        State.ResumeTiming();
    }
}

void BM_FrameOfServicesAndWorld(benchmark::State& State, const char* Map)
{
    Quiet();
    FLogCapture Silence(false);
    FGameRig Rig(Map);
    if (!Rig.bLoaded)
    {
        State.SkipWithError("the map did not load");
        return;
    }
    for (auto _ : State)
    {
        Rig.Loop.TickFrame();
    }
}
} // namespace

BENCHMARK_CAPTURE(BM_StartupToFirstFrame, Menu, "/Game/Maps/L_Menu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartupToFirstFrame, Cap12, "/Game/Maps/L_Redaved_Cap12")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartupToFirstFrame, Cap24, "/Game/Maps/L_Habitat_Cap24")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameOfServicesAndWorld, Cap12, "/Game/Maps/L_Redaved_Cap12")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameOfServicesAndWorld, Cap24, "/Game/Maps/L_Habitat_Cap24")->Unit(benchmark::kMicrosecond);
