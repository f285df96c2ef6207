#pragma once

// The machine's high-resolution clock, as game code reads it for real-time checks that game time
// must not bend (a click counts only within a second of a real key press).
//
// Tests pin it instead of sleeping: SetManualSeconds makes Seconds() return a chosen value until
// ClearManualSeconds.

#include <optional>

struct FPlatformTime
{
    // Seconds on a steady clock since an arbitrary start; never goes back.
    static double Seconds();

    static void SetManualSeconds(double Seconds);
    static void ClearManualSeconds();
    static bool IsManual();
};
