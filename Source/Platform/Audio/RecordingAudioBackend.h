#pragma once

// An output for tests: it plays nothing and keeps a record of every voice and reverb change.
// Voices end when stopped, or when AdvanceSeconds carries a one-shot past its end.

#include "Platform/Audio/AudioBackend.h"

#include <optional>
#include <string>
#include <vector>

struct FRecordedVoice
{
    int32_t Id = 0;
    std::string SoundPath;
    // The parameters it was started with; Started.Sound may be gone later, use Duration.
    FSoundVoiceParams Started;
    float Duration = 0.0f;
    float Volume = 1.0f;
    float Pitch = 1.0f;
    float LowPassHz = 0.0f;
    // Seconds into the sound, advanced by AdvanceSeconds while playing and not paused.
    float Position = 0.0f;
    bool bPlaying = true;
    bool bStopped = false;
};

struct FRecordedReverbChange
{
    FName Tag;
    bool bActivated = false;
    FReverbSettings Settings;
    int8_t Priority = 0;
    float Volume = 0.0f;
    float FadeTimeSeconds = 0.0f;
};

class FRecordingAudioBackend final : public IAudioBackend
{
public:
    // bInHasOutput stands for a device being present or not.
    explicit FRecordingAudioBackend(bool bInHasOutput = true) : bHasOutput(bInHasOutput) {}

    bool HasOutput() const override { return bHasOutput; }
    int32_t StartVoice(const FSoundVoiceParams& Params) override;
    void SetVoiceVolume(int32_t Voice, float Volume) override;
    void SetVoicePitch(int32_t Voice, float Pitch) override;
    void SetVoiceLowPass(int32_t Voice, float LowPassHz) override;
    void StopVoice(int32_t Voice) override;
    bool IsVoicePlaying(int32_t Voice) const override;
    void SetPaused(bool bInPaused) override { bPaused = bInPaused; }
    void ActivateReverb(FName Tag, const FReverbSettings& Settings, int8_t Priority, float Volume,
                        float FadeTimeSeconds) override;
    void DeactivateReverb(FName Tag) override;

    // Moves every playing, unpaused voice on; one-shots that reach their end stop.
    void AdvanceSeconds(float Seconds);

    const std::vector<FRecordedVoice>& GetVoices() const { return Voices; }
    const FRecordedVoice* FindVoice(int32_t Id) const;
    // Voices started for sounds whose object path contains Text, in start order.
    std::vector<const FRecordedVoice*> FindVoicesOf(const std::string& Text) const;
    const std::vector<FRecordedReverbChange>& GetReverbChanges() const { return ReverbChanges; }
    bool IsPaused() const { return bPaused; }

private:
    FRecordedVoice* Find(int32_t Id);

    std::vector<FRecordedVoice> Voices;
    std::vector<FRecordedReverbChange> ReverbChanges;
    bool bHasOutput = true;
    bool bPaused = false;
};
