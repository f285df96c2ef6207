/*
 * Delivers log messages to captures, console and file. Logf formats its text and LogMessage takes
 * it ready-made; both end in FLogSinks::Send, which records the message in every live capture and
 * then decides on the other two. Category filtering has no part here, as UE_LOG does it before
 * calling. The single FLogSinks holds the shared state, and its mutex is not recursive, so code
 * that holds it must not log.
 */
#include "Platform/Core/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>

DEFINE_LOG_CATEGORY(LogTemp);

std::string_view LexToString(ELogVerbosity Verbosity)
{
    // All needs no case: it has the same value as VeryVerbose and prints as that.
    switch (Verbosity)
    {
    case ELogVerbosity::NoLogging: return "NoLogging";
    case ELogVerbosity::Error: return "Error";
    case ELogVerbosity::Warning: return "Warning";
    case ELogVerbosity::Display: return "Display";
    case ELogVerbosity::Log: return "Log";
    case ELogVerbosity::Verbose: return "Verbose";
    case ELogVerbosity::VeryVerbose: return "VeryVerbose";
    }
    return "Unknown";
}

struct FLogSinks
{
    // Also guards the Captured list of each registered FLogCapture, which has no lock of its own.
    std::mutex Mutex;
    ELogVerbosity ConsoleVerbosity = ELogVerbosity::Display;
    // Null while no file log runs.
    std::FILE* File = nullptr;
    std::string FilePath;
    // Not owned: each capture adds itself on construction and takes itself out on destruction.
    std::vector<FLogCapture*> Captures;

    static FLogSinks& Get()
    {
        // Never destroyed: messages logged from static destructors must still find the sinks.
        static FLogSinks* Instance = new FLogSinks;
        return *Instance;
    }

    void Send(const FLogCategory& Category, ELogVerbosity Verbosity, std::string_view Message);
};

namespace
{
// "Category: Warning: text" for errors and warnings, "Category: text" otherwise.
std::string FormatLine(const FLogCategory& Category, ELogVerbosity Verbosity, std::string_view Message)
{
    std::string Line(Category.GetCategoryName());
    Line += ": ";
    // Lower values are more severe: Warning is 2 and gets its label, Display is 3 and does not.
    if (Verbosity <= ELogVerbosity::Warning)
    {
        Line += LexToString(Verbosity);
        Line += ": ";
    }
    Line += Message;
    return Line;
}

// "[2026-12-19T00:47:11.123Z] " in UTC.
std::string FileTimestamp()
{
    const auto Now = std::chrono::system_clock::now();
    const std::time_t Seconds = std::chrono::system_clock::to_time_t(Now);
    // The remainder keeps only the part below a second: 5123 ms since the epoch gives 123.
    const auto Millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(Now.time_since_epoch()).count() % 1000;
    std::tm Utc{};
    // Fills the caller's own struct, unlike gmtime, whose result is shared between calls.
    gmtime_r(&Seconds, &Utc);
    char Buffer[96];
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 print as 2026-12.
    std::snprintf(Buffer, sizeof(Buffer), "[%04d-%02d-%02dT%02d:%02d:%02d.%03dZ] ", Utc.tm_year + 1900,
                  Utc.tm_mon + 1, Utc.tm_mday, Utc.tm_hour, Utc.tm_min, Utc.tm_sec, static_cast<int>(Millis));
    return Buffer;
}

std::string VFormat(const char* Format, std::va_list Args)
{
    std::va_list Copy;
    // Measuring uses up an argument list, so it works on a copy and leaves Args for the real
    // formatting.
    va_copy(Copy, Args);
    const int Length = std::vsnprintf(nullptr, 0, Format, Copy);
    va_end(Copy);
    // Negative means a formatting error and 0 an empty text; both give an empty message, which is
    // still sent.
    if (Length <= 0)
    {
        return {};
    }
    std::string Result(static_cast<size_t>(Length), '\0');
    // The extra byte is for the terminator, which lands on the string's own: "abc" has length 3
    // and 4 bytes are written.
    std::vsnprintf(Result.data(), Result.size() + 1, Format, Args);
    return Result;
}
} // namespace

void FLogSinks::Send(const FLogCategory& Category, ELogVerbosity Verbosity, std::string_view Message)
{
    // Held until the output is done, so no capture can be destroyed while it is being filled and
    // the sinks see messages in the same order.
    std::lock_guard Lock(Mutex);

    bool bEcho = true;
    for (FLogCapture* Capture : Captures)
    {
        Capture->Captured.push_back({std::string(Category.GetCategoryName()), Verbosity, std::string(Message)});
        // One capture without echo is enough to silence the console, even for errors. The file is
        // not affected.
        bEcho = bEcho && Capture->bEcho;
    }

    // With the default threshold Display (3), a Log message (4) skips the console but still
    // reaches the captures and the file.
    const bool bToConsole = Verbosity <= ELogVerbosity::Warning || Verbosity <= ConsoleVerbosity;
    if ((bToConsole && bEcho) || File)
    {
        const std::string Line = FormatLine(Category, Verbosity, Message);
        if (bToConsole && bEcho)
        {
            std::fprintf(stderr, "%s\n", Line.c_str());
        }
        if (File)
        {
            // Flushed per line so the file is complete up to a crash.
            std::fprintf(File, "%s%s\n", FileTimestamp().c_str(), Line.c_str());
            std::fflush(File);
        }
    }
}

