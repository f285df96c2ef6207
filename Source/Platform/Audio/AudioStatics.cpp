#include "Platform/Audio/AudioStatics.h"

#include "Platform/Audio/AudioBackend.h"
#include "Platform/Audio/AudioComponent.h"
#include "Platform/Audio/AudioDevice.h"
#include "Platform/Audio/ReverbEffect.h"

#include <algorithm>

UAudioComponent* FAudioStatics::CreateSound2D(const UObject* WorldContext, USoundBase* Sound, float VolumeMultiplier,
                                              float PitchMultiplier, bool bAutoDestroy)
{
    if (WorldContext == nullptr || Sound == nullptr)
    {
        return nullptr;
    }
    UAudioComponent* Component = FAudioDevice::CreateComponent(Sound, bAutoDestroy);
    Component->VolumeMultiplier = VolumeMultiplier;
    Component->PitchMultiplier = PitchMultiplier;
    return Component;
}

void FAudioStatics::ActivateReverbEffect(const UObject* WorldContext, const UReverbEffect* Reverb, FName Tag,
                                         float Priority, float Volume, float FadeTimeSeconds)
{
    if (WorldContext == nullptr || Reverb == nullptr)
    {
        return;
    }
    const int8_t Rank = static_cast<int8_t>(std::clamp(Priority, -128.0f, 127.0f));
    FAudioDevice::GetBackend().ActivateReverb(Tag, Reverb->GetSettings(), Rank, Volume, FadeTimeSeconds);
}

void FAudioStatics::DeactivateReverbEffect(const UObject* WorldContext, FName Tag)
{
    if (WorldContext == nullptr)
    {
        return;
    }
    FAudioDevice::GetBackend().DeactivateReverb(Tag);
}
