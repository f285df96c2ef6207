#pragma once

// Small sounds written by the audio tests: a sine tone as a WAV file, optionally marked looping.

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace VlAudioTest
{
inline std::vector<int16_t> SineSamples(float FrequencyHz, float Seconds, int32_t SampleRate, float Amplitude = 0.5f)
{
    const size_t Count = static_cast<size_t>(Seconds * SampleRate);
    std::vector<int16_t> Samples(Count);
    for (size_t I = 0; I < Count; ++I)
    {
        Samples[I] = static_cast<int16_t>(Amplitude * 32767.0f * std::sin(6.2831853f * FrequencyHz * I / SampleRate));
    }
    return Samples;
}

inline bool WriteWav(const std::filesystem::path& Path, const std::vector<int16_t>& Samples, int32_t SampleRate,
                     const char* Comment = nullptr)
{
    std::filesystem::create_directories(Path.parent_path());
    SF_INFO Info{};
    Info.samplerate = SampleRate;
    Info.channels = 1;
    Info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* File = sf_open(Path.string().c_str(), SFM_WRITE, &Info);
    if (File == nullptr)
    {
        return false;
    }
    if (Comment != nullptr)
    {
        sf_set_string(File, SF_STR_COMMENT, Comment);
    }
    sf_write_short(File, Samples.data(), static_cast<sf_count_t>(Samples.size()));
    sf_close(File);
    return true;
}

// A fresh folder under the system's temporary folder.
inline std::filesystem::path MakeTempFolder(const std::string& Prefix)
{
    static int32_t Counter = 0;
    const std::filesystem::path Folder = std::filesystem::temp_directory_path() /
                                         (Prefix + std::to_string(::getpid()) + "_" + std::to_string(++Counter));
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    return Folder;
}
} // namespace VlAudioTest
