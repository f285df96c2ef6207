#include "Platform/Audio/OpenAlAudioBackend.h"

#include "Platform/Audio/AudioLog.h"
#include "Platform/Audio/QuietSoundProbe.h"
#include "Platform/Audio/SoundBase.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace
{
// OpenAL Soft's device that mixes into nothing; sound sent there is never heard.
constexpr const char* NoOutputDeviceName = "No Output";
constexpr float EfxLowPassReferenceHz = 5000.0f;

struct FEfx
{
    LPALGENEFFECTS GenEffects = nullptr;
    LPALDELETEEFFECTS DeleteEffects = nullptr;
    LPALEFFECTI Effecti = nullptr;
    LPALEFFECTF Effectf = nullptr;
    LPALGENFILTERS GenFilters = nullptr;
    LPALDELETEFILTERS DeleteFilters = nullptr;
    LPALFILTERI Filteri = nullptr;
    LPALFILTERF Filterf = nullptr;
    LPALGENAUXILIARYEFFECTSLOTS GenSlots = nullptr;
    LPALDELETEAUXILIARYEFFECTSLOTS DeleteSlots = nullptr;
    LPALAUXILIARYEFFECTSLOTI Sloti = nullptr;
    LPALAUXILIARYEFFECTSLOTF Slotf = nullptr;

    bool Load()
    {
        GenEffects = reinterpret_cast<LPALGENEFFECTS>(alGetProcAddress("alGenEffects"));
        DeleteEffects = reinterpret_cast<LPALDELETEEFFECTS>(alGetProcAddress("alDeleteEffects"));
        Effecti = reinterpret_cast<LPALEFFECTI>(alGetProcAddress("alEffecti"));
        Effectf = reinterpret_cast<LPALEFFECTF>(alGetProcAddress("alEffectf"));
        GenFilters = reinterpret_cast<LPALGENFILTERS>(alGetProcAddress("alGenFilters"));
        DeleteFilters = reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters"));
        Filteri = reinterpret_cast<LPALFILTERI>(alGetProcAddress("alFilteri"));
        Filterf = reinterpret_cast<LPALFILTERF>(alGetProcAddress("alFilterf"));
        GenSlots = reinterpret_cast<LPALGENAUXILIARYEFFECTSLOTS>(alGetProcAddress("alGenAuxiliaryEffectSlots"));
        DeleteSlots = reinterpret_cast<LPALDELETEAUXILIARYEFFECTSLOTS>(alGetProcAddress("alDeleteAuxiliaryEffectSlots"));
        Sloti = reinterpret_cast<LPALAUXILIARYEFFECTSLOTI>(alGetProcAddress("alAuxiliaryEffectSloti"));
        Slotf = reinterpret_cast<LPALAUXILIARYEFFECTSLOTF>(alGetProcAddress("alAuxiliaryEffectSlotf"));
        return GenEffects && DeleteEffects && Effecti && Effectf && GenFilters && DeleteFilters && Filteri && Filterf &&
               GenSlots && DeleteSlots && Sloti && Slotf;
    }
};

struct FVoice
{
    ALuint Source = 0;
    ALuint Filter = 0;
    bool bUISound = false;
};
} // namespace

struct FOpenAlAudioBackend::FImpl
{
    ALCdevice* Device = nullptr;
    ALCcontext* Context = nullptr;
    FEfx Efx;
    bool bHasEfx = false;
    ALuint ReverbEffect = 0;
    ALuint ReverbSlot = 0;
    bool bReverbOn = false;
    bool bPaused = false;
    // Buffers by sound; sounds live in the asset cache for the program's life, so a pointer is a
    // stable key. A freed sound's buffer is only released with the device.
    std::unordered_map<const USoundBase*, ALuint> Buffers;
    std::unordered_map<int32_t, FVoice> Voices;
    int32_t NextVoice = 1;

    ALuint BufferFor(const USoundBase& Sound)
    {
        if (const auto Found = Buffers.find(&Sound); Found != Buffers.end())
        {
            return Found->second;
        }
        ALuint Buffer = 0;
        alGenBuffers(1, &Buffer);
        const ALenum Format = Sound.GetNumChannels() >= 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        const std::vector<int16_t>& Samples = Sound.GetSamples();
        alBufferData(Buffer, Format, Samples.data(), static_cast<ALsizei>(Samples.size() * sizeof(int16_t)),
                     Sound.GetSampleRate());
        Buffers.emplace(&Sound, Buffer);
        return Buffer;
    }

