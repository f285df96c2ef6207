#include "Platform/Audio/AudioComponent.h"

#include "Platform/Audio/AudioBackend.h"
#include "Platform/Audio/AudioDevice.h"
#include "Platform/Audio/SoundBase.h"

UAudioComponent::~UAudioComponent()
{
    Stop();
}

void UAudioComponent::Play(float StartTime)
{
    Stop();
    bPlayed = true;
    if (Sound == nullptr)
    {
        return;
    }
    FSoundVoiceParams Params;
    Params.Sound = Sound;
    Params.Volume = VolumeMultiplier;
    Params.Pitch = PitchMultiplier;
    Params.StartTime = StartTime;
    Params.LowPassHz = EffectiveLowPassHz();
    Params.bUISound = bIsUISound;
    Params.bLooping = Sound->IsLooping();
    Voice = FAudioDevice::GetBackend().StartVoice(Params);
}

void UAudioComponent::Stop()
{
    if (Voice == 0)
    {
        return;
    }
    if (IAudioBackend* Backend = FAudioDevice::GetOpenBackend())
    {
        Backend->StopVoice(Voice);
    }
    Voice = 0;
}

bool UAudioComponent::IsPlaying() const
{
    IAudioBackend* Backend = FAudioDevice::GetOpenBackend();
    return Voice != 0 && Backend != nullptr && Backend->IsVoicePlaying(Voice);
}

void UAudioComponent::SetVolumeMultiplier(float Volume)
{
    VolumeMultiplier = Volume;
    if (Voice != 0)
    {
        FAudioDevice::GetBackend().SetVoiceVolume(Voice, Volume);
    }
}

void UAudioComponent::SetPitchMultiplier(float Pitch)
{
    PitchMultiplier = Pitch;
    if (Voice != 0)
    {
        FAudioDevice::GetBackend().SetVoicePitch(Voice, Pitch);
    }
}

void UAudioComponent::SetLowPassFilterEnabled(bool bEnabled)
{
    bLowPassEnabled = bEnabled;
    if (Voice != 0)
    {
        FAudioDevice::GetBackend().SetVoiceLowPass(Voice, EffectiveLowPassHz());
    }
}

void UAudioComponent::SetLowPassFilterFrequency(float FrequencyHz)
{
    LowPassHz = FrequencyHz;
    if (Voice != 0)
    {
        FAudioDevice::GetBackend().SetVoiceLowPass(Voice, EffectiveLowPassHz());
    }
}
