// The real output path, through OpenAL Soft's drivers that need no sound card: "wave" writes the
// mix to a file, "null" is the "No Output" device. OpenAL Soft reads its configuration once per
// process, so each case runs its device in a child process with its own environment.

#include "Platform/Audio/AudioBackend.h"
#include "Platform/Audio/AudioComponent.h"
#include "Platform/Audio/AudioDevice.h"
#include "Platform/Audio/AudioStatics.h"
#include "Platform/Audio/OpenAlAudioBackend.h"
#include "Platform/Audio/ReverbEffect.h"
#include "Platform/Audio/SoundAssets.h"
#include "Platform/Audio/SoundBase.h"
#include "Platform/Audio/AudioTestSounds.h"
#include "Platform/Core/Log.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Runs Body in a child process after pointing OpenAL Soft at Driver; the child's exit code.
int RunWithOpenAlDriver(const std::filesystem::path& Folder, const std::string& Driver, const std::string& WaveFile,
                        const std::function<int()>& Body)
{
    const std::filesystem::path Conf = Folder / "alsoft.conf";
    std::ofstream(Conf) << "[general]\ndrivers = " << Driver << "\n[wave]\nfile = " << WaveFile << "\n";
    const pid_t Child = fork();
    if (Child == 0)
    {
        setenv("ALSOFT_CONF", Conf.string().c_str(), 1);
        setenv("ALSOFT_DRIVERS", Driver.c_str(), 1);
        const int Code = Body();
        FAudioDevice::Shutdown();
        // Skips the parent's exit handlers (and the leak report of a forked copy of its heap).
        _exit(Code);
    }
    int Status = 0;
    waitpid(Child, &Status, 0);
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : 100;
}

