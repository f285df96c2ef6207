// Looking for a sound device on a machine without one: the sound libraries' complaints stay off
// the terminal and reach the log at Verbose, unless the user asked OpenAL Soft for its own log.

#include "Platform/Audio/AudioDevice.h"
#include "Platform/Audio/AudioLog.h"
#include "Platform/Core/Log.h"
#include "Platform/Files/FileHelper.h"
#include "Support/VlOpenAlWaveDriver.h"
#include "Support/VlTempTree.h"

extern "C" {
#include <alsa/asoundlib.h>
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr const char* AfterTheProbe = "-- after the probe --";
// ALSA's and OpenAL Soft's own way of starting a line on the terminal.
constexpr const char* AlsaMark = "ALSA lib";
constexpr const char* OpenAlMark = "AL lib:";

struct FProbeRun
{
    bool bDeviceFound = true;
    std::vector<std::string> TerminalDuringProbe;
    std::vector<std::string> TerminalAfterProbe;
    std::vector<FCapturedLogMessage> Log;
};

bool AnyHolds(const std::vector<std::string>& Lines, const char* Text)
{
    return std::any_of(Lines.begin(), Lines.end(), [Text](const std::string& Line) { return Line.find(Text) != std::string::npos; });
}

bool AnyVerboseHolds(const std::vector<FCapturedLogMessage>& Log, const char* Text)
{
    return std::any_of(Log.begin(), Log.end(), [Text](const FCapturedLogMessage& M) {
        return M.Verbosity == ELogVerbosity::Verbose && M.Message.find(Text) != std::string::npos;
    });
}

// Probes in a child process through OpenAL Soft's ALSA driver, with an ALSA configuration that
// names no default device, so the probe fails the same way on any machine. Standard error and the
// audio log (raised to Verbose) are written to files the parent reads back. After the probe the
// child opens ALSA's default device itself, to show where ALSA's complaints go then.
FProbeRun ProbeWithoutDevice(const FVlTempTree& Folder, const char* UserOpenAlLogLevel)
{
    const std::string AlsaConfig = Folder.WriteFile("asound.conf", "");
    const std::string TerminalFile = Folder.Path("stderr.txt");
    const std::string LogFile = Folder.Path("log.txt");
    const int Code = VlOpenAlWave::RunWithDriver(Folder.Path(), "alsa", "", [&]() {
        setenv("ALSA_CONFIG_PATH", AlsaConfig.c_str(), 1);
        if (UserOpenAlLogLevel != nullptr)
        {
            setenv("ALSOFT_LOGLEVEL", UserOpenAlLogLevel, 1);
        }
        const int Terminal = open(TerminalFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (Terminal < 0 || dup2(Terminal, STDERR_FILENO) < 0)
        {
            return 10;
        }
        LogAudio.SetVerbosity(ELogVerbosity::Verbose);
        std::vector<FCapturedLogMessage> Messages;
        bool bDevice = false;
        {
            FLogCapture Capture(false);
            bDevice = FAudioDevice::HasAudioDevice();
            Messages = Capture.Messages();
        }
        std::fprintf(stderr, "%s\n", AfterTheProbe);
        snd_pcm_t* Pcm = nullptr;
        if (snd_pcm_open(&Pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) == 0)
        {
            snd_pcm_close(Pcm);
        }
        std::ofstream Out(LogFile);
        for (const FCapturedLogMessage& Message : Messages)
        {
            Out << static_cast<int>(Message.Verbosity) << ' ' << Message.Message << '\n';
        }
        return bDevice ? 1 : 0;
    });
    FProbeRun Run;
    EXPECT_LE(Code, 1) << "the child could not run (10: standard error not redirected)";
    Run.bDeviceFound = Code == 1;
    std::vector<std::string> Terminal;
    FFileHelper::LoadFileToStringArray(Terminal, TerminalFile);
    const auto Marker = std::find(Terminal.begin(), Terminal.end(), AfterTheProbe);
    EXPECT_NE(Marker, Terminal.end());
    Run.TerminalDuringProbe.assign(Terminal.begin(), Marker);
    if (Marker != Terminal.end())
    {
        Run.TerminalAfterProbe.assign(Marker + 1, Terminal.end());
    }
    std::vector<std::string> LogLines;
    FFileHelper::LoadFileToStringArray(LogLines, LogFile);
    for (const std::string& Line : LogLines)
    {
        const size_t Space = Line.find(' ');
        Run.Log.push_back({"LogAudio", static_cast<ELogVerbosity>(std::stoi(Line.substr(0, Space))), Line.substr(Space + 1)});
    }
    return Run;
}
} // namespace

TEST(QuietSoundProbe, LibraryComplaintsGoToTheVerboseLogNotTheTerminal)
{
    struct FCase
    {
        const char* Reason;
        const char* UserOpenAlLogLevel;
        bool bOpenAlOnTerminal;
    };
    const FCase Cases[] = {
        {"nothing set: both libraries are kept quiet", nullptr, false},
        {"the user asked OpenAL Soft for its errors: that choice stands", "1", true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Reason);
        FVlTempTree Folder(false);
        const FProbeRun Run = ProbeWithoutDevice(Folder, Case.UserOpenAlLogLevel);

        EXPECT_FALSE(Run.bDeviceFound);
        EXPECT_FALSE(AnyHolds(Run.TerminalDuringProbe, AlsaMark));
        EXPECT_TRUE(AnyVerboseHolds(Run.Log, "Unknown PCM default")) << "ALSA's reason is not in the log";
        EXPECT_EQ(AnyHolds(Run.TerminalDuringProbe, OpenAlMark), Case.bOpenAlOnTerminal);
        EXPECT_EQ(AnyVerboseHolds(Run.Log, "Could not open playback device"), !Case.bOpenAlOnTerminal);
        EXPECT_TRUE(std::any_of(Run.Log.begin(), Run.Log.end(), [](const FCapturedLogMessage& M) {
            return M.Verbosity == ELogVerbosity::Display && M.Message == "Audio: no hay dispositivo de sonido; el juego sigue en silencio";
        }));
        EXPECT_TRUE(AnyHolds(Run.TerminalAfterProbe, AlsaMark)) << "ALSA stays quiet after the probe has ended";
    }
}
