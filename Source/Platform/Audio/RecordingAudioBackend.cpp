#include "Platform/Audio/RecordingAudioBackend.h"

#include "Platform/Audio/SoundBase.h"

#include <cmath>

int32_t FRecordingAudioBackend::StartVoice(const FSoundVoiceParams& Params)
{
    if (Params.Sound == nullptr)
    {
        return 0;
    }
    const float Duration = Params.Sound->GetDuration();
    float Start = Params.StartTime > 0.0f ? Params.StartTime : 0.0f;
    if (Params.bLooping && Duration > 0.0f)
    {
        Start = std::fmod(Start, Duration);
    }
    else if (Start >= Duration)
    {
        return 0;
    }
    FRecordedVoice Voice;
    Voice.Id = static_cast<int32_t>(Voices.size()) + 1;
    Voice.SoundPath = Params.Sound->GetPathName();
    Voice.Started = Params;
    Voice.Volume = Params.Volume;
    Voice.Pitch = Params.Pitch;
    Voice.LowPassHz = Params.LowPassHz;
    Voice.Position = Start;
    Voice.Duration = Duration;
    Voices.push_back(Voice);
    return Voice.Id;
}

FRecordedVoice* FRecordingAudioBackend::Find(int32_t Id)
{
    return Id >= 1 && Id <= static_cast<int32_t>(Voices.size()) ? &Voices[static_cast<size_t>(Id - 1)] : nullptr;
}

const FRecordedVoice* FRecordingAudioBackend::FindVoice(int32_t Id) const
{
    return const_cast<FRecordingAudioBackend*>(this)->Find(Id);
}

std::vector<const FRecordedVoice*> FRecordingAudioBackend::FindVoicesOf(const std::string& Text) const
{
    std::vector<const FRecordedVoice*> Found;
    for (const FRecordedVoice& Voice : Voices)
    {
        if (Voice.SoundPath.find(Text) != std::string::npos)
        {
            Found.push_back(&Voice);
        }
    }
    return Found;
}

void FRecordingAudioBackend::SetVoiceVolume(int32_t Id, float Volume)
{
    if (FRecordedVoice* Voice = Find(Id))
    {
        Voice->Volume = Volume;
    }
}

void FRecordingAudioBackend::SetVoicePitch(int32_t Id, float Pitch)
{
    if (FRecordedVoice* Voice = Find(Id))
    {
        Voice->Pitch = Pitch;
    }
}

void FRecordingAudioBackend::SetVoiceLowPass(int32_t Id, float LowPassHz)
{
    if (FRecordedVoice* Voice = Find(Id))
    {
        Voice->LowPassHz = LowPassHz;
    }
}

void FRecordingAudioBackend::StopVoice(int32_t Id)
{
    if (FRecordedVoice* Voice = Find(Id))
    {
        Voice->bPlaying = false;
        Voice->bStopped = true;
    }
}

bool FRecordingAudioBackend::IsVoicePlaying(int32_t Id) const
{
    const FRecordedVoice* Voice = FindVoice(Id);
    return Voice != nullptr && Voice->bPlaying;
}

void FRecordingAudioBackend::AdvanceSeconds(float Seconds)
{
    for (FRecordedVoice& Voice : Voices)
    {
        if (!Voice.bPlaying || (bPaused && !Voice.Started.bUISound))
        {
            continue;
        }
        Voice.Position += Seconds * Voice.Pitch;
        if (!Voice.Started.bLooping && Voice.Position >= Voice.Duration)
        {
            Voice.bPlaying = false;
        }
    }
}

void FRecordingAudioBackend::ActivateReverb(FName Tag, const FReverbSettings& Settings, int8_t Priority, float Volume,
                                            float FadeTimeSeconds)
{
    ReverbChanges.push_back({Tag, true, Settings, Priority, Volume, FadeTimeSeconds});
}

void FRecordingAudioBackend::DeactivateReverb(FName Tag)
{
    ReverbChanges.push_back({Tag, false, {}, 0, 0.0f, 0.0f});
}
