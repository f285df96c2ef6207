#pragma once

// Real output through OpenAL Soft: one source per voice, one buffer per sound, the EFX low-pass
// as each source's direct filter and the EFX reverb in one auxiliary slot that every source
// sends to while a preset is active.

#include "Platform/Audio/AudioBackend.h"
#include "Platform/Audio/ReverbStack.h"

#include <memory>

class FOpenAlAudioBackend final : public IAudioBackend
{
public:
    // Opens the default device; null when none opens or the only one is OpenAL Soft's
    // "No Output" device. What the sound libraries say while it looks goes to the log at Verbose.
    static std::unique_ptr<FOpenAlAudioBackend> Open();
    ~FOpenAlAudioBackend() override;

    bool HasOutput() const override { return true; }
    int32_t StartVoice(const FSoundVoiceParams& Params) override;
    void SetVoiceVolume(int32_t Voice, float Volume) override;
    void SetVoicePitch(int32_t Voice, float Pitch) override;
    void SetVoiceLowPass(int32_t Voice, float LowPassHz) override;
    void StopVoice(int32_t Voice) override;
    bool IsVoicePlaying(int32_t Voice) const override;
    void SetPaused(bool bPaused) override;
    void ActivateReverb(FName Tag, const FReverbSettings& Settings, int8_t Priority, float Volume,
                        float FadeTimeSeconds) override;
    void DeactivateReverb(FName Tag) override;

    // Gain at 5 kHz (the EFX low-pass's reference) of a first-order low-pass at CutoffHz.
    static float LowPassGainHF(float CutoffHz);

    struct FImpl;

private:
    explicit FOpenAlAudioBackend(std::unique_ptr<FImpl> InImpl);
    void ApplyReverb();

    std::unique_ptr<FImpl> Impl;
    FReverbStack Reverbs;
};
