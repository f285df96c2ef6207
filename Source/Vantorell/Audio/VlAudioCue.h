#pragma once

// One row of the built-in sound catalogue: an imported sound file and how it is mixed.

#include "Platform/Core/EnumReflection.h"

#include <cstdint>

// Music follows master x music volume; every other bus follows master x effects volume.
VL_ENUM(EVlAudioBus, Music, RevuVoice, Effects, Ambience, Interface);

struct FVlAudioCue
{
    // Asset name, which is also the cue name of the row ("SFX_Agua_Gota_01").
    const char* Asset = "";
    // Sub-folder of the audio content root: "Music", "REVU", "SFX" or "SFX/NASA".
    const char* Folder = "";
    // The file loops seamlessly.
    bool bLoop = false;
    // Length of the file.
    float Seconds = 0.0f;
    EVlAudioBus Bus = EVlAudioBus::Effects;
};
