/*
 * Drives a frame loop with a ticker and stage callbacks that append to a log, then checks the
 * order within a frame, the time given to each frame and the ways a run ends. The fixture fixes
 * the step at half a second, so results do not depend on the real clock; the last test leaves the
 * step unset to check real time.
 */
#include "Platform/Core/FrameLoop.h"
#include "Platform/Core/Ticker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class UVlTestFrameObject : public UObject
{
    VL_OBJECT_BODY(UVlTestFrameObject, UObject)
public:
    UVlTestFrameObject() = default;
    explicit UVlTestFrameObject(std::vector<std::string>* InLog) : Log(InLog) {}
    // Logs the moment of actual destruction, which needs Log to point to a living vector.
    ~UVlTestFrameObject() override { Log->push_back("freed"); }
    std::vector<std::string>* Log = nullptr;
};

struct FrameLoop : ::testing::Test
{
    // Declared before Loop, which keeps its address, so it is built first and destroyed last.
    FTSTicker Ticker;
    FFrameLoop Loop{&Ticker};
    std::vector<std::string> Log;

    // 0.5 is exact in binary, so the tests can compare deltas for equality: three frames give
    // exactly 1.5 seconds.
    void SetUp() override { Loop.SetFixedDeltaSeconds(0.5f); }

    void Record(EVlFrameStage Stage, const std::string& Name)
    {
        Loop.AddStageCallback(Stage, [this, Name](float) { Log.push_back(Name); });
    }
};
} // namespace

TEST_F(FrameLoop, StagesRunInTheirFixedOrder)
{
    // Registered against the running order, so the stage and not the registration decides. Within
    // one stage the older callback runs first, and the ticker runs between input and world.
    Record(EVlFrameStage::Screenshots, "screenshots");
    Record(EVlFrameStage::Render, "render");
    Record(EVlFrameStage::UI, "ui");
    Record(EVlFrameStage::Timers, "timers");
    Record(EVlFrameStage::WorldTick, "world");
    Record(EVlFrameStage::Input, "input");
    Record(EVlFrameStage::Input, "input 2");
    Ticker.AddTicker([this](float) {
        Log.push_back("ticker");
        return true;
    });

    Loop.TickFrame();

    EXPECT_EQ(Log, (std::vector<std::string>{"input", "input 2", "ticker", "world", "timers", "ui", "render",
                                             "screenshots"}));
}

TEST_F(FrameLoop, FixedStepGivesEveryFrameTheSameTime)
{
    std::vector<float> Seen;
    Ticker.AddTicker([&](float DeltaSeconds) {
        Seen.push_back(DeltaSeconds);
        return true;
    });
    EXPECT_EQ(Loop.RunFrames(3), 3);
    EXPECT_EQ(Seen, (std::vector<float>{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(Loop.GetFrameCount(), 3u);
    EXPECT_DOUBLE_EQ(Loop.GetElapsedSeconds(), 1.5);
}

TEST_F(FrameLoop, ObjectDestroyedDuringAFrameIsFreedAtItsEnd)
{
    TUniqueObjectPtr<UVlTestFrameObject> Object = NewObject<UVlTestFrameObject>(nullptr, &Log);
    TWeakObjectPtr<UVlTestFrameObject> Weak = Object.get();
    Ticker.AddTicker([&](float) {
        Object.reset();
        // The weak pointer is invalid at once, though the destructor has not run yet: "freed" is
        // logged only after the last stage.
        Log.push_back(Weak.IsValid() ? "still valid" : "gone");
        return false;
    });
    Record(EVlFrameStage::Screenshots, "last stage");

    Loop.TickFrame();

    EXPECT_EQ(Log, (std::vector<std::string>{"gone", "last stage", "freed"}));
}

TEST_F(FrameLoop, ExitRequestEndsTheLoopAfterTheCurrentFrame)
{
    Loop.AddStageCallback(EVlFrameStage::UI, [this](float) {
        // The count is still 1 during the second frame, as it goes up once a frame ends. Render
        // comes after UI and still runs in that frame, so the log holds two entries.
        if (Loop.GetFrameCount() == 1)
        {
            Loop.RequestExit(3);
        }
    });
    Record(EVlFrameStage::Render, "render");

    EXPECT_EQ(Loop.Run(), 3);
    EXPECT_EQ(Log.size(), 2u);
    // The exit request stays in force, so a later call runs no frames.
    EXPECT_EQ(Loop.RunFrames(5), 0);
}

TEST_F(FrameLoop, RunUntilStopsWhenTheConditionHolds)
{
    int Ticks = 0;
    Ticker.AddTicker([&](float) {
        ++Ticks;
        return true;
    });
    EXPECT_EQ(Loop.RunUntil([&] { return Ticks == 4; }), 4);
    // The condition never holds, so the frame limit of 2 ends the run.
    EXPECT_EQ(Loop.RunUntil([] { return false; }, 2), 2);
}

TEST_F(FrameLoop, RemovedStageCallbackDoesNotRunAgain)
{
    FDelegateHandle Later = Loop.AddStageCallback(EVlFrameStage::Render, [this](float) { Log.push_back("render"); });
    // Input comes before Render, so the callback is gone before its first turn. In the second
    // frame the removal finds nothing.
    Loop.AddStageCallback(EVlFrameStage::Input, [this, Later](float) { Loop.RemoveStageCallback(Later); });
    Loop.RunFrames(2);
    EXPECT_TRUE(Log.empty());
    EXPECT_FALSE(Loop.RemoveStageCallback(Later));
}

TEST(FrameLoopRealTime, FirstFrameTakesNoTime)
{
    FTSTicker Ticker;
    FFrameLoop Loop(&Ticker);
    Loop.TickFrame();
    // There is no earlier frame to measure from, so the delta is zero rather than the time since
    // construction.
    EXPECT_EQ(Loop.GetLastDeltaSeconds(), 0.0f);
    EXPECT_FALSE(Loop.IsFixedStep());
}
