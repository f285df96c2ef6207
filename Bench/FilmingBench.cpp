// Filming chapter 12 at 1280×720 on the software rasteriser, as `vantorell VlRodaje=` does: the game
// with its services and the chapter-12 site, the shot runner moving its camera round the rover, the
// offscreen viewport drawing and reading back each filmed frame, and the frames written as PNG.
// Items per second are frames written per second (target: at least 10). The counters give each
// stage's milliseconds per frame and its share of all the work: sim (everything on the game thread
// but the picture: world, services, runner), render, read-back, encode and write.
//
// Two ways of writing: in the background (the viewport's writer threads, fast effort: how filming
// runs) and at once (compact effort on the game thread before the frame ends: how every frame was
// written before the writer existed), to show what the writer buys.
//
// The first shot settles for 8 s of wall-clock time before it films; that is not measured.

#include "Platform/Config/CommandLine.h"
#include "Platform/Core/FrameLoop.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Files/Paths.h"
#include "Platform/Render/ScreenshotRequest.h"
#include "Platform/Render/ViewportClient.h"
#include "Platform/Render/WorldPicture.h"
#include "Platform/World/World.h"
#include "Platform/World/WorldHost.h"
#include "Vantorell/Capture/VlRodaje.h"
#include "Vantorell/Core/VlGameClasses.h"
#include "Vantorell/Core/VlGameServices.h"
#include "Vantorell/Core/VlSaveSubsystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

constexpr int32_t Width = 1280;
constexpr int32_t Height = 720;
constexpr int32_t MaxSettleFrames = 5000;

// One long shot circling the rover, longer than any run measures, so every frame differs: at noon,
// with the palette's film grain (the encoder's hard case) and the exposure set at once.
constexpr const char* ShotList = R"({"salida": "Rodaje", "fps": 30, "tomas": [
  {"nombre": "banco", "cuadros": 2000, "asentar": 1, "previo": 0, "suavizado": 0,
   "cielo": [{"paleta": "mediodia"}],
   "pp": {"AutoExposureSpeedUp": 1000, "AutoExposureSpeedDown": 1000},
   "camara": [
     {"pos_enu_m": [-12, -8], "pos_ancla": "peon", "pos_alto_m": 3, "mira_enu_m": [0, 0], "mira_ancla": "peon", "focal_mm": 28},
     {"pos_enu_m": [8, -12], "pos_ancla": "peon", "pos_alto_m": 2},
     {"pos_enu_m": [12, 8], "pos_ancla": "peon", "pos_alto_m": 4}]}]})";

// Processor time of the whole process (the rasteriser's and the writer's threads too): on a busy
// machine steadier than wall time, and what filming really costs there.
double ProcessCpuSeconds()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return static_cast<double>(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) + (Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
}

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The program's start (as VantorellMain does) in a project folder of its own that shares the
// game's content, so the frames go to a scratch Saved folder.
struct FFilmingRig
{
    FFilmingRig()
    {
        Project = fs::temp_directory_path() / ("vlbench-rodaje-" + std::to_string(::getpid()));
        fs::remove_all(Project);
        fs::create_directories(Project);
        fs::create_directory_symlink(fs::path(VL_PROJECT_DIR) / "Content", Project / "Content");
        std::ofstream(Project / "tomas.json") << ShotList;
        FPaths::SetProjectDir(Project.string());
        FCommandLine::Set("VlCapitulo=cap12 VlRodaje=tomas.json");

        FTSTicker::GetCoreTicker().Reset();
        Game = NewObject<UGameInstance>(nullptr);
        Game->Init(VlGameServices::GetServiceClasses());
        if (UVlSaveSubsystem* Save = GetSaveSubsystem(Game.get()))
        {
            Save->SetAutosaveEnabled(false);
        }
        VlGameClasses::Register();
        FFrameLoop& Loop = FFrameLoop::Get();
        bDrawing = Viewport.Open(Loop, {EVlViewportKind::Offscreen, Width, Height, "Vantorell", true}) == EVlViewportKind::Offscreen;
        Host = std::make_unique<FWorldHost>(Game.get());
        Host->Attach(Loop);
        Picture.Attach(Viewport.GetViewport(), [this] { return Host->GetWorld(); });
        bLoaded = bDrawing && Host->Browse("/Game/Maps/L_Redaved_Cap12");
        for (int32_t Frame = 0; bLoaded && Frame < MaxSettleFrames && !IsFilming(); ++Frame)
        {
            Loop.TickFrame();
        }
    }

    ~FFilmingRig()
    {
        Picture.Detach();
        Host->EndWorld(EEndPlayReason::Quit);
        Host->Detach();
        Viewport.Close();
        Host.reset();
        Game->Shutdown();
        FTSTicker::GetCoreTicker().Reset();
        FScreenshotRequest::Reset();
        FFrameLoop::Get().Reset();
        FCommandLine::Set("");
        std::error_code Ignored;
        fs::remove_all(Project, Ignored);
    }

