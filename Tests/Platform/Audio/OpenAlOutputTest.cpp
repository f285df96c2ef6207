// The real output path through OpenAL Soft's file-writing and "No Output" drivers.

#include "Platform/Audio/AudioComponent.h"
#include "Platform/Audio/AudioDevice.h"
#include "Platform/Audio/AudioStatics.h"
#include "Platform/Audio/ReverbEffect.h"
#include "Platform/Audio/SoundAssets.h"
#include "Platform/Audio/SoundBase.h"
#include "Platform/Audio/AudioTestSounds.h"
#include "Platform/Core/Log.h"
#include "Support/VlOpenAlWaveDriver.h"

#include <gtest/gtest.h>

namespace
{
// Frequency of the loud part of a recording, from its zero crossings.
double DominantFrequencyHz(const VlOpenAlWave::FRecording& Recorded)
{
    size_t First = 0;
    size_t Last = 0;
    const double Seconds = Recorded.LoudSeconds(0.2, &First, &Last);
    if (Seconds <= 0.0)
    {
        return 0.0;
    }
    int32_t Crossings = 0;
    for (size_t I = First + 1; I <= Last; ++I)
    {
        if ((Recorded.FirstChannel[I - 1] < 0.0f) != (Recorded.FirstChannel[I] < 0.0f))
        {
            ++Crossings;
        }
    }
    return Crossings / (2.0 * Seconds);
}

// Plays one sound file of Folder through the wave driver; the child's exit code.
int PlayThroughWaveDriver(const std::filesystem::path& Folder, const std::string& WaveFile, const char* ObjectPath,
                          float LowPassHz)
{
    return VlOpenAlWave::RunWithDriver(Folder, "wave", WaveFile, [&Folder, ObjectPath, LowPassHz]() {
        if (!FAudioDevice::HasAudioDevice())
        {
            return 1;
        }
        FSoundAssets::SetContentRoot(Folder.string());
        TUniqueObjectPtr<UReverbEffect> Context = NewObject<UReverbEffect>(nullptr);
        UAudioComponent* Component = FAudioStatics::CreateSound2D(Context.get(), FSoundAssets::Load(ObjectPath), 0.8f);
        if (Component == nullptr)
        {
            return 2;
        }
        Component->SetLowPassFilterEnabled(LowPassHz > 0.0f);
        Component->SetLowPassFilterFrequency(LowPassHz);
        Component->Play();
        return VlOpenAlWave::WaitUntilPlayedOut(10.0) ? 0 : 3;
    });
}
} // namespace

TEST(OpenAlOutput, WaveDriverRecordsThePlayedSound)
{
    const std::filesystem::path Folder = VlAudioTest::MakeTempFolder("vl_openal_");
    const std::string WaveFile = (Folder / "mezcla.wav").string();
    ASSERT_TRUE(VlAudioTest::WriteWav(Folder / "Audio/SFX/SW_La.wav", VlAudioTest::SineSamples(440, 0.3f, 22050), 22050));

    ASSERT_EQ(PlayThroughWaveDriver(Folder, WaveFile, "/Game/Audio/SFX/SW_La.SW_La", 0.0f), 0)
        << "1: no device, 2: no component, 3: never finished";
    const VlOpenAlWave::FRecording Recorded = VlOpenAlWave::Read(WaveFile);
    EXPECT_GT(Recorded.Peak(), 0.1) << "the written file is silent";
    EXPECT_NEAR(DominantFrequencyHz(Recorded), 440.0, 15.0);
    EXPECT_NEAR(Recorded.LoudSeconds(0.2), 0.3, 0.05);
    std::filesystem::remove_all(Folder);
}

TEST(OpenAlOutput, LowPassQuietensAHighTone)
{
    const std::filesystem::path Folder = VlAudioTest::MakeTempFolder("vl_openal_lp_");
    ASSERT_TRUE(VlAudioTest::WriteWav(Folder / "Audio/SFX/SW_Agudo.wav", VlAudioTest::SineSamples(8000, 0.2f, 44100), 44100));
    double Peaks[2] = {0.0, 0.0};
    for (int Filtered = 0; Filtered < 2; ++Filtered)
    {
        const std::string WaveFile = (Folder / ("mezcla" + std::to_string(Filtered) + ".wav")).string();
        ASSERT_EQ(PlayThroughWaveDriver(Folder, WaveFile, "/Game/Audio/SFX/SW_Agudo.SW_Agudo", Filtered ? 500.0f : 0.0f), 0);
        Peaks[Filtered] = VlOpenAlWave::Read(WaveFile).Peak();
    }
    EXPECT_GT(Peaks[0], 0.1);
    EXPECT_LT(Peaks[1], Peaks[0] * 0.5) << "the 500 Hz low-pass lets an 8 kHz tone through";
    std::filesystem::remove_all(Folder);
}

TEST(OpenAlOutput, NoOutputDeviceCountsAsNoDeviceAndIsToldOnce)
{
    const std::filesystem::path Folder = VlAudioTest::MakeTempFolder("vl_openal_null_");
    const int Code = VlOpenAlWave::RunWithDriver(Folder, "null", "", []() {
        FLogCapture Capture(false);
        const bool bFirst = FAudioDevice::HasAudioDevice();
        const bool bSecond = FAudioDevice::HasAudioDevice();
        if (bFirst || bSecond)
        {
            return 1;
        }
        return Capture.Count() == 1 && Capture.Contains("silencio") ? 0 : 2;
    });
    EXPECT_EQ(Code, 0) << "1: a device was reported, 2: the silence was not told exactly once";
    std::filesystem::remove_all(Folder);
}
