// Start-up and steady frame cost of the game without a window: from nothing to the first frame of
// a level with every service's data loaded (target under 300 ms), and one frame of the services and
// the world once the chapter runs (target under 100 µs).
//
// With the picture, as the program runs offscreen on the software rasteriser: from nothing to the
// first drawn frame of the menu (the OpenGL context, the first upload and draw included), and the
// full frame of each chapter at 1280×720 and 1600×900 while the player drives or walks, with the
// milliseconds and the share of each stage: services (the core ticker), world (input handed to the
// player, the actors' ticks but movement), physics (movement against the collision scene), timers,
// interface (layout and paint), render (the world's passes, the interface's draw, present).

#include <benchmark/benchmark.h>

#include "Platform/Config/CommandLine.h"
#include "Platform/Core/FrameLoop.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Files/Paths.h"
#include "Platform/Render/GlHeaders.h"
#include "Platform/Render/ViewportClient.h"
#include "Platform/Render/WorldPicture.h"
#include "Platform/UI/UiFrameHooks.h"
#include "Platform/World/World.h"
#include "Platform/World/WorldHost.h"
#include "Vantorell/Core/VlGameClasses.h"
#include "Vantorell/Core/VlGameServices.h"
#include "Vantorell/Core/VlSaveSubsystem.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <optional>

namespace
{
constexpr float FrameSeconds = 1.0f / 60.0f;

// The program's start without its window: services, classes, the first map, one frame. With a
// picture size, also the program's offscreen viewport drawing every frame, its interface and the
// world's picture, as "vantorell -headless -render=all" runs.
struct FGameRig
{
    explicit FGameRig(const char* Map, std::optional<FVlViewport::FOptions> Picture = std::nullopt)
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
        if (Picture)
        {
            bDrawing = Client.Open(Loop, *Picture) == EVlViewportKind::Offscreen;
            Interface.Attach(Loop, Client.GetInput(), Client.GetViewport());
        }
        Host = std::make_unique<FWorldHost>(Game.get());
        Host->Attach(Loop);
        if (Picture)
        {
            WorldPicture.Attach(Client.GetViewport(), [this] { return Host->GetWorld(); });
        }
        bLoaded = Host->Browse(Map);
        Loop.TickFrame();
    }

    ~FGameRig()
    {
        WorldPicture.Detach();
        Host.reset();
        Interface.Detach();
        Client.Close();
        Game->Shutdown();
        FTSTicker::GetCoreTicker().Reset();
    }

    TUniqueObjectPtr<UGameInstance> Game;
    FFrameLoop Loop;
    FVlViewportClient Client;
    FVlUiFrameHooks Interface;
    FVlWorldPicture WorldPicture;
    std::unique_ptr<FWorldHost> Host;
    bool bLoaded = false;
    bool bDrawing = false;
};

// The frame's stages as the program runs them, timed by marks at the end of each stage (added
// after every other hook, so they run last in theirs) and split within the world stage by the
// world's own tick-group times.
class FStageClock
{
public:
    enum EStage
    {
        Input,
        Services,
        World,
        Physics,
        Timers,
        Interface,
        Render,
        Count
    };
    static constexpr const char* Names[Count] = {"input", "services", "world", "physics", "timers", "interface", "render"};

    explicit FStageClock(FGameRig& InRig) : Rig(InRig)
    {
        constexpr EVlFrameStage Marked[] = {EVlFrameStage::Input,  EVlFrameStage::CoreTicker, EVlFrameStage::WorldTick,
                                            EVlFrameStage::Timers, EVlFrameStage::UI,         EVlFrameStage::Render};
        for (EVlFrameStage Stage : Marked)
        {
            Rig.Loop.AddStageCallback(Stage, [this, Stage](float) { Mark(Stage); });
        }
    }

    // Runs one frame and adds its stage times.
    void Frame()
    {
        if (UWorld* Current = Rig.Host->GetWorld())
        {
            Current->SetTickGroupTiming(true);
        }
        Last = Clock::now();
        Rig.Loop.TickFrame();
        ++Frames;
    }

