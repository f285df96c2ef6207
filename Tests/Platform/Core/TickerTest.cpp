/*
 * Drives a ticker by hand with chosen frame times and checks which callbacks run, in what order
 * and with what elapsed time. The fixture's recorders append their name and the time they received
 * to a shared log, so one vector comparison covers order, count and timing. Callbacks stay
 * registered by returning true, and several tests add or remove callbacks from inside a running
 * tick.
 */
#include "Platform/Core/Ticker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Tick returns true, so when the ticker drops this object's callback, the return value cannot be
// the cause.
class UVlTestTicking : public UObject
{
    VL_OBJECT_BODY(UVlTestTicking, UObject)
public:
    bool Tick(float DeltaSeconds)
    {
        ++Ticks;
        return true;
    }
    int Ticks = 0;
};

struct Ticker : ::testing::Test
{
    FTSTicker Subject;
    std::vector<std::string> Log;

    // The callback captures the fixture, so it must not run after the test ends. Cutting
    // "0.250000" to four characters gives "0.25", which keeps two decimals only for times below
    // 10.
    auto Recorder(const std::string& Name)
    {
        return [this, Name](float DeltaSeconds) {
            Log.push_back(Name + " " + std::to_string(DeltaSeconds).substr(0, 4));
            return true;
        };
    }
};
} // namespace

TEST_F(Ticker, RunsCallbacksInRegistrationOrderWithTheFrameTime)
{
    Subject.AddTicker(Recorder("a"));
    Subject.AddTicker(Recorder("b"));
    Subject.Tick(0.25f);
    Subject.Tick(0.5f);
    EXPECT_EQ(Log, (std::vector<std::string>{"a 0.25", "b 0.25", "a 0.50", "b 0.50"}));
    // 0.25 and 0.5 are exact in binary, so their sum can be compared without a tolerance.
    EXPECT_DOUBLE_EQ(Subject.GetCurrentTime(), 0.75);
}

TEST_F(Ticker, RemovalDuringTickStopsThatCallbackAtOnce)
{
    FDelegateHandle Later = Subject.AddTicker(Recorder("later"));
    // Declared ahead of the lambda, which captures it by reference; the handle is filled in before
    // the first Tick reads it.
    FDelegateHandle Self;
    Self = Subject.AddTicker([&](float) {
        Log.push_back("remover");
        Subject.RemoveTicker(Self);
        Subject.RemoveTicker(Later);
        return true;
    });
    // Registered after the remover, so removed before its turn comes.
    FDelegateHandle Last = Subject.AddTicker(Recorder("last"));
    Subject.AddTicker([&](float) {
        Subject.RemoveTicker(Last);
        return true;
    });

    Subject.Tick(0.1f);
    Subject.Tick(0.1f);
    // "last" logs once because the callback that removes it runs after it. The second tick adds
    // nothing, since the one callback left writes no log entry.
    EXPECT_EQ(Log, (std::vector<std::string>{"later 0.10", "remover", "last 0.10"}));
    EXPECT_EQ(Subject.NumTickers(), 1);
}

TEST_F(Ticker, CallbackAddedDuringTickStartsNextTick)
{
    Subject.AddTicker([&](float) {
        if (Log.empty())
        {
            Subject.AddTicker(Recorder("added"));
        }
        Log.push_back("adder");
        return true;
    });
    Subject.Tick(0.1f);
    Subject.Tick(0.2f);
    // "added" receives 0.20, the time since it was added, and not the earlier frame's 0.1.
    EXPECT_EQ(Log, (std::vector<std::string>{"adder", "adder", "added 0.20"}));
}

TEST_F(Ticker, ReturningFalseStopsTicking)
{
    int Runs = 0;
    // The first run compares 1 < 2 and stays; the second compares 2 < 2 and is dropped, so frames
    // three and four find nothing to call.
    Subject.AddTicker([&](float) { return ++Runs < 2; });
    for (int Frame = 0; Frame < 4; ++Frame)
    {
        Subject.Tick(0.1f);
    }
    EXPECT_EQ(Runs, 2);
    EXPECT_EQ(Subject.NumTickers(), 0);
}

TEST_F(Ticker, DelayedCallbackRunsOnceItsTimeHasPassed)
{
    // The callback is given the whole elapsed time, not the last frame's 0.2. The next wait starts
    // at the actual run: counted from the due time of 0.5, the second run would come at 1.0
    // instead of 1.2.
    Subject.AddTicker(Recorder("slow"), 0.5f);
    for (int Frame = 0; Frame < 6; ++Frame)
    {
        Subject.Tick(0.2f);
    }
    // Due at 0.6 s (0.6 since added) and at 1.2 s (0.6 since its last run).
    EXPECT_EQ(Log, (std::vector<std::string>{"slow 0.60", "slow 0.60"}));
}

TEST_F(Ticker, ObjectBoundCallbackIsDroppedWithItsObject)
{
    auto Object = NewObject<UVlTestTicking>(nullptr);
    UVlTestTicking* Raw = Object.get();
    Subject.AddTicker(FTickerDelegate::CreateUObject(Raw, &UVlTestTicking::Tick));
    Subject.Tick(0.1f);
    EXPECT_EQ(Raw->Ticks, 1);
    // Raw must not be read once the owner lets go, so only the ticker's count is checked
    // afterwards.
    Object.reset();
    Subject.Tick(0.1f);
    EXPECT_EQ(Subject.NumTickers(), 0);
}

TEST_F(Ticker, ResetDropsEverythingAndEmptyDelegatesAreRefused)
{
    Subject.AddTicker(Recorder("a"));
    EXPECT_FALSE(Subject.AddTicker(FTickerDelegate()).IsValid());
    Subject.Tick(1.0f);
    Subject.Reset();
    Subject.Tick(1.0f);
    EXPECT_EQ(Log, (std::vector<std::string>{"a 1.00"}));
    // The clock read 1.0 before the reset, so a final 1.0 instead of 2.0 shows that Reset also
    // sets the time back to zero.
    EXPECT_DOUBLE_EQ(Subject.GetCurrentTime(), 1.0);
}
