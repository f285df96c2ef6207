#pragma once

// The output when no sound device opens: every voice is refused, so nothing plays.

#include "Platform/Audio/AudioBackend.h"

class FSilentAudioBackend final : public IAudioBackend
{
public:
    bool HasOutput() const override { return false; }
    int32_t StartVoice(const FSoundVoiceParams&) override { return 0; }
    void SetVoiceVolume(int32_t, float) override {}
    void SetVoicePitch(int32_t, float) override {}
    void SetVoiceLowPass(int32_t, float) override {}
    void StopVoice(int32_t) override {}
    bool IsVoicePlaying(int32_t) const override { return false; }
    void SetPaused(bool) override {}
    void ActivateReverb(FName, const FReverbSettings&, int8_t, float, float) override {}
    void DeactivateReverb(FName) override {}
};
