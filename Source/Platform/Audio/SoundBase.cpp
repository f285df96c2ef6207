/*
 * Decodes sound files through libsndfile into interleaved 16-bit samples and wraps them in
 * USoundBase objects. LoadFromFile checks the header, reads the frames and the loop mark, then
 * passes everything to FromSamples, which fills in the object. GetDuration works from those stored
 * fields.
 */
#include "Platform/Audio/SoundBase.h"

#include "Platform/Audio/AudioLog.h"

#include <sndfile.h>

#include <memory>

namespace
{
// The generator writes "bucle" into a looping file's comment; any other comment means a one-shot.
bool CommentMarksLoop(const char* Comment)
{
    return Comment != nullptr && std::string(Comment).find("bucle") != std::string::npos;
}

struct FSndFileCloser
{
    void operator()(SNDFILE* File) const { sf_close(File); }
};
} // namespace

TUniqueObjectPtr<USoundBase> USoundBase::LoadFromFile(const std::string& FilePath, const std::string& ObjectPath)
{
    // libsndfile expects the format field to be zero when opening for reading, hence the braces.
    SF_INFO Info{};
    std::unique_ptr<SNDFILE, FSndFileCloser> File(sf_open(FilePath.c_str(), SFM_READ, &Info));
    if (!File)
    {
        // With no open handle, sf_strerror(nullptr) gives the error of the failed open.
        UE_LOG(LogAudio, Warning, "Audio: no se pudo leer %s (%s)", FilePath.c_str(), sf_strerror(nullptr));
        return nullptr;
    }
    if (Info.frames <= 0 || Info.channels <= 0 || Info.samplerate <= 0)
    {
        UE_LOG(LogAudio, Warning, "Audio: %s no tiene muestras", FilePath.c_str());
        return nullptr;
    }
    // A frame is one sample per channel: 48000 stereo frames need 96000 elements.
    std::vector<int16_t> Samples(static_cast<size_t>(Info.frames) * static_cast<size_t>(Info.channels));
    const sf_count_t Read = sf_readf_short(File.get(), Samples.data(), Info.frames);
    if (Read <= 0)
    {
        UE_LOG(LogAudio, Warning, "Audio: %s no tiene muestras", FilePath.c_str());
        return nullptr;
    }
    // Fewer frames may be decoded than the header announced; trimming keeps the unread,
    // zero-filled tail from sounding as silence.
    Samples.resize(static_cast<size_t>(Read) * static_cast<size_t>(Info.channels));
    const bool bLoop = CommentMarksLoop(sf_get_string(File.get(), SF_STR_COMMENT));
    return FromSamples(std::move(Samples), Info.samplerate, Info.channels, bLoop, ObjectPath);
}

TUniqueObjectPtr<USoundBase> USoundBase::FromSamples(std::vector<int16_t> Samples, int32_t SampleRate,
                                                     int32_t NumChannels, bool bLooping, const std::string& ObjectPath)
{
    TUniqueObjectPtr<USoundBase> Sound = NewObject<USoundBase>(nullptr);
    Sound->Samples = std::move(Samples);
    Sound->SampleRate = SampleRate;
    // At least one channel is kept, so GetDuration never divides by zero.
    Sound->NumChannels = NumChannels > 0 ? NumChannels : 1;
    Sound->bLooping = bLooping;
    Sound->ObjectPath = ObjectPath;
    return Sound;
}

float USoundBase::GetDuration() const
{
    if (SampleRate <= 0)
    {
        return 0.0f;
    }
    // 96000 samples in 2 channels are 48000 frames, which at 48000 Hz last 1 second.
    const double Frames = static_cast<double>(Samples.size()) / NumChannels;
    return static_cast<float>(Frames / SampleRate);
}
