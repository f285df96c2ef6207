#pragma once

// The program's exit request, as game code asks for it.

#include <cstdint>

struct FPlatformMisc
{
    // An orderly exit: the program's frame loop ends after the current frame and the program shuts
    // the world and the services down. bForce ends the process at once instead, without shutdown.
    static void RequestExit(bool bForce, int32_t ExitCode = 0);
    static bool IsExitRequested();
};
