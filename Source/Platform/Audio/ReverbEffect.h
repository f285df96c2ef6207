#pragma once

// A reverb preset: the standard reverb model's parameters (gains linear, times in seconds).
// Defaults are the model's generic room.

#include "Platform/Core/Object.h"

struct FReverbSettings
{
    float Density = 1.0f;             // 0..1
    float Diffusion = 1.0f;           // 0..1
    float Gain = 0.32f;               // 0..1, of the reverberated sound
    float GainHF = 0.89f;             // 0..1, high-frequency attenuation of the reverb
    float DecayTime = 1.49f;          // 0.1..20 s
    float DecayHFRatio = 0.83f;       // 0.1..2
    float ReflectionsGain = 0.05f;    // 0..3.16
    float ReflectionsDelay = 0.007f;  // 0..0.3 s
    float LateGain = 1.26f;           // 0..10
    float LateDelay = 0.011f;         // 0..0.1 s
    float AirAbsorptionGainHF = 0.994f; // 0.892..1
};

class UReverbEffect : public UObject
{
    VL_OBJECT_BODY(UReverbEffect, UObject)
public:
    float Density = 1.0f;
    float Diffusion = 1.0f;
    float Gain = 0.32f;
    float GainHF = 0.89f;
    float DecayTime = 1.49f;
    float DecayHFRatio = 0.83f;
    float ReflectionsGain = 0.05f;
    float ReflectionsDelay = 0.007f;
    float LateGain = 1.26f;
    float LateDelay = 0.011f;
    float AirAbsorptionGainHF = 0.994f;

    FReverbSettings GetSettings() const
    {
        return {Density, Diffusion, Gain, GainHF, DecayTime, DecayHFRatio, ReflectionsGain, ReflectionsDelay,
                LateGain, LateDelay, AirAbsorptionGainHF};
    }
};
