#pragma once

// What the audio device needs of an output: voices that play one sound each, and one reverb
// chosen by priority among the active tagged presets. Three backends exist: OpenAL Soft (real
// output), silence (no device) and a recording backend for tests.

#include "Platform/Audio/ReverbEffect.h"
#include "Platform/Core/Name.h"

#include <cstdint>

class USoundBase;

struct FSoundVoiceParams
{
    const USoundBase* Sound = nullptr;
    float Volume = 1.0f;
    float Pitch = 1.0f;
    // Position in the sound to start from, seconds; wrapped for a looping sound.
    float StartTime = 0.0f;
    // Low-pass cut-off in hertz; 0 = no filter.
    float LowPassHz = 0.0f;
    // Interface sounds keep playing while the game is paused.
    bool bUISound = false;
    bool bLooping = false;
};

class IAudioBackend
{
public:
    virtual ~IAudioBackend() = default;

    // True when sound reaches a real output device.
    virtual bool HasOutput() const = 0;

    // Starts a voice; its id (> 0), or 0 when nothing can play (no sound, start past the end).
    virtual int32_t StartVoice(const FSoundVoiceParams& Params) = 0;
    virtual void SetVoiceVolume(int32_t Voice, float Volume) = 0;
    virtual void SetVoicePitch(int32_t Voice, float Pitch) = 0;
    virtual void SetVoiceLowPass(int32_t Voice, float LowPassHz) = 0;
    // Stops the voice and frees it; unknown ids are ignored.
    virtual void StopVoice(int32_t Voice) = 0;
    // False once the voice has played to its end or was stopped.
    virtual bool IsVoicePlaying(int32_t Voice) const = 0;

    // Pauses or resumes every voice that is not an interface sound.
    virtual void SetPaused(bool bPaused) = 0;

    // Among the active presets the one of highest priority (the latest on a tie) is heard.
    virtual void ActivateReverb(FName Tag, const FReverbSettings& Settings, int8_t Priority, float Volume,
                                float FadeTimeSeconds) = 0;
    virtual void DeactivateReverb(FName Tag) = 0;
};
