#pragma once

// Logging by category and verbosity, printf-style.
//
//   DECLARE_LOG_CATEGORY_EXTERN(LogVantorell, Log, All);   // in a header
//   DEFINE_LOG_CATEGORY(LogVantorell);                      // in one .cpp
//   UE_LOG(LogVantorell, Warning, "Reloj: %s", Reason.c_str());
//
// A message goes out when its verbosity is not above its category's current verbosity. Sinks:
// - the console (stderr): Error, Warning and Display by default, never fewer than Error and Warning;
//   lines read "Category: Warning: text" ("Category: text" at Display and below);
// - the log file "Saved/Logs/Vantorell.log" under a folder the program names at start (off until
//   then, so tests write no file unless they ask);
// - every live FLogCapture, which records the message text exactly as the caller formatted it.
// Sinks are guarded by one mutex, so a message from another thread is not torn.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Ordered from most to least severe: a category at verbosity V shows V and everything above it.
enum class ELogVerbosity : uint8_t
{
    NoLogging = 0,
    Error,
    Warning,
    Display,
    Log,
    Verbose,
    VeryVerbose,
    All = VeryVerbose,
};

// Printable name of a verbosity ("Warning"); "NoLogging" for NoLogging.
std::string_view LexToString(ELogVerbosity Verbosity);

class FLogCategory
{
public:
    // Constant-initialised, so a category can be used from any other static initialiser.
    constexpr FLogCategory(const char* InName, ELogVerbosity InDefault, ELogVerbosity InCompileTime)
        : Name(InName)
        , DefaultVerbosity(InDefault < InCompileTime ? InDefault : InCompileTime)
        , CompileTimeVerbosity(InCompileTime)
        , Verbosity(DefaultVerbosity)
    {
    }

    FLogCategory(const FLogCategory&) = delete;
    FLogCategory& operator=(const FLogCategory&) = delete;

    std::string_view GetCategoryName() const { return Name; }
    ELogVerbosity GetVerbosity() const { return Verbosity; }
    ELogVerbosity GetDefaultVerbosity() const { return DefaultVerbosity; }
    ELogVerbosity GetCompileTimeVerbosity() const { return CompileTimeVerbosity; }

    // Never above the verbosity the category was declared with.
    void SetVerbosity(ELogVerbosity NewVerbosity)
    {
        Verbosity = NewVerbosity < CompileTimeVerbosity ? NewVerbosity : CompileTimeVerbosity;
    }
    void ResetVerbosity() { Verbosity = DefaultVerbosity; }

    // True when a message of this verbosity would be dropped.
    bool IsSuppressed(ELogVerbosity MessageVerbosity) const
    {
        return MessageVerbosity == ELogVerbosity::NoLogging || MessageVerbosity > Verbosity;
    }

private:
    const char* Name;
    ELogVerbosity DefaultVerbosity;
    ELogVerbosity CompileTimeVerbosity;
    ELogVerbosity Verbosity;
};

#define DECLARE_LOG_CATEGORY_EXTERN(CategoryName, DefaultVerbosity, CompileTimeVerbosity)                    \
    struct FLogCategory##CategoryName : public ::FLogCategory                                                \
    {                                                                                                        \
        constexpr FLogCategory##CategoryName()                                                               \
            : ::FLogCategory(#CategoryName, ::ELogVerbosity::DefaultVerbosity,                               \
                             ::ELogVerbosity::CompileTimeVerbosity)                                          \
        {                                                                                                    \
        }                                                                                                    \
    };                                                                                                       \
    extern FLogCategory##CategoryName CategoryName

#define DEFINE_LOG_CATEGORY(CategoryName) FLogCategory##CategoryName CategoryName

// A category private to one .cpp file.
#define DEFINE_LOG_CATEGORY_STATIC(CategoryName, DefaultVerbosity, CompileTimeVerbosity)                     \
    static ::FLogCategory CategoryName(#CategoryName, ::ELogVerbosity::DefaultVerbosity,                     \
                                       ::ELogVerbosity::CompileTimeVerbosity)

// The general-purpose category.
DECLARE_LOG_CATEGORY_EXTERN(LogTemp, Log, All);

// True when Category would show a message of this verbosity (for logging that costs to prepare).
#define UE_LOG_ACTIVE(CategoryName, Verbosity) (!(CategoryName).IsSuppressed(::ELogVerbosity::Verbosity))

// The format is evaluated only when the message goes out.
#define UE_LOG(CategoryName, Verbosity, Format, ...)                                                         \
    do                                                                                                       \
    {                                                                                                        \
        if (UE_LOG_ACTIVE(CategoryName, Verbosity))                                                          \
        {                                                                                                    \
            ::VlLog::Logf((CategoryName), ::ELogVerbosity::Verbosity, Format __VA_OPT__(, ) __VA_ARGS__);    \
        }                                                                                                    \
    } while (false)

namespace VlLog
{
// Formats and sends a message to the sinks, whatever the category's verbosity (UE_LOG filters).
void Logf(const FLogCategory& Category, ELogVerbosity Verbosity, const char* Format, ...)
    __attribute__((format(printf, 3, 4)));

// Sends an already formatted message to the sinks.
void LogMessage(const FLogCategory& Category, ELogVerbosity Verbosity, std::string_view Message);

// Console threshold: messages at this verbosity or more severe reach stderr (Error and Warning
// always do, whatever is asked). Default Display.
void SetConsoleVerbosity(ELogVerbosity Verbosity);
ELogVerbosity GetConsoleVerbosity();

// Starts writing every message that passes its category to ProjectDir/Saved/Logs/Vantorell.log,
// creating the folders and replacing the file of a previous run. False (with a console warning)
// when the file cannot be opened; logging goes on without it.
bool StartFileLog(const std::string& ProjectDir);
void StopFileLog();
// Empty while no file log runs.
std::string GetFileLogPath();
} // namespace VlLog

struct FCapturedLogMessage
{
    std::string Category;
    ELogVerbosity Verbosity = ELogVerbosity::Log;
    std::string Message;
};

// Records every message sent while it lives (nested captures each see all of them). For tests:
//   FLogCapture Capture;
//   Service.Load("missing.json");
//   EXPECT_TRUE(Capture.Contains("no existe"));
class FLogCapture
{
public:
    // bEchoToConsole false keeps captured messages off stderr, for tests that provoke errors.
    explicit FLogCapture(bool bEchoToConsole = true);
    ~FLogCapture();
    FLogCapture(const FLogCapture&) = delete;
    FLogCapture& operator=(const FLogCapture&) = delete;

    // Copy of the messages recorded so far, oldest first.
    std::vector<FCapturedLogMessage> Messages() const;
    // True when some message text contains Text (case-sensitive).
    bool Contains(std::string_view Text) const;
    // As Contains, limited to one verbosity.
    bool Contains(std::string_view Text, ELogVerbosity Verbosity) const;
    // Number of messages of exactly this verbosity.
    int32_t Count(ELogVerbosity Verbosity) const;
    // Number of messages of any verbosity.
    int32_t Count() const;
    void Clear();

private:
    friend struct FLogSinks;
    std::vector<FCapturedLogMessage> Captured;
    bool bEcho;
};