    bool IsFilming() const
    {
        UWorld* World = Host->GetWorld();
        for (TActorIterator<AVlRodaje> It(World); World != nullptr && It; ++It)
        {
            return It->GetPhase() == EVlShotPhase::Shoot;
        }
        return false;
    }

    fs::path Project;
    TUniqueObjectPtr<UGameInstance> Game;
    FVlViewportClient Viewport;
    std::unique_ptr<FWorldHost> Host;
    FVlWorldPicture Picture;
    bool bDrawing = false;
    bool bLoaded = false;
};

// Turns the runner's background request into one written at once, then reports its outcome as a
// writer would, so the runner films on as usual.
struct FWriteAtOnce
{
    explicit FWriteAtOnce(FFrameLoop& InLoop) : Loop(InLoop)
    {
        Before = Loop.AddStageCallback(EVlFrameStage::UI, [this](float) {
            bool bShowUI = false;
            EVlScreenshotWrite Write = EVlScreenshotWrite::Now;
            if (FScreenshotRequest::TakeRequest(Path, bShowUI, Write))
            {
                FScreenshotRequest::RequestScreenshot(Path, bShowUI, EVlScreenshotWrite::Now);
            }
        });
        After = Loop.AddStageCallback(EVlFrameStage::Screenshots, [this](float) {
            if (!Path.empty())
            {
                FScreenshotRequest::ReportOutcome(Path, FPaths::FileExists(Path));
                Path.clear();
            }
        });
    }
    ~FWriteAtOnce()
    {
        Loop.RemoveStageCallback(Before);
        Loop.RemoveStageCallback(After);
    }

    FFrameLoop& Loop;
    std::string Path;
    FDelegateHandle Before;
    FDelegateHandle After;
};

void Film(benchmark::State& State, bool bAtOnce)
{
    FLogCapture Silence(false);
    FFilmingRig Rig;
    if (!Rig.bDrawing || !Rig.bLoaded || !Rig.IsFilming())
    {
        State.SkipWithError(!Rig.bDrawing ? "no offscreen OpenGL" : "the chapter did not start filming");
        return;
    }
    std::unique_ptr<FWriteAtOnce> AtOnce = bAtOnce ? std::make_unique<FWriteAtOnce>(FFrameLoop::Get()) : nullptr;
    FFrameLoop::Get().TickFrame(); // the first frame written this way is not measured
    FScreenshotRequest::WaitForWritesInFlight(0, 60.0);
    const FVlViewport::FShotStageSeconds Start = Rig.Viewport.GetViewport().GetShotStageSeconds();
    const double StartSeconds = Now();
    const double StartCpuSeconds = ProcessCpuSeconds();
    for (auto _ : State)
    {
        FFrameLoop::Get().TickFrame();
    }
    // The frames still being written are part of the work measured.
    FScreenshotRequest::WaitForWritesInFlight(0, 60.0);
    const double WallSeconds = Now() - StartSeconds;
    const double CpuSeconds = ProcessCpuSeconds() - StartCpuSeconds;
    const FVlViewport::FShotStageSeconds End = Rig.Viewport.GetViewport().GetShotStageSeconds();
    const double Frames = static_cast<double>(End.Frames - Start.Frames);
    if (Frames < 1.0)
    {
        State.SkipWithError("no frame was filmed");
        return;
    }
    const double Render = End.Render - Start.Render;
    const double ReadBack = End.ReadBack - Start.ReadBack;
    const double Encode = End.Encode - Start.Encode;
    const double Write = End.Write - Start.Write;
    // The game thread's own time: the frame minus the picture (and, written at once, the file).
    const double Sim = std::max(0.0, WallSeconds - Render - ReadBack - (bAtOnce ? Encode + Write : 0.0));
    const double Work = Sim + Render + ReadBack + Encode + Write;
    State.counters["frames_per_s"] = Frames / WallSeconds;
    State.counters["cpu_ms_all_threads"] = 1e3 * CpuSeconds / Frames;
    const std::pair<const char*, double> Stages[] = {
        {"sim", Sim}, {"render", Render}, {"readback", ReadBack}, {"encode", Encode}, {"write", Write}};
    for (const auto& [Name, Seconds] : Stages)
    {
        State.counters[std::string(Name) + "_ms"] = 1e3 * Seconds / Frames;
        State.counters[std::string(Name) + "_%"] = 100.0 * Seconds / Work;
    }
    State.SetItemsProcessed(static_cast<int64_t>(Frames));
}
} // namespace

static void FilmChapter12InTheBackground(benchmark::State& State)
{
    Film(State, false);
}
BENCHMARK(FilmChapter12InTheBackground)->Unit(benchmark::kMillisecond)->Iterations(90)->UseRealTime();

static void FilmChapter12WritingEachFrameAtOnce(benchmark::State& State)
{
    Film(State, true);
}
BENCHMARK(FilmChapter12WritingEachFrameAtOnce)->Unit(benchmark::kMillisecond)->Iterations(30)->UseRealTime();