    void ApplyLowPass(FVoice& Voice, float LowPassHz)
    {
        if (!bHasEfx)
        {
            return;
        }
        if (LowPassHz <= 0.0f)
        {
            alSourcei(Voice.Source, AL_DIRECT_FILTER, AL_FILTER_NULL);
            return;
        }
        if (Voice.Filter == 0)
        {
            Efx.GenFilters(1, &Voice.Filter);
            Efx.Filteri(Voice.Filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
        }
        Efx.Filterf(Voice.Filter, AL_LOWPASS_GAIN, 1.0f);
        Efx.Filterf(Voice.Filter, AL_LOWPASS_GAINHF, FOpenAlAudioBackend::LowPassGainHF(LowPassHz));
        alSourcei(Voice.Source, AL_DIRECT_FILTER, static_cast<ALint>(Voice.Filter));
    }

    void ApplySend(const FVoice& Voice) const
    {
        if (!bHasEfx)
        {
            return;
        }
        const ALint Slot = bReverbOn ? static_cast<ALint>(ReverbSlot) : AL_EFFECTSLOT_NULL;
        alSource3i(Voice.Source, AL_AUXILIARY_SEND_FILTER, Slot, 0, AL_FILTER_NULL);
    }

    void Release(FVoice& Voice)
    {
        alSourceStop(Voice.Source);
        alSourcei(Voice.Source, AL_BUFFER, 0);
        alDeleteSources(1, &Voice.Source);
        if (Voice.Filter != 0)
        {
            Efx.DeleteFilters(1, &Voice.Filter);
        }
    }
};

namespace
{
struct FOpenedOutput
{
    ALCdevice* Device = nullptr;
    ALCcontext* Context = nullptr;
    const ALCchar* Name = nullptr;
    bool bEfx = false;
};

// The default device with a current context; nothing (all closed again) when none opens or the
// device is "No Output".
std::optional<FOpenedOutput> OpenDefaultOutput()
{
    FOpenedOutput Output;
    Output.Device = alcOpenDevice(nullptr);
    if (Output.Device == nullptr)
    {
        return std::nullopt;
    }
    // The device's own name; ALC_DEVICE_SPECIFIER only gives the library's for a default device.
    Output.Name = alcGetString(Output.Device, ALC_ALL_DEVICES_SPECIFIER);
    if (Output.Name != nullptr && std::strcmp(Output.Name, NoOutputDeviceName) == 0)
    {
        alcCloseDevice(Output.Device);
        return std::nullopt;
    }
    Output.bEfx = alcIsExtensionPresent(Output.Device, "ALC_EXT_EFX") == ALC_TRUE;
    const ALCint Attributes[] = {ALC_MAX_AUXILIARY_SENDS, 1, 0};
    Output.Context = alcCreateContext(Output.Device, Output.bEfx ? Attributes : nullptr);
    if (Output.Context == nullptr || alcMakeContextCurrent(Output.Context) != ALC_TRUE)
    {
        if (Output.Context != nullptr)
        {
            alcDestroyContext(Output.Context);
        }
        alcCloseDevice(Output.Device);
        return std::nullopt;
    }
    return Output;
}
} // namespace

std::unique_ptr<FOpenAlAudioBackend> FOpenAlAudioBackend::Open()
{
    std::optional<FOpenedOutput> Output;
    {
        FQuietSoundProbe Quiet;
        Output = OpenDefaultOutput();
    }
    if (!Output)
    {
        return nullptr;
    }
    const ALCchar* Name = Output->Name;
    const bool bEfx = Output->bEfx;
    auto Impl = std::make_unique<FImpl>();
    Impl->Device = Output->Device;
    Impl->Context = Output->Context;
    Impl->bHasEfx = bEfx && Impl->Efx.Load();
    if (Impl->bHasEfx)
    {
        Impl->Efx.GenEffects(1, &Impl->ReverbEffect);
        Impl->Efx.Effecti(Impl->ReverbEffect, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
        Impl->Efx.GenSlots(1, &Impl->ReverbSlot);
    }
    UE_LOG(LogAudio, Log, "Audio: salida de sonido por %s%s", Name != nullptr ? Name : "?",
           Impl->bHasEfx ? "" : " (sin filtros ni reverberacion)");
    return std::unique_ptr<FOpenAlAudioBackend>(new FOpenAlAudioBackend(std::move(Impl)));
}

FOpenAlAudioBackend::FOpenAlAudioBackend(std::unique_ptr<FImpl> InImpl) : Impl(std::move(InImpl)) {}

FOpenAlAudioBackend::~FOpenAlAudioBackend()
{
    for (auto& [Id, Voice] : Impl->Voices)
    {
        Impl->Release(Voice);
    }
    Impl->Voices.clear();
    for (auto& [Sound, Buffer] : Impl->Buffers)
    {
        alDeleteBuffers(1, &Buffer);
    }
    if (Impl->bHasEfx)
    {
        Impl->Efx.DeleteSlots(1, &Impl->ReverbSlot);
        Impl->Efx.DeleteEffects(1, &Impl->ReverbEffect);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Impl->Context);
    alcCloseDevice(Impl->Device);
    FQuietSoundProbe::ReadLibraryLog();
}

float FOpenAlAudioBackend::LowPassGainHF(float CutoffHz)
{
    if (CutoffHz <= 0.0f)
    {
        return 1.0f;
    }
    const float Ratio = EfxLowPassReferenceHz / CutoffHz;
    return std::clamp(1.0f / std::sqrt(1.0f + Ratio * Ratio), 0.0f, 1.0f);
}

int32_t FOpenAlAudioBackend::StartVoice(const FSoundVoiceParams& Params)
{
    if (Params.Sound == nullptr || Params.Sound->GetSamples().empty())
    {
        return 0;
    }
    const float Duration = Params.Sound->GetDuration();
    float Start = std::max(Params.StartTime, 0.0f);
    if (Params.bLooping && Duration > 0.0f)
    {
        Start = std::fmod(Start, Duration);
    }
    else if (Start >= Duration)
    {
        return 0;
    }
    FVoice Voice;
    Voice.bUISound = Params.bUISound;
    alGenSources(1, &Voice.Source);
    alSourcei(Voice.Source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(Voice.Source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcei(Voice.Source, AL_BUFFER, static_cast<ALint>(Impl->BufferFor(*Params.Sound)));
    alSourcei(Voice.Source, AL_LOOPING, Params.bLooping ? AL_TRUE : AL_FALSE);
    alSourcef(Voice.Source, AL_GAIN, std::max(Params.Volume, 0.0f));
    alSourcef(Voice.Source, AL_PITCH, std::clamp(Params.Pitch, 0.125f, 8.0f));
    alSourcef(Voice.Source, AL_SEC_OFFSET, Start);
    Impl->ApplyLowPass(Voice, Params.LowPassHz);
    Impl->ApplySend(Voice);
    alSourcePlay(Voice.Source);
    if (Impl->bPaused && !Voice.bUISound)
    {
        // A sound started during pause waits at its start position.
        alSourcePause(Voice.Source);
    }
    const int32_t Id = Impl->NextVoice++;
    Impl->Voices.emplace(Id, Voice);
    return Id;
}

void FOpenAlAudioBackend::SetVoiceVolume(int32_t Voice, float Volume)
{
    if (const auto Found = Impl->Voices.find(Voice); Found != Impl->Voices.end())
    {
        alSourcef(Found->second.Source, AL_GAIN, std::max(Volume, 0.0f));
    }
}

void FOpenAlAudioBackend::SetVoicePitch(int32_t Voice, float Pitch)
{
    if (const auto Found = Impl->Voices.find(Voice); Found != Impl->Voices.end())
    {
        alSourcef(Found->second.Source, AL_PITCH, std::clamp(Pitch, 0.125f, 8.0f));
    }
}

void FOpenAlAudioBackend::SetVoiceLowPass(int32_t Voice, float LowPassHz)
{
    if (const auto Found = Impl->Voices.find(Voice); Found != Impl->Voices.end())
    {
        Impl->ApplyLowPass(Found->second, LowPassHz);
    }
}

void FOpenAlAudioBackend::StopVoice(int32_t Voice)
{
    if (const auto Found = Impl->Voices.find(Voice); Found != Impl->Voices.end())
    {
        Impl->Release(Found->second);
        Impl->Voices.erase(Found);
    }
}

bool FOpenAlAudioBackend::IsVoicePlaying(int32_t Voice) const
{
    const auto Found = Impl->Voices.find(Voice);
    if (Found == Impl->Voices.end())
    {
        return false;
    }
    ALint SourceState = AL_STOPPED;
    alGetSourcei(Found->second.Source, AL_SOURCE_STATE, &SourceState);
    return SourceState == AL_PLAYING || SourceState == AL_PAUSED;
}

void FOpenAlAudioBackend::SetPaused(bool bPaused)
{
    if (Impl->bPaused == bPaused)
    {
        return;
    }
    Impl->bPaused = bPaused;
    for (auto& [Id, Voice] : Impl->Voices)
    {
        if (Voice.bUISound)
        {
            continue;
        }
        ALint SourceState = AL_STOPPED;
        alGetSourcei(Voice.Source, AL_SOURCE_STATE, &SourceState);
        if (bPaused && SourceState == AL_PLAYING)
        {
            alSourcePause(Voice.Source);
        }
        else if (!bPaused && SourceState == AL_PAUSED)
        {
            alSourcePlay(Voice.Source);
        }
    }
}

void FOpenAlAudioBackend::ActivateReverb(FName Tag, const FReverbSettings& Settings, int8_t Priority, float Volume,
                                         float FadeTimeSeconds)
{
    // The preset switches at once: a fade would need per-frame slot updates for a change the
    // player hears only when entering or leaving the habitat.
    (void)FadeTimeSeconds;
    Reverbs.Activate({Tag, Settings, Priority, Volume});
    ApplyReverb();
}

void FOpenAlAudioBackend::DeactivateReverb(FName Tag)
{
    if (Reverbs.Deactivate(Tag))
    {
        ApplyReverb();
    }
}

void FOpenAlAudioBackend::ApplyReverb()
{
    if (!Impl->bHasEfx)
    {
        return;
    }
    const std::optional<FActiveReverb> Audible = Reverbs.GetAudible();
    Impl->bReverbOn = Audible.has_value();
    if (Audible)
    {
        const FReverbSettings& S = Audible->Settings;
        FEfx& Efx = Impl->Efx;
        const ALuint E = Impl->ReverbEffect;
        Efx.Effectf(E, AL_REVERB_DENSITY, std::clamp(S.Density, 0.0f, 1.0f));
        Efx.Effectf(E, AL_REVERB_DIFFUSION, std::clamp(S.Diffusion, 0.0f, 1.0f));
        Efx.Effectf(E, AL_REVERB_GAIN, std::clamp(S.Gain, 0.0f, 1.0f));
        Efx.Effectf(E, AL_REVERB_GAINHF, std::clamp(S.GainHF, 0.0f, 1.0f));
        Efx.Effectf(E, AL_REVERB_DECAY_TIME, std::clamp(S.DecayTime, 0.1f, 20.0f));
        Efx.Effectf(E, AL_REVERB_DECAY_HFRATIO, std::clamp(S.DecayHFRatio, 0.1f, 2.0f));
        Efx.Effectf(E, AL_REVERB_REFLECTIONS_GAIN, std::clamp(S.ReflectionsGain, 0.0f, 3.16f));
        Efx.Effectf(E, AL_REVERB_REFLECTIONS_DELAY, std::clamp(S.ReflectionsDelay, 0.0f, 0.3f));
        Efx.Effectf(E, AL_REVERB_LATE_REVERB_GAIN, std::clamp(S.LateGain, 0.0f, 10.0f));
        Efx.Effectf(E, AL_REVERB_LATE_REVERB_DELAY, std::clamp(S.LateDelay, 0.0f, 0.1f));
        Efx.Effectf(E, AL_REVERB_AIR_ABSORPTION_GAINHF, std::clamp(S.AirAbsorptionGainHF, 0.892f, 1.0f));
        Efx.Sloti(Impl->ReverbSlot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(E));
        Efx.Slotf(Impl->ReverbSlot, AL_EFFECTSLOT_GAIN, std::clamp(Audible->Volume, 0.0f, 1.0f));
    }
    for (const auto& [Id, Voice] : Impl->Voices)
    {
        Impl->ApplySend(Voice);
    }
}
