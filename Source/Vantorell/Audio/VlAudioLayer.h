#pragma once

// One sound the director keeps logically playing, and one cue waiting for its time.

#include "Platform/Core/EnumReflection.h"
#include "Platform/Core/Name.h"
#include "Platform/Core/Object.h"
#include "Vantorell/Audio/VlAudioCue.h"

class UAudioComponent;

VL_ENUM(EVlAudioLayerKind, MainMusic, UnderDialogue, Tension, Loop);

struct FVlAudioLayer
{
    FName Cue;
    EVlAudioBus Bus = EVlAudioBus::Effects;
    // Director time at which the sound's position 0 lies.
    double StartedAt = 0.0;
    // Fade gain 0..1 and where it moves to.
    float Gain = 1.0f;
    float TargetGain = 1.0f;
    // Gain change per second; 0 jumps to the target.
    float FadeRate = 0.0f;
    // Gain applied through the quarter sine, for equal-power crossfades.
    bool bEqualPower = false;
    // Fading out; removed at gain 0.
    bool bStopping = false;
    float VolumeDb = 0.0f;
    // 0 = no filter.
    float LowPassHz = 0.0f;
    float Pitch = 1.0f;
    // Director time at which a 0.3 s fade-out starts; <= 0: none.
    double StopAt = -1.0;
    EVlAudioLayerKind Kind = EVlAudioLayerKind::Loop;
    TWeakObjectPtr<UAudioComponent> Component;
};

struct FVlScheduledCue
{
    double At = 0.0;
    FName Cue;
    float VolumeDb = 0.0f;
};