    double Milliseconds(int32_t Stage) const { return Frames > 0 ? Sum[Stage] / Frames : 0.0; }
    double TotalMilliseconds() const
    {
        double Total = 0.0;
        for (int32_t Stage = 0; Stage < Count; ++Stage)
        {
            Total += Milliseconds(Stage);
        }
        return Total;
    }

private:
    using Clock = std::chrono::steady_clock;

    void Mark(EVlFrameStage Stage)
    {
        if (Stage == EVlFrameStage::Render && Rig.bDrawing)
        {
            glFinish(); // the rasteriser's threads finish the frame inside its stage
        }
        const Clock::time_point Now = Clock::now();
        const double Ms = std::chrono::duration<double, std::milli>(Now - Last).count();
        Last = Now;
        switch (Stage)
        {
        case EVlFrameStage::Input: Sum[Input] += Ms; break;
        case EVlFrameStage::CoreTicker: Sum[Services] += Ms; break;
        case EVlFrameStage::WorldTick:
        {
            const UWorld* Current = Rig.Host->GetWorld();
            const double PhysicsMs = Current != nullptr ? Current->GetLastTickGroupSeconds(TG_DuringPhysics) * 1e3 : 0.0;
            Sum[Physics] += PhysicsMs;
            Sum[World] += Ms - PhysicsMs;
            break;
        }
        case EVlFrameStage::Timers: Sum[Timers] += Ms; break;
        case EVlFrameStage::UI: Sum[Interface] += Ms; break;
        default: Sum[Render] += Ms; break;
        }
    }

