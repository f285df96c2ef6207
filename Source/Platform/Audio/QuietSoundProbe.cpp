#include "Platform/Audio/QuietSoundProbe.h"

#include "Platform/Audio/AudioLog.h"

// The header declares its thread-local handler outside its own C linkage block.
extern "C" {
#include <alsa/asoundlib.h>
}

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr const char* OpenAlLogLevelVariable = "ALSOFT_LOGLEVEL";
constexpr const char* OpenAlLogFileVariable = "ALSOFT_LOGFILE";

// OpenAL Soft's log as this side reads it back.
struct FLibraryLog
{
    // Set by the first probe, which decides where the log goes for the rest of the run.
    bool bChosen = false;
    // Our own handle on the file; -1 when the user chose the log or no file could be made.
    int Descriptor = -1;
    off_t ReadOffset = 0;
    // The file's name while the environment still points at it, until the library has opened it.
    std::string PathToRemove;
};

FLibraryLog& LibraryLog()
{
    // Never destroyed: an output still open at exit is closed by a static destructor, and reads
    // this log as it closes.
    static FLibraryLog* Instance = new FLibraryLog;
    return *Instance;
}

__attribute__((format(printf, 5, 0))) void LogAlsaError(const char* File, int Line, const char* Function, int Error,
                                                         const char* Format, va_list Arguments)
{
    if (!UE_LOG_ACTIVE(LogAudio, Verbose))
    {
        return;
    }
    char Message[512];
    std::vsnprintf(Message, sizeof(Message), Format, Arguments);
    UE_LOG(LogAudio, Verbose, "Audio: ALSA %s:%d (%s) %s%s%s", File, Line, Function, Message, Error != 0 ? ": " : "",
           Error != 0 ? snd_strerror(Error) : "");
}

void ChooseLibraryLog(FLibraryLog& Log)
{
    if (Log.bChosen)
    {
        return;
    }
    Log.bChosen = true;
    if (std::getenv(OpenAlLogLevelVariable) != nullptr || std::getenv(OpenAlLogFileVariable) != nullptr)
    {
        return;
    }
    std::error_code Error;
    const std::filesystem::path Folder = std::filesystem::temp_directory_path(Error);
    if (Error)
    {
        return;
    }
    std::string Path = (Folder / "vantorell-openal-XXXXXX").string();
    const int Descriptor = mkostemp(Path.data(), O_CLOEXEC);
    if (Descriptor < 0)
    {
        return;
    }
    setenv(OpenAlLogFileVariable, Path.c_str(), 1);
    Log.Descriptor = Descriptor;
    Log.PathToRemove = std::move(Path);
}
} // namespace

FQuietSoundProbe::FQuietSoundProbe()
{
    ChooseLibraryLog(LibraryLog());
    PreviousAlsaHandler = snd_lib_error_set_local(&LogAlsaError);
}

FQuietSoundProbe::~FQuietSoundProbe()
{
    snd_lib_error_set_local(PreviousAlsaHandler);
    FLibraryLog& Log = LibraryLog();
    if (!Log.PathToRemove.empty())
    {
        // The probe's first call has made the library open its log: the name is no longer needed,
        // and a child process must not inherit it.
        unsetenv(OpenAlLogFileVariable);
        unlink(Log.PathToRemove.c_str());
        Log.PathToRemove.clear();
    }
    ReadLibraryLog();
}

void FQuietSoundProbe::ReadLibraryLog()
{
    FLibraryLog& Log = LibraryLog();
    if (Log.Descriptor < 0)
    {
        return;
    }
    // The library writes through a buffered stream that it does not flush; this flushes them all.
    std::fflush(nullptr);
    std::string Text;
    char Chunk[4096];
    for (;;)
    {
        const ssize_t Read = pread(Log.Descriptor, Chunk, sizeof(Chunk), Log.ReadOffset + static_cast<off_t>(Text.size()));
        if (Read <= 0)
        {
            break;
        }
        Text.append(Chunk, static_cast<size_t>(Read));
    }
    // A line still being written is read next time.
    const size_t End = Text.rfind('\n');
    if (End == std::string::npos)
    {
        return;
    }
    Log.ReadOffset += static_cast<off_t>(End + 1);
    std::string_view Rest(Text.data(), End + 1);
    while (!Rest.empty())
    {
        const size_t LineEnd = Rest.find('\n');
        const std::string_view Line = Rest.substr(0, LineEnd);
        if (!Line.empty())
        {
            UE_LOG(LogAudio, Verbose, "Audio: %.*s", static_cast<int>(Line.size()), Line.data());
        }
        Rest.remove_prefix(LineEnd + 1);
    }
}
