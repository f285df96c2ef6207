#include "Platform/World/TimerManager.h"

#include "WorldTestActors.h"

#include <gtest/gtest.h>

namespace
{
class ATestTimerOwner : public AActor
{
    VL_OBJECT_BODY(ATestTimerOwner, AActor)
public:
    ATestTimerOwner() = default;
    int32_t Runs = 0;
    void Run() { ++Runs; }
};

FTimerDelegate Counter(int32_t& Count)
{
    return FTimerDelegate::CreateLambda([&Count] { ++Count; });
}

void Advance(FTimerManager& Timers, int32_t Frames, float Seconds)
{
    for (int32_t Frame = 0; Frame < Frames; ++Frame)
    {
        Timers.Tick(Seconds);
    }
}
} // namespace

TEST(TimerManager, OneShotRunsOnceAfterItsDelay)
{
    FTimerManager Timers;
    FTimerHandle Handle;
    int32_t Runs = 0;
    Timers.SetTimer(Handle, Counter(Runs), 4.0f, false);
    Advance(Timers, 3, 1.0f);
    EXPECT_EQ(Runs, 0);
    EXPECT_FLOAT_EQ(Timers.GetTimerRemaining(Handle), 1.0f);
    Advance(Timers, 1, 1.0f);
    EXPECT_EQ(Runs, 1);
    EXPECT_FALSE(Timers.IsTimerActive(Handle));
    Advance(Timers, 10, 1.0f);
    EXPECT_EQ(Runs, 1);
}

TEST(TimerManager, LoopingTimerRunsOncePerPeriodEvenInALongFrame)
{
    FTimerManager Timers;
    FTimerHandle Handle;
    int32_t Runs = 0;
    Timers.SetTimer(Handle, Counter(Runs), 0.5f, true);
    Advance(Timers, 60, 1.0f / 60.0f);
    EXPECT_EQ(Runs, 2);
    Timers.Tick(1.0f);
    EXPECT_EQ(Runs, 4);
    EXPECT_TRUE(Timers.IsTimerActive(Handle));
}

TEST(TimerManager, FirstDelayReplacesTheRateForTheFirstRunOnly)
{
    FTimerManager Timers;
    FTimerHandle Handle;
    int32_t Runs = 0;
    Timers.SetTimer(Handle, Counter(Runs), 4.0f, true, 0.0f);
    Timers.Tick(0.01f);
    EXPECT_EQ(Runs, 1);
    Advance(Timers, 3, 1.0f);
    EXPECT_EQ(Runs, 1);
    Advance(Timers, 1, 1.0f);
    EXPECT_EQ(Runs, 2);
}

TEST(TimerManager, ClearedTimerNeverRunsAndSettingAgainReplaces)
{
    FTimerManager Timers;
    FTimerHandle Handle;
    int32_t First = 0;
    int32_t Second = 0;
    Timers.SetTimer(Handle, Counter(First), 1.0f, true);
    Timers.SetTimer(Handle, Counter(Second), 1.0f, true);
    Timers.Tick(1.0f);
    EXPECT_EQ(First, 0);
    EXPECT_EQ(Second, 1);
    Timers.ClearTimer(Handle);
    EXPECT_FALSE(Handle.IsValid());
    Timers.Tick(5.0f);
    EXPECT_EQ(Second, 1);
    Timers.SetTimer(Handle, Counter(First), 0.0f, false);
    EXPECT_FALSE(Handle.IsValid());
}

TEST(TimerManager, LoopCanStopItselfFromItsCallback)
{
    FTimerManager Timers;
    FTimerHandle Handle;
    int32_t Runs = 0;
    Timers.SetTimer(Handle, FTimerDelegate::CreateLambda([&] {
                        if (++Runs == 3)
                        {
                            Timers.ClearTimer(Handle);
                        }
                    }),
                    0.25f, true);
    Timers.Tick(10.0f);
    EXPECT_EQ(Runs, 3);
}

TEST(TimerManager, TimerSetFromACallbackWaitsForALaterTick)
{
    FTimerManager Timers;
    FTimerHandle Outer;
    FTimerHandle Inner;
    int32_t InnerRuns = 0;
    Timers.SetTimer(Outer, FTimerDelegate::CreateLambda([&] { Timers.SetTimer(Inner, Counter(InnerRuns), 0.1f, false); }),
                    0.1f, false);
    Timers.Tick(1.0f);
    EXPECT_EQ(InnerRuns, 0);
    Timers.Tick(0.1f);
    EXPECT_EQ(InnerRuns, 1);
}

TEST(TimerManager, DueTimersRunInTimeOrder)
{
    FTimerManager Timers;
    FTimerHandle Late;
    FTimerHandle Early;
    std::vector<int32_t> Order;
    Timers.SetTimer(Late, FTimerDelegate::CreateLambda([&] { Order.push_back(2); }), 0.75f, false);
    Timers.SetTimer(Early, FTimerDelegate::CreateLambda([&] { Order.push_back(1); }), 0.25f, false);
    Timers.Tick(1.0f);
    EXPECT_EQ(Order, (std::vector<int32_t>{1, 2}));
}

TEST(TimerManager, TimerOfADestroyedActorIsDropped)
{
    FWorldFixtureState State;
    ATestTimerOwner* Owner = State.World->SpawnActor<ATestTimerOwner>();
    State.World->BeginPlay();
    FTimerHandle Handle;
    State.World->GetTimerManager().SetTimer(Handle, Owner, &ATestTimerOwner::Run, 0.5f, true);
    State.Frame(0.5f);
    EXPECT_EQ(Owner->Runs, 1);
    Owner->Destroy();
    EXPECT_FALSE(State.World->GetTimerManager().IsTimerActive(Handle));
    State.Frame(2.0f);
    EXPECT_EQ(State.World->GetTimerManager().NumActiveTimers(), 0);
}
