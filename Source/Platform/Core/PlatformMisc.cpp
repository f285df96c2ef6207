/*
 * Passes exit requests and queries on to the frame loop.
 */
#include "Platform/Core/PlatformMisc.h"

#include "Platform/Core/FrameLoop.h"
#include "Platform/Core/Log.h"

#include <cstdlib>

void FPlatformMisc::RequestExit(bool bForce, int32_t ExitCode)
{
    if (bForce)
    {
        UE_LOG(LogTemp, Warning, "Salida forzada (%d)", ExitCode);
        // Does not return, so a forced exit never reaches the frame loop.
        std::exit(ExitCode);
    }
    FFrameLoop::Get().RequestExit(ExitCode);
}

bool FPlatformMisc::IsExitRequested()
{
    return FFrameLoop::Get().IsExitRequested();
}