// Waits for the mixer thread to play the voice out; false when it never finishes.
bool WaitUntilPlayedOut(const UAudioComponent& Component, double LimitSeconds)
{
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(LimitSeconds);
    while (Component.IsPlaying())
    {
        if (std::chrono::steady_clock::now() > Deadline)
        {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

struct FRecordedFile
{
    std::vector<float> Left;
    int32_t SampleRate = 0;
};

FRecordedFile ReadFirstChannel(const std::string& Path)
{
    FRecordedFile Result;
    SF_INFO Info{};
    SNDFILE* File = sf_open(Path.c_str(), SFM_READ, &Info);
    if (File == nullptr)
    {
        return Result;
    }
    std::vector<float> Interleaved(static_cast<size_t>(Info.frames) * Info.channels);
    const sf_count_t Frames = sf_readf_float(File, Interleaved.data(), Info.frames);
    sf_close(File);
    for (sf_count_t I = 0; I < Frames; ++I)
    {
        Result.Left.push_back(Interleaved[static_cast<size_t>(I) * Info.channels]);
    }
    Result.SampleRate = Info.samplerate;
    return Result;
}

// Frequency of the loud part of a recording, from its zero crossings; 0 when it is silent.
double DominantFrequencyHz(const FRecordedFile& Recorded, double* OutPeak)
{
    double Peak = 0.0;
    for (const float Sample : Recorded.Left)
    {
        Peak = std::max(Peak, static_cast<double>(std::fabs(Sample)));
    }
    *OutPeak = Peak;
    if (Peak < 1e-3 || Recorded.SampleRate <= 0)
    {
        return 0.0;
    }
    size_t First = 0;
    size_t Last = 0;
    for (size_t I = 0; I < Recorded.Left.size(); ++I)
    {
        if (std::fabs(Recorded.Left[I]) > 0.2 * Peak)
        {
            First = First == 0 ? I : First;
            Last = I;
        }
    }
    int32_t Crossings = 0;
    for (size_t I = First + 1; I <= Last; ++I)
    {
        if ((Recorded.Left[I - 1] < 0.0f) != (Recorded.Left[I] < 0.0f))
        {
            ++Crossings;
        }
    }
    const double Seconds = static_cast<double>(Last - First) / Recorded.SampleRate;
    return Seconds > 0.0 ? Crossings / (2.0 * Seconds) : 0.0;
}
} // namespace

TEST(OpenAlOutput, WaveDriverRecordsThePlayedSound)
{
    const std::filesystem::path Folder = VlAudioTest::MakeTempFolder("vl_openal_");
    const std::string WaveFile = (Folder / "mezcla.wav").string();
    ASSERT_TRUE(VlAudioTest::WriteWav(Folder / "Audio/SFX/SW_La.wav", VlAudioTest::SineSamples(440, 0.3f, 22050), 22050));

    const int Code = RunWithOpenAlDriver(Folder, "wave", WaveFile, [&Folder]() {
        if (!FAudioDevice::HasAudioDevice())
        {
            return 1;
        }
        FSoundAssets::SetContentRoot(Folder.string());
        USoundBase* Sound = FSoundAssets::Load("/Game/Audio/SFX/SW_La.SW_La");
        TUniqueObjectPtr<UReverbEffect> Context = NewObject<UReverbEffect>(nullptr);
        UAudioComponent* Component = FAudioStatics::CreateSound2D(Context.get(), Sound, 0.8f, 1.0f);
        if (Component == nullptr)
        {
            return 2;
        }
        Component->Play();
        return WaitUntilPlayedOut(*Component, 10.0) ? 0 : 3;
    });
    ASSERT_EQ(Code, 0) << "1: no device, 2: no component, 3: never finished";

    double Peak = 0.0;
    const double Frequency = DominantFrequencyHz(ReadFirstChannel(WaveFile), &Peak);
    EXPECT_GT(Peak, 0.1) << "the written file is silent";
    EXPECT_NEAR(Frequency, 440.0, 15.0);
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
        const int Code = RunWithOpenAlDriver(Folder, "wave", WaveFile, [&Folder, Filtered]() {
            FSoundAssets::SetContentRoot(Folder.string());
            TUniqueObjectPtr<UReverbEffect> Context = NewObject<UReverbEffect>(nullptr);
            UAudioComponent* Component =
                FAudioStatics::CreateSound2D(Context.get(), FSoundAssets::Load("/Game/Audio/SFX/SW_Agudo.SW_Agudo"));
            if (Component == nullptr)
            {
                return 2;
            }
            Component->SetLowPassFilterEnabled(Filtered == 1);
            Component->SetLowPassFilterFrequency(500.0f);
            Component->Play();
            return WaitUntilPlayedOut(*Component, 10.0) ? 0 : 3;
        });
        ASSERT_EQ(Code, 0);
        DominantFrequencyHz(ReadFirstChannel(WaveFile), &Peaks[Filtered]);
    }
    EXPECT_GT(Peaks[0], 0.1);
    EXPECT_LT(Peaks[1], Peaks[0] * 0.5) << "the 500 Hz low-pass lets an 8 kHz tone through";
    std::filesystem::remove_all(Folder);
}

TEST(OpenAlOutput, NoOutputDeviceCountsAsNoDeviceAndIsToldOnce)
{
    const std::filesystem::path Folder = VlAudioTest::MakeTempFolder("vl_openal_null_");
    const int Code = RunWithOpenAlDriver(Folder, "null", "", []() {
        FLogCapture Capture(false);
        const bool bFirst = FAudioDevice::HasAudioDevice();
        const bool bSecond = FAudioDevice::HasAudioDevice();
        FAudioDevice::Shutdown();
        const bool bThird = FAudioDevice::HasAudioDevice();
        if (bFirst || bSecond || bThird)
        {
            return 1;
        }
        return Capture.Count() == 1 && Capture.Contains("silencio") ? 0 : 2;
    });
    EXPECT_EQ(Code, 0) << "1: a device was reported, 2: the silence was not told exactly once";
    std::filesystem::remove_all(Folder);
}
