/*
 * Writes messages at different verbosity levels and checks which of them reach a capture object,
 * the log file and the console. A message first has to pass its category's verbosity; captures
 * then record its text, while the file and console lines also carry the category. Category and
 * console verbosity are global state, so the tests that change them put them back.
 */
#include "Platform/Core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

// The second argument is the starting verbosity and the third the most detailed level that can be
// enabled.
DECLARE_LOG_CATEGORY_EXTERN(LogLogTest, Log, All);
DEFINE_LOG_CATEGORY(LogLogTest);
// Starts at Warning and can be raised no further than Display, which leaves a gap for the
// verbosity test to work in.
DEFINE_LOG_CATEGORY_STATIC(LogLogTestQuiet, Warning, Display);

namespace
{
// Restores a category's verbosity when a test changed it.
struct FVerbosityGuard
{
    FLogCategory& Category;
    // Runs even when a failed ASSERT leaves the test early, so a changed level does not leak into
    // later tests.
    ~FVerbosityGuard() { Category.ResetVerbosity(); }
};
} // namespace

TEST(Log, CaptureRecordsTheFormattedTextWithoutPrefix)
{
    // False keeps the messages off the console while they are captured.
    FLogCapture Capture(false);
    UE_LOG(LogLogTest, Warning, "Reloj: avance anidado ignorado (%s, %.2f s)", "sol", 1.5);
    UE_LOG(LogTemp, Display, "sin argumentos");

    const std::vector<FCapturedLogMessage> Messages = Capture.Messages();
    ASSERT_EQ(Messages.size(), 2u);
    EXPECT_EQ(Messages[0].Category, "LogLogTest");
    EXPECT_EQ(Messages[0].Verbosity, ELogVerbosity::Warning);
    EXPECT_EQ(Messages[0].Message, "Reloj: avance anidado ignorado (sol, 1.50 s)");
    EXPECT_EQ(Messages[1].Category, "LogTemp");
    EXPECT_EQ(Messages[1].Message, "sin argumentos");
    EXPECT_TRUE(Capture.Contains("anidado"));
    EXPECT_TRUE(Capture.Contains("anidado", ELogVerbosity::Warning));
    // The filter wants this exact level: the text was logged as a warning, so asking for errors
    // finds nothing.
    EXPECT_FALSE(Capture.Contains("anidado", ELogVerbosity::Error));
    EXPECT_FALSE(Capture.Contains("ausente"));
}

TEST(Log, DefaultVerbosityShowsLogAndAboveButNotVerbose)
{
    FLogCapture Capture(false);
    UE_LOG(LogLogTest, Error, "e");
    UE_LOG(LogLogTest, Warning, "w");
    UE_LOG(LogLogTest, Display, "d");
    UE_LOG(LogLogTest, Log, "l");
    UE_LOG(LogLogTest, Verbose, "v");
    UE_LOG(LogLogTest, VeryVerbose, "vv");

    EXPECT_EQ(Capture.Count(), 4);
    EXPECT_EQ(Capture.Count(ELogVerbosity::Error), 1);
    // Counts one level only, not that level and above; otherwise this would be 4.
    EXPECT_EQ(Capture.Count(ELogVerbosity::Log), 1);
    EXPECT_EQ(Capture.Count(ELogVerbosity::Verbose), 0);
    EXPECT_TRUE(UE_LOG_ACTIVE(LogLogTest, Display));
    EXPECT_FALSE(UE_LOG_ACTIVE(LogLogTest, Verbose));
}

TEST(Log, RuntimeVerbosityIsCappedByTheDeclaredOne)
{
    FVerbosityGuard Guard{LogLogTestQuiet};
    FLogCapture Capture(false);
    UE_LOG(LogLogTestQuiet, Display, "hidden by default");
    EXPECT_EQ(Capture.Count(), 0);

    // All is lowered to the category's limit, Display. The Log message below therefore stays out
    // and the count remains 1.
    LogLogTestQuiet.SetVerbosity(ELogVerbosity::All);
    EXPECT_EQ(LogLogTestQuiet.GetVerbosity(), ELogVerbosity::Display);
    UE_LOG(LogLogTestQuiet, Display, "shown");
    UE_LOG(LogLogTestQuiet, Log, "never compiled in");
    EXPECT_EQ(Capture.Count(), 1);

    LogLogTestQuiet.SetVerbosity(ELogVerbosity::NoLogging);
    // NoLogging silences the category completely, errors included.
    UE_LOG(LogLogTestQuiet, Error, "off");
    EXPECT_EQ(Capture.Count(), 1);
}

