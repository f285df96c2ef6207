/*
 * Checks the default level of the game's log category, and that raising it lets verbose messages
 * through until it is reset.
 */
#include "Vantorell/Core/VlLog.h"

#include <gtest/gtest.h>

namespace
{
TEST(VlLog, GameCategoryShowsLogAndAboveByDefault)
{
    EXPECT_EQ(LogVantorell.GetCategoryName(), "LogVantorell");
    EXPECT_EQ(LogVantorell.GetDefaultVerbosity(), ELogVerbosity::Log);
    EXPECT_FALSE(LogVantorell.IsSuppressed(ELogVerbosity::Log));
    EXPECT_TRUE(LogVantorell.IsSuppressed(ELogVerbosity::Verbose));
}

TEST(VlLog, VerboseMessagesAreCompiledInAndCanBeTurnedOn)
{
    FLogCapture Capture(false);
    LogVantorell.SetVerbosity(ELogVerbosity::Verbose);
    UE_LOG(LogVantorell, Verbose, "Recursos: %s %d", "Agua", 3);
    LogVantorell.ResetVerbosity();
    UE_LOG(LogVantorell, Verbose, "Recursos: oculto");

    // Exactly one message proves both halves: the first passed while the level was raised, and the
    // second was dropped after the reset.
    ASSERT_EQ(Capture.Count(), 1);
    const FCapturedLogMessage Message = Capture.Messages().front();
    EXPECT_EQ(Message.Category, "LogVantorell");
    EXPECT_EQ(Message.Verbosity, ELogVerbosity::Verbose);
    EXPECT_EQ(Message.Message, "Recursos: Agua 3");
}
} // namespace
