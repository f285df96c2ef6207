#include "Platform/Audio/AudioDevice.h"

#include "Platform/Audio/AudioBackend.h"
#include "Platform/Audio/AudioComponent.h"
#include "Platform/Audio/AudioLog.h"
#include "Platform/Audio/OpenAlAudioBackend.h"
#include "Platform/Audio/SilentAudioBackend.h"

#include <algorithm>

bool GIsAutomationTesting = false;

namespace
{
struct FDeviceState
{
    std::unique_ptr<IAudioBackend> Backend;
    std::vector<TUniqueObjectPtr<UAudioComponent>> Components;
    bool bPaused = false;
    bool bToldSilence = false;
};

FDeviceState& State()
{
    static FDeviceState Instance;
    return Instance;
}

void DestroyComponents()
{
    // Components stop their voices as they go; the list is moved out first so a destructor never
    // sees a half-cleared list.
    std::vector<TUniqueObjectPtr<UAudioComponent>> Doomed = std::move(State().Components);
    State().Components.clear();
    Doomed.clear();
}
} // namespace

IAudioBackend& FAudioDevice::GetBackend()
{
    FDeviceState& Device = State();
    if (!Device.Backend)
    {
        Device.Backend = FOpenAlAudioBackend::Open();
        if (!Device.Backend)
        {
            if (!Device.bToldSilence)
            {
                UE_LOG(LogAudio, Display, "Audio: no hay dispositivo de sonido; el juego sigue en silencio");
                Device.bToldSilence = true;
            }
            Device.Backend = std::make_unique<FSilentAudioBackend>();
        }
        Device.Backend->SetPaused(Device.bPaused);
    }
    return *Device.Backend;
}

IAudioBackend* FAudioDevice::GetOpenBackend()
{
    return State().Backend.get();
}

bool FAudioDevice::HasAudioDevice()
{
    return GetBackend().HasOutput();
}

void FAudioDevice::SetBackend(std::unique_ptr<IAudioBackend> Backend)
{
    DestroyComponents();
    State().Backend = std::move(Backend);
    if (State().Backend)
    {
        State().Backend->SetPaused(State().bPaused);
    }
}

void FAudioDevice::Shutdown()
{
    DestroyComponents();
    State().Backend.reset();
}

UAudioComponent* FAudioDevice::CreateComponent(USoundBase* Sound, bool bAutoDestroy)
{
    Update();
    TUniqueObjectPtr<UAudioComponent> Component = NewObject<UAudioComponent>(nullptr);
    Component->Sound = Sound;
    Component->bAutoDestroy = bAutoDestroy;
    UAudioComponent* Result = Component.get();
    State().Components.push_back(std::move(Component));
    return Result;
}

void FAudioDevice::Update()
{
    std::vector<TUniqueObjectPtr<UAudioComponent>>& Components = State().Components;
    std::vector<TUniqueObjectPtr<UAudioComponent>> Finished;
    for (TUniqueObjectPtr<UAudioComponent>& Component : Components)
    {
        if (Component->bAutoDestroy && Component->HasFinished())
        {
            Finished.push_back(std::move(Component));
        }
    }
    Components.erase(std::remove(Components.begin(), Components.end(), nullptr), Components.end());
}

void FAudioDevice::SetGamePaused(bool bPaused)
{
    State().bPaused = bPaused;
    if (State().Backend)
    {
        State().Backend->SetPaused(bPaused);
    }
}

bool FAudioDevice::IsGamePaused()
{
    return State().bPaused;
}

int32_t FAudioDevice::NumComponents()
{
    return static_cast<int32_t>(State().Components.size());
}

std::vector<UAudioComponent*> FAudioDevice::GetComponents()
{
    std::vector<UAudioComponent*> Result;
    for (const TUniqueObjectPtr<UAudioComponent>& Component : State().Components)
    {
        Result.push_back(Component.get());
    }
    return Result;
}
