// The vantorell program: starts the game instance and its services, opens the first map (the
// menu unless the first argument names one), runs the frame loop and shuts everything down in
// order. With a display it opens the game's window and runs in real time until it is closed or the
// game asks to exit; without one, or with "-headless", it draws offscreen with a fixed frame time
// (a window playing an input timeline, or recording one, keeps the fixed frame time as well).
// "-frames=N" ends the run after N frames; a run without a window and without it ends after a few,
// unless it films a shot list ("VlRodaje="), which ends when the list is done, or plays an input
// timeline ("VlEntrada="), which ends after its last event. A timeline that cannot be read ends the
// run before the first map opens, with exit status 1; so does a recording ("VlGrabar=") whose file
// cannot be written, and a recording that could not be written at the end gives exit status 1.
// A headless run draws only the frames something asks for (a screenshot, a filmed frame) unless
// "-render=all" is given; its frame loop and world run every frame all the same.
// Options it does not know are left to the game that reads them.

#include "Platform/Audio/AudioDevice.h"
#include "Platform/Config/CommandLine.h"
#include "Platform/Core/FrameLoop.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Files/Paths.h"
#include "Platform/Render/ViewportClient.h"
#include "Platform/Render/WorldPicture.h"
#include "Platform/UI/UiFrameHooks.h"
#include "Platform/World/WorldHost.h"
#include "Vantorell/Core/VlGameClasses.h"
#include "Vantorell/Core/VlGameOptions.h"
#include "Vantorell/Core/VlGameServices.h"
#include "Vantorell/Core/VlInputRecording.h"
#include "Vantorell/Core/VlInputTimeline.h"
#include "Vantorell/Core/VlLog.h"
#include "Vantorell/Core/VlStartOptions.h"

#include <string>
#include <vector>

namespace
{
// A headless run without a frame limit ticks a few frames, enough for every per-frame step to run.
constexpr int32_t HeadlessFrames = 3;
constexpr float HeadlessFrameSeconds = 1.0f / 60.0f;
} // namespace

int main(int argc, char** argv)
{
    // Before the start options: choosing the first map looks into the project folder, which is
    // fixed on first use and may be named on the command line ("-ProjectDir=").
    FCommandLine::SetFromArguments(argc, argv);
    const FVlStartOptions Start = VlStartOptions::Read(std::vector<std::string>(argv + 1, argv + argc));
    std::vector<const char*> CommandLineArguments{argv[0]};
    for (const std::string& Argument : Start.CommandLineArguments)
    {
        CommandLineArguments.push_back(Argument.c_str());
    }
    // First of all: the project folder is fixed the first time a path is asked for, and
    // "-ProjectDir=" must be on the command line by then.
    FCommandLine::SetFromArguments(static_cast<int>(CommandLineArguments.size()), CommandLineArguments.data());
    const std::string FirstMap = VlStartOptions::FirstMap(Start, FCommandLine::Get());
    VlLog::StartFileLog(FPaths::ProjectDir());

    int32_t ExitCode = 0;
    {
        TUniqueObjectPtr<UGameInstance> Game = NewObject<UGameInstance>(nullptr);
        Game->Init(VlGameServices::GetServiceClasses());
        VlGameClasses::Register();

        FFrameLoop& Loop = FFrameLoop::Get();
        FVlViewportClient Viewport;
        FVlViewport::FOptions ViewportOptions{FVlViewport::ChooseKind(Start.bHeadless)};
        std::string RenderMode;
        FParse::Value(FCommandLine::Get(), "-render=", RenderMode);
        ViewportOptions.bDrawOnlyAskedFrames = ViewportOptions.Kind != EVlViewportKind::Window && RenderMode != "all";
        const bool bWindow = Viewport.Open(Loop, ViewportOptions) == EVlViewportKind::Window;
        // A timeline's input is placed by frame, so it keeps the fixed frame time in a window too:
        // the same timeline then plays the same game however fast the machine draws. A recording
        // keeps it for the same reason: its input is kept by frame, and a frame of the recorded run
        // is then a frame of the replay (a recorded real frame time would have to be replayed too).
        if (!bWindow || VlGameOptions::HasValue(FCommandLine::Get(), VlGameOptions::InputScript) ||
            VlGameOptions::HasValue(FCommandLine::Get(), VlGameOptions::RecordInput))
        {
            Loop.SetFixedDeltaSeconds(HeadlessFrameSeconds);
        }
        // After the viewport, so the frame's device events are queued before the interface reads them.
        FVlUiFrameHooks Interface;
        Interface.Attach(Loop, Viewport.GetInput(), Viewport.GetViewport());
        const FDelegateHandle AudioUpkeep = Loop.AddStageCallback(EVlFrameStage::Render, [](float) { FAudioDevice::Update(); });

        FWorldHost Host(Game.get());
        Host.Attach(Loop);
        // The current world (it changes with travel) is drawn before the interface.
        FVlWorldPicture Picture;
        Picture.Attach(Viewport.GetViewport(), [&Host] { return Host.GetWorld(); });
        FVlInputTimeline Timeline;
        FVlInputRecording Recording;
        if (!Timeline.Start(FCommandLine::Get(), Viewport, Loop) ||
            !Recording.Start(FCommandLine::Get(), Viewport, Loop, Timeline))
        {
            ExitCode = 1;
        }
        else if (Host.Browse(FirstMap))
        {
            // A capture or the automatic cards run until the game asks to exit, window or not.
            const bool bUntilExit = VlGameOptions::RunsUntilExit(FCommandLine::Get());
            const int32_t HeadlessLimit = Timeline.IsPlaying() ? static_cast<int32_t>(Timeline.GetFrameCount()) : HeadlessFrames;
            const int32_t FrameLimit = Start.Frames > 0 ? Start.Frames : (bWindow || bUntilExit ? 0 : HeadlessLimit);
            const int32_t Frames = FrameLimit > 0 ? Loop.RunFrames(FrameLimit) : static_cast<int32_t>(Loop.Run(), Loop.GetFrameCount());
            ExitCode = Loop.GetExitCode();
            UE_LOG(LogVantorell, Display, "Vantorell: %s, %d fotogramas", bWindow ? "con ventana" : "arranque sin ventana", Frames);
        }
        else
        {
            UE_LOG(LogVantorell, Error, "Vantorell: no se pudo abrir el mapa %s", FirstMap.c_str());
            ExitCode = 1;
        }
        // Written before the game is taken down, so a fault there cannot lose the recording.
        if (!Recording.Stop())
        {
            ExitCode = 1;
        }
        Timeline.Stop();
        Picture.Detach();
        Host.EndWorld(EEndPlayReason::Quit);
        Host.Detach();
        Loop.RemoveStageCallback(AudioUpkeep);
        Interface.Detach();
        Viewport.Close();

        Game->Shutdown();
    }
    FTSTicker::GetCoreTicker().Reset();
    VlLog::StopFileLog();
    return ExitCode;
}
