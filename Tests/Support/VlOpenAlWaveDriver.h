#pragma once

// Runs sound through OpenAL Soft's drivers that need no sound card: "wave" writes the mix to a
// file, "null" is its "No Output" device. OpenAL Soft reads its configuration once per process,
// so each run happens in a child process with its own environment; the parent then reads the
// written file.

#include "Platform/Audio/AudioComponent.h"
#include "Platform/Audio/AudioDevice.h"

#include <sndfile.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace VlOpenAlWave
{
// Runs Body in a child process with OpenAL Soft set to Driver (writing to WaveFile for "wave");
// the child's exit code, 100 when it did not exit normally.
inline int RunWithDriver(const std::filesystem::path& Folder, const std::string& Driver, const std::string& WaveFile,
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
        // Skips the exit handlers of the parent's copy (and the leak report of its forked heap).
        _exit(Code);
    }
    int Status = 0;
    waitpid(Child, &Status, 0);
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : 100;
}

// Waits for OpenAL's mixer thread to play every component out; false when one never finishes.
// The wave driver mixes in real time, so this is a wait on its output, not a timing test.
inline bool WaitUntilPlayedOut(double LimitSeconds)
{
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(LimitSeconds);
    for (;;)
    {
        bool bAnyPlaying = false;
        for (const UAudioComponent* Component : FAudioDevice::GetComponents())
        {
            bAnyPlaying = bAnyPlaying || Component->IsPlaying();
        }
        if (!bAnyPlaying)
        {
            return true;
        }
        if (std::chrono::steady_clock::now() > Deadline)
        {
            return false;
        }
        std::this_thread::yield();
    }
}

struct FRecording
{
    std::vector<float> FirstChannel;
    int32_t SampleRate = 0;

    double Peak() const
    {
        double Result = 0.0;
        for (const float Sample : FirstChannel)
        {
            Result = std::max(Result, static_cast<double>(std::abs(Sample)));
        }
        return Result;
    }

    // Seconds from the first to the last sample above Fraction of the peak.
    double LoudSeconds(double Fraction, size_t* OutFirst = nullptr, size_t* OutLast = nullptr) const
    {
        const double Threshold = Fraction * Peak();
        size_t First = FirstChannel.size();
        size_t Last = 0;
        for (size_t I = 0; I < FirstChannel.size(); ++I)
        {
            if (std::abs(FirstChannel[I]) > Threshold)
            {
                First = std::min(First, I);
                Last = I;
            }
        }
        if (OutFirst != nullptr)
        {
            *OutFirst = First;
        }
        if (OutLast != nullptr)
        {
            *OutLast = Last;
        }
        return First < Last && SampleRate > 0 ? static_cast<double>(Last - First) / SampleRate : 0.0;
    }
};

inline FRecording Read(const std::string& Path)
{
    FRecording Result;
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
        Result.FirstChannel.push_back(Interleaved[static_cast<size_t>(I) * Info.channels]);
    }
    Result.SampleRate = Info.samplerate;
    return Result;
}
} // namespace VlOpenAlWave