    FGameRig& Rig;
    Clock::time_point Last;
    std::array<double, Count> Sum{};
    int64_t Frames = 0;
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

FVlViewport::FOptions Offscreen(int32_t Width, int32_t Height)
{
    FVlViewport::FOptions Options;
    Options.Kind = EVlViewportKind::Offscreen;
    Options.Width = Width;
    Options.Height = Height;
    return Options;
}

void BM_StartupToFirstDrawnMenuFrame(benchmark::State& State)
{
    Quiet();
    FLogCapture Silence(false);
    for (auto _ : State)
    {
        auto Rig = std::make_unique<FGameRig>("/Game/Maps/L_Menu", Offscreen(1280, 720));
        if (!Rig->bLoaded || !Rig->bDrawing)
        {
            State.SkipWithError(Rig->bDrawing ? "the map did not load" : "no offscreen OpenGL");
            break;
        }
        glFinish();
        State.PauseTiming();
        Rig.reset();
        State.ResumeTiming();
    }
}

// The chapter's full frame while the player holds W (REVU drives, the crew member walks) and turns
// the view, after the start's frames have uploaded the meshes and the first dialogue has begun.
void BM_FullFrame(benchmark::State& State, const char* Map)
{
    Quiet();
    FLogCapture Silence(false);
    FGameRig Rig(Map, Offscreen(static_cast<int32_t>(State.range(0)), static_cast<int32_t>(State.range(1))));
    if (!Rig.bLoaded || !Rig.bDrawing)
    {
        State.SkipWithError(Rig.bDrawing ? "the map did not load" : "no offscreen OpenGL");
        return;
    }
    FVlScriptedInput& Player = Rig.Client.GetScript();
    Player.At(Rig.Loop.GetFrameCount(), [](FVlScriptedInput& S) { S.PressKey(EKeys::E); });
    Player.At(Rig.Loop.GetFrameCount() + 2, [](FVlScriptedInput& S) {
        S.ReleaseKey(EKeys::E);
        S.PressKey(EKeys::W);
    });
    Rig.Loop.RunFrames(10);
    FStageClock Stages(Rig);
    FVlSceneRenderer* Renderer = Rig.Client.GetViewport().GetSceneRenderer();
    const uint64_t RedrawsBefore = Renderer != nullptr ? Renderer->GetStillShadowRedraws() : 0;
    for (auto _ : State)
    {
        Player.At(Rig.Loop.GetFrameCount(), [](FVlScriptedInput& S) { S.MoveMouse(3.0, 0.0); });
        Stages.Frame();
    }
    const double Total = Stages.TotalMilliseconds();
    for (int32_t Stage = 0; Stage < FStageClock::Count; ++Stage)
    {
        const std::string Name = FStageClock::Names[Stage];
        State.counters["ms_" + Name] = Stages.Milliseconds(Stage);
        State.counters["share_" + Name] = Total > 0.0 ? Stages.Milliseconds(Stage) / Total : 0.0;
    }
    if (Renderer == nullptr)
    {
        return;
    }
    // What the picture cost: redraws of the cached sun shadow per frame, what the camera drew, and
    // a few more frames with every pass waited for and timed.
    State.counters["shadow_redraws_per_frame"] =
        static_cast<double>(Renderer->GetStillShadowRedraws() - RedrawsBefore) / static_cast<double>(State.iterations());
    State.counters["batches"] = static_cast<double>(Renderer->GetVisibleBatchCount());
    State.counters["instances"] = static_cast<double>(Renderer->GetVisibleInstanceCount());
    State.counters["triangles"] = static_cast<double>(Renderer->GetVisibleTriangleCount());
    constexpr int32_t ProfiledFrames = 4;
    std::array<double, FVlPassTimes::Count> PassMs{};
    std::array<double, FVlPassTimes::Count> PassPixels{};
    std::array<double, FVlPassTimes::Count> PassCpuMs{};
    Renderer->SetProfiling(true);
    for (int32_t Frame = 0; Frame < ProfiledFrames; ++Frame)
    {
        Player.At(Rig.Loop.GetFrameCount(), [](FVlScriptedInput& S) { S.MoveMouse(3.0, 0.0); });
        Rig.Loop.TickFrame();
        for (int32_t Pass = 0; Pass < FVlPassTimes::Count; ++Pass)
        {
            const FVlPassTimes& Times = Renderer->GetPassTimes();
            PassMs[static_cast<size_t>(Pass)] += Times.Milliseconds[static_cast<size_t>(Pass)] / ProfiledFrames;
            PassCpuMs[static_cast<size_t>(Pass)] += Times.CpuMilliseconds[static_cast<size_t>(Pass)] / ProfiledFrames;
            PassPixels[static_cast<size_t>(Pass)] += static_cast<double>(Times.ShadedPixels[static_cast<size_t>(Pass)]) / ProfiledFrames;
        }
    }
    Renderer->SetProfiling(false);
    for (int32_t Pass = 0; Pass < FVlPassTimes::Count; ++Pass)
    {
        std::string Name = FVlPassTimes::Name(Pass);
        std::replace(Name.begin(), Name.end(), ' ', '_');
        State.counters["pass_" + Name + "_ms"] = PassMs[static_cast<size_t>(Pass)];
        // Processor time of the rasteriser's threads too: steadier than wall time on a busy machine.
        State.counters["pass_" + Name + "_cpu_ms"] = PassCpuMs[static_cast<size_t>(Pass)];
        // Pixels shaded per pixel of the picture: above 1 in the opaque pass is overdraw.
        State.counters["pass_" + Name + "_shaded"] = PassPixels[static_cast<size_t>(Pass)] / static_cast<double>(State.range(0) * State.range(1));
    }
}
} // namespace

BENCHMARK(BM_StartupToFirstDrawnMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
// Arguments: width, height.
BENCHMARK_CAPTURE(BM_FullFrame, Cap12, "/Game/Maps/L_Redaved_Cap12")->Args({1280, 720})->Args({1600, 900})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FullFrame, Cap24, "/Game/Maps/L_Habitat_Cap24")->Args({1280, 720})->Args({1600, 900})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StartupToFirstFrame, Menu, "/Game/Maps/L_Menu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartupToFirstFrame, Cap12, "/Game/Maps/L_Redaved_Cap12")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartupToFirstFrame, Cap24, "/Game/Maps/L_Habitat_Cap24")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameOfServicesAndWorld, Cap12, "/Game/Maps/L_Redaved_Cap12")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameOfServicesAndWorld, Cap24, "/Game/Maps/L_Habitat_Cap24")->Unit(benchmark::kMicrosecond);
