#pragma once

// A sound asset: decoded 16-bit PCM kept in memory, with the object path it was loaded from and
// whether the file is meant to loop. Assets are made by FSoundAssets and live in its cache.

#include "Platform/Core/Object.h"

#include <cstdint>
#include <string>
#include <vector>

class USoundBase : public UObject
{
    VL_OBJECT_BODY(USoundBase, UObject)
public:
    USoundBase() = default;

    // Decodes an Ogg Vorbis or WAV file (anything libsndfile reads). Null, logged, when the file
    // cannot be read or holds no samples. A file comment containing "bucle" marks a looping sound.
    static TUniqueObjectPtr<USoundBase> LoadFromFile(const std::string& FilePath, const std::string& ObjectPath);

    // A sound made in code (tests, generated tones). Samples are interleaved.
    static TUniqueObjectPtr<USoundBase> FromSamples(std::vector<int16_t> Samples, int32_t SampleRate,
                                                    int32_t NumChannels, bool bLooping, const std::string& ObjectPath);

    const std::string& GetPathName() const { return ObjectPath; }
    // Length of the sound in seconds.
    float GetDuration() const;
    bool IsLooping() const { return bLooping; }
    int32_t GetSampleRate() const { return SampleRate; }
    int32_t GetNumChannels() const { return NumChannels; }
    const std::vector<int16_t>& GetSamples() const { return Samples; }

private:
    std::string ObjectPath;
    std::vector<int16_t> Samples;
    int32_t SampleRate = 0;
    int32_t NumChannels = 1;
    bool bLooping = false;
};