TEST(Log, SuppressedMessagesDoNotEvaluateTheirArguments)
{
    int Calls = 0;
    auto Costly = [&Calls] {
        ++Calls;
        return 1;
    };
    // The verbosity check comes before the arguments are evaluated, so code with side effects must
    // not be placed in a log call.
    UE_LOG(LogLogTest, Verbose, "%d", Costly());
    EXPECT_EQ(Calls, 0);
}

TEST(Log, NestedCapturesBothSeeMessagesAndStopWhenDestroyed)
{
    FLogCapture Outer(false);
    {
        FLogCapture Inner(false);
        UE_LOG(LogTemp, Log, "dentro");
        EXPECT_EQ(Inner.Count(), 1);
    }
    UE_LOG(LogTemp, Log, "fuera");
    // "dentro" reached both captures. "fuera" came after Inner was destroyed and reached only this
    // one, giving 2.
    EXPECT_EQ(Outer.Count(), 2);
    Outer.Clear();
    EXPECT_EQ(Outer.Count(), 0);
}

TEST(Log, LongMessagesAreNotTruncated)
{
    FLogCapture Capture(false);
    const std::string Long(5000, 'x');
    // The closing bar comes after 5000 characters, so its presence shows that the end of the text
    // survived.
    UE_LOG(LogTemp, Log, "%s|", Long.c_str());
    ASSERT_EQ(Capture.Count(), 1);
    EXPECT_EQ(Capture.Messages()[0].Message, Long + "|");
}

TEST(Log, FileLogWritesCategoryVerbosityAndText)
{
    // The process id keeps test runs going on at the same time out of each other's directory.
    const std::filesystem::path Dir =
        std::filesystem::temp_directory_path() / ("vl_log_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(Dir);
    ASSERT_TRUE(VlLog::StartFileLog(Dir.string()));
    EXPECT_EQ(VlLog::GetFileLogPath(), (Dir / "Saved" / "Logs" / "Vantorell.log").string());
    {
        // Stops the console echo only; the messages still go to the file.
        FLogCapture Quiet(false);
        UE_LOG(LogLogTest, Warning, "aviso %d", 7);
        UE_LOG(LogLogTest, Log, "linea");
        UE_LOG(LogLogTest, Verbose, "detalle");
    }
    // Closes the log before the test reads it back, so buffered lines are on disk.
    VlLog::StopFileLog();
    EXPECT_EQ(VlLog::GetFileLogPath(), "");

    std::ifstream File(Dir / "Saved" / "Logs" / "Vantorell.log");
    std::stringstream Text;
    Text << File.rdbuf();
    const std::string Content = Text.str();
    EXPECT_NE(Content.find("LogLogTest: Warning: aviso 7\n"), std::string::npos);
    // A message at the Log level carries no level name, unlike the warning above.
    EXPECT_NE(Content.find("LogLogTest: linea\n"), std::string::npos);
    EXPECT_EQ(Content.find("detalle"), std::string::npos);
    std::filesystem::remove_all(Dir);
}

TEST(Log, ConsoleAlwaysShowsErrorsAndWarnings)
{
    const ELogVerbosity Before = VlLog::GetConsoleVerbosity();
    // Asking for silence is raised to Warning, the quietest setting the console accepts.
    VlLog::SetConsoleVerbosity(ELogVerbosity::NoLogging);
    EXPECT_EQ(VlLog::GetConsoleVerbosity(), ELogVerbosity::Warning);

    testing::internal::CaptureStderr();
    UE_LOG(LogLogTest, Warning, "visible");
    UE_LOG(LogLogTest, Display, "oculto");
    const std::string Err = testing::internal::GetCapturedStderr();
    // Restored before the comparison; the setting applies to the whole process and would affect
    // later tests.
    VlLog::SetConsoleVerbosity(Before);

    EXPECT_EQ(Err, "LogLogTest: Warning: visible\n");
}