namespace VlLog
{
void Logf(const FLogCategory& Category, ELogVerbosity Verbosity, const char* Format, ...)
{
    std::va_list Args;
    va_start(Args, Format);
    // Formatted before Send takes the lock, so other threads do not wait for it.
    const std::string Message = VFormat(Format, Args);
    va_end(Args);
    FLogSinks::Get().Send(Category, Verbosity, Message);
}

void LogMessage(const FLogCategory& Category, ELogVerbosity Verbosity, std::string_view Message)
{
    FLogSinks::Get().Send(Category, Verbosity, Message);
}

void SetConsoleVerbosity(ELogVerbosity Verbosity)
{
    FLogSinks& Sinks = FLogSinks::Get();
    std::lock_guard Lock(Sinks.Mutex);
    // The larger value is the less severe one: asking for Error (1) gives Warning (2).
    Sinks.ConsoleVerbosity = std::max(Verbosity, ELogVerbosity::Warning);
}

ELogVerbosity GetConsoleVerbosity()
{
    FLogSinks& Sinks = FLogSinks::Get();
    std::lock_guard Lock(Sinks.Mutex);
    return Sinks.ConsoleVerbosity;
}

bool StartFileLog(const std::string& ProjectDir)
{
    // Closes the file of an earlier start. It must come before the lock below, since StopFileLog
    // takes the same mutex. If the new file then fails to open, no file log runs.
    StopFileLog();
    const std::filesystem::path Folder = std::filesystem::path(ProjectDir) / "Saved" / "Logs";
    const std::filesystem::path Path = Folder / "Vantorell.log";
    std::error_code Error;
    // The error_code form reports failure without throwing. Error is not read, because a missing
    // folder shows up as a failed fopen.
    std::filesystem::create_directories(Folder, Error);
    std::FILE* File = std::fopen(Path.c_str(), "w");
    if (!File)
    {
        // Logged before the lock is taken, as Send needs it.
        UE_LOG(LogTemp, Warning, "No se pudo abrir el registro %s", Path.c_str());
        return false;
    }
    FLogSinks& Sinks = FLogSinks::Get();
    std::lock_guard Lock(Sinks.Mutex);
    Sinks.File = File;
    Sinks.FilePath = Path.string();
    return true;
}

void StopFileLog()
{
    FLogSinks& Sinks = FLogSinks::Get();
    std::lock_guard Lock(Sinks.Mutex);
    if (Sinks.File)
    {
        // Closed under the lock, so no other thread is in the middle of writing a line.
        std::fclose(Sinks.File);
    }
    Sinks.File = nullptr;
    Sinks.FilePath.clear();
}

std::string GetFileLogPath()
{
    FLogSinks& Sinks = FLogSinks::Get();
    std::lock_guard Lock(Sinks.Mutex);
    return Sinks.FilePath;
}
} // namespace VlLog

FLogCapture::FLogCapture(bool bEchoToConsole) : bEcho(bEchoToConsole)
{
    FLogSinks& Sinks = FLogSinks::Get();
    std::lock_guard Lock(Sinks.Mutex);
    // From here on other threads can write to Captured, so the object must be complete by now;
    // bEcho is already set.
    Sinks.Captures.push_back(this);
}

FLogCapture::~FLogCapture()
{
    FLogSinks& Sinks = FLogSinks::Get();
    std::lock_guard Lock(Sinks.Mutex);
    std::erase(Sinks.Captures, this);
}

std::vector<FCapturedLogMessage> FLogCapture::Messages() const
{
    FLogSinks& Sinks = FLogSinks::Get();
    std::lock_guard Lock(Sinks.Mutex);
    // The copy is made under the lock, so messages that arrive later do not change what the caller
    // holds.
    return Captured;
}

bool FLogCapture::Contains(std::string_view Text) const
{
    FLogSinks& Sinks = FLogSinks::Get();
    std::lock_guard Lock(Sinks.Mutex);
    // An empty Text is found in every message, so the result is then true as soon as one was
    // recorded.
    return std::any_of(Captured.begin(), Captured.end(),
                       [Text](const FCapturedLogMessage& M) { return M.Message.find(Text) != std::string::npos; });
}

bool FLogCapture::Contains(std::string_view Text, ELogVerbosity Verbosity) const
{
    FLogSinks& Sinks = FLogSinks::Get();
    std::lock_guard Lock(Sinks.Mutex);
    return std::any_of(Captured.begin(), Captured.end(), [Text, Verbosity](const FCapturedLogMessage& M) {
        // The verbosity must be equal: asking for Warning does not find an Error.
        return M.Verbosity == Verbosity && M.Message.find(Text) != std::string::npos;
    });
}

int32_t FLogCapture::Count(ELogVerbosity Verbosity) const
{
    FLogSinks& Sinks = FLogSinks::Get();
    std::lock_guard Lock(Sinks.Mutex);
    return static_cast<int32_t>(std::count_if(Captured.begin(), Captured.end(),
                                              [Verbosity](const FCapturedLogMessage& M) { return M.Verbosity == Verbosity; }));
}

int32_t FLogCapture::Count() const
{
    FLogSinks& Sinks = FLogSinks::Get();
    std::lock_guard Lock(Sinks.Mutex);
    return static_cast<int32_t>(Captured.size());
}

void FLogCapture::Clear()
{
    FLogSinks& Sinks = FLogSinks::Get();
    std::lock_guard Lock(Sinks.Mutex);
    // The capture stays registered and goes on recording.
    Captured.clear();
}
