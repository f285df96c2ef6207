// The vantorell program: starts the game instance and its services, runs the frame loop and shuts
// everything down in order. With a display it opens the game's window and runs until it is closed;
// without one, or with "-headless", it draws offscreen for a few frames of fixed time. Options it
// does not know are left to the services that read them.

#include "Platform/Config/CommandLine.h"
#include "Platform/Core/FrameLoop.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Files/Paths.h"
#include "Platform/Render/ViewportClient.h"
#include "Vantorell/Core/VlGameServices.h"
#include "Vantorell/Core/VlLog.h"

namespace
{
// A headless run ticks a few frames, enough for every service's per-frame step to run.
constexpr int32_t HeadlessFrames = 3;
constexpr float HeadlessFrameSeconds = 1.0f / 60.0f;
} // namespace

int main(int argc, char** argv)
{
    FCommandLine::SetFromArguments(argc, argv);
    VlLog::StartFileLog(FPaths::ProjectDir());

    int32_t ExitCode = 0;
    {
        TUniqueObjectPtr<UGameInstance> Game = NewObject<UGameInstance>(nullptr);
        Game->Init(VlGameServices::GetServiceClasses());

        FFrameLoop& Loop = FFrameLoop::Get();
        FVlViewportClient Viewport;
        const bool bHeadless = FParse::Param(FCommandLine::Get(), "headless");
        if (Viewport.Open(Loop, {FVlViewport::ChooseKind(bHeadless)}) == EVlViewportKind::Window)
        {
            ExitCode = Loop.Run();
        }
        else
        {
            Loop.SetFixedDeltaSeconds(HeadlessFrameSeconds);
            const int32_t Frames = Loop.RunFrames(HeadlessFrames);
            ExitCode = Loop.GetExitCode();
            UE_LOG(LogVantorell, Display, "Vantorell: arranque sin ventana, %d fotogramas", Frames);
        }
        Viewport.Close();

        Game->Shutdown();
    }
    FTSTicker::GetCoreTicker().Reset();
    VlLog::StopFileLog();
    return ExitCode;
}
