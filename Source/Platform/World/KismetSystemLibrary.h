#pragma once

// The system calls game code makes from a world: quitting the program.

#include <cstdint>

class APlayerController;
class UObject;

namespace EQuitPreference
{
enum Type : uint8_t
{
    Quit,
    // Kept for callers that pass it: a desktop program has no background to go to, so it quits.
    Background,
};
}

struct UKismetSystemLibrary
{
    // An orderly exit after this frame: through the world's host (its loop) when the context has
    // one, else the program's loop. The player and the platform-restriction flag are accepted for
    // callers that pass them.
    static void QuitGame(const UObject* WorldContext, APlayerController* SpecificPlayer, EQuitPreference::Type Preference,
                         bool bIgnorePlatformRestrictions);
};
