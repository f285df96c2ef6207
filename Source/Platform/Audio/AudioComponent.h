#pragma once

// A non-spatial sound being played: volume and pitch multipliers, a low-pass filter and the
// interface-sound flag (interface sounds keep playing while the game is paused). Made by
// FAudioStatics::CreateSound2D or FAudioDevice::CreateComponent and owned by the audio device.

#include "Platform/Core/Object.h"

#include <cstdint>

class USoundBase;

class UAudioComponent : public UObject
{
    VL_OBJECT_BODY(UAudioComponent, UObject)
public:
    UAudioComponent() = default;
    ~UAudioComponent() override;

    USoundBase* Sound = nullptr;
    float VolumeMultiplier = 1.0f;
    float PitchMultiplier = 1.0f;
    bool bIsUISound = false;
    bool bAutoDestroy = false;

    // Starts the sound from StartTime seconds (wrapped for a looping sound); restarts a playing one.
    void Play(float StartTime = 0.0f);
    void Stop();
    bool IsPlaying() const;
    // Played once and stopped since (by Stop or by reaching its end).
    bool HasFinished() const { return bPlayed && !IsPlaying(); }

    void SetVolumeMultiplier(float Volume);
    void SetPitchMultiplier(float Pitch);
    void SetLowPassFilterEnabled(bool bEnabled);
    void SetLowPassFilterFrequency(float FrequencyHz);
    bool IsLowPassFilterEnabled() const { return bLowPassEnabled; }
    float GetLowPassFilterFrequency() const { return LowPassHz; }

    // The backend's voice; 0 when not playing.
    int32_t GetVoice() const { return Voice; }

private:
    float EffectiveLowPassHz() const { return bLowPassEnabled ? LowPassHz : 0.0f; }

    int32_t Voice = 0;
    bool bPlayed = false;
    bool bLowPassEnabled = false;
    float LowPassHz = 20000.0f;
};
