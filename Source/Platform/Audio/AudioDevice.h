#pragma once

// The program's one audio output and the 2D sound components playing on it.
//
// The output opens on first use: OpenAL Soft when it finds a real device, silence otherwise
// (said once in the log). OpenAL Soft's own "No Output" device counts as none. Tests install a
// backend of their own with SetBackend. Components are owned here; callers keep weak handles,
// which report a component gone once it has been destroyed (an auto-destroy component that
// finished or was stopped is destroyed at the next Update). Game thread only.

#include "Platform/Core/Object.h"

#include <memory>
#include <vector>

class IAudioBackend;
class UAudioComponent;
class USoundBase;

// Set while automated checks run: game code then creates no sound components.
extern bool GIsAutomationTesting;

class FAudioDevice
{
public:
    // The output backend, opened on first use.
    static IAudioBackend& GetBackend();

    // The backend when one is open, else null; opens nothing.
    static IAudioBackend* GetOpenBackend();

    // True when sound reaches a real device.
    static bool HasAudioDevice();

    // Replaces the output (null: open the default again on next use). Live components are
    // destroyed first.
    static void SetBackend(std::unique_ptr<IAudioBackend> Backend);

    // Destroys every component and closes the output.
    static void Shutdown();

    // Creates a component for Sound, not yet playing, owned by the device.
    static UAudioComponent* CreateComponent(USoundBase* Sound, bool bAutoDestroy);

    // Destroys the auto-destroy components that have played and stopped. Cheap; runs once a frame.
    static void Update();

    // Pauses every sound except interface sounds.
    static void SetGamePaused(bool bPaused);
    static bool IsGamePaused();

    static int32_t NumComponents();
    static std::vector<UAudioComponent*> GetComponents();
};
