#pragma once

// Sound calls game code makes with a world context: 2D sounds and tagged reverb presets.

#include "Platform/Core/Name.h"

#include <cstdint>

class UAudioComponent;
class UObject;
class UReverbEffect;
class USoundBase;

struct FAudioStatics
{
    // A component for Sound at the given volume and pitch, not yet playing (call Play), owned by
    // the audio device. Null without a context or a sound. An auto-destroy component is destroyed
    // once it has stopped.
    static UAudioComponent* CreateSound2D(const UObject* WorldContext, USoundBase* Sound, float VolumeMultiplier = 1.0f,
                                          float PitchMultiplier = 1.0f, bool bAutoDestroy = true);

    // Makes the preset audible under Tag; the highest priority among the active tags is heard.
    static void ActivateReverbEffect(const UObject* WorldContext, const UReverbEffect* Reverb, FName Tag,
                                     float Priority = 0.0f, float Volume = 0.5f, float FadeTimeSeconds = 2.0f);
    static void DeactivateReverbEffect(const UObject* WorldContext, FName Tag);
};
