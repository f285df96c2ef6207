/*
 * Drives the mission clock through a real game instance and checks what it raises, in what order
 * and at which second. An advance is split into pieces at sol starts and at scheduled entries;
 * after each piece the listeners run, and one summary follows for the whole advance. The fixture
 * rebuilds the instance, the clock and a recording probe for every test, and again inside a test
 * that restores a save. Setting the time directly only places the clock, while advancing it is
 * what fires entries and events.
 */
#include "Vantorell/Core/VlMissionClock.h"

#include <gtest/gtest.h>

#include "Platform/Core/Log.h"
#include "Platform/Core/Ticker.h"
#include "Vantorell/Core/VlClockSaveState.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr double SolSeconds = 88775.244;
constexpr double DaySeconds = 86400.0;
constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Records what the clock raises, in order.
class UVlClockProbe : public UObject
{
    VL_OBJECT_BODY(UVlClockProbe, UObject)
public:
    // The clock is read inside the handler, so the probe needs its Clock pointer before the first
    // advance. The second stored here shows where the clock stood while the event was being
    // raised.
    void HandleSolChanged(int32_t OldSol, int32_t NewSol)
    {
        SolChanges.push_back({OldSol, NewSol});
        SolChangeSeconds.push_back(Clock->GetMissionSeconds());
        Log.push_back("sol");
    }
    void HandleMinute(int32_t Sol, double LocalHour)
    {
        ++Minutes;
        Log.push_back("minute");
    }
    void HandleTimeAdvanced(double FromSeconds, double ToSeconds, const FText& Reason)
    {
        // Called once for a whole advance, however many pieces it had, with the second really
        // reached rather than the one asked for.
        Advances.push_back({FromSeconds, ToSeconds});
        LastReason = Reason.ToString();
    }
    void HandleScheduledEvent(FName EventId, int32_t Handle) { Log.push_back("event " + EventId.ToString()); }
    void HandlePauseChanged(bool bPaused) { Pauses.push_back(bPaused); }
    void HandleAdvance(double FromSeconds, double ToSeconds)
    {
        Pieces.push_back({FromSeconds, ToSeconds});
        Log.push_back("piece");
    }

    UVlMissionClock* Clock = nullptr;
    std::vector<std::pair<int32_t, int32_t>> SolChanges;
    std::vector<double> SolChangeSeconds;
    std::vector<std::pair<double, double>> Advances;
    // The pieces of an advance join end to end: each starts where the one before it stopped.
    std::vector<std::pair<double, double>> Pieces;
    std::vector<bool> Pauses;
    // Sols, minutes, events and pieces share this one list so that tests can check their order
    // relative to each other. Pauses and finished advances are kept apart from it.
    std::vector<std::string> Log;
    int32_t Minutes = 0;
    std::string LastReason;
};

class VlMissionClockTest : public ::testing::Test
{
protected:
    void SetUp() override { StartGame(); }

    void TearDown() override
    {
        // The instance goes first, while the probe is still alive, so the clock's delegates do not
        // outlive the object they are bound to. The core ticker is shared by the process and is
        // reset between games.
        GameInstance.reset();
        FTSTicker::GetCoreTicker().Reset();
    }

    // A fresh game instance with its clock and a probe on every event; any earlier one is shut down.
    void StartGame()
    {
        GameInstance.reset();
        FTSTicker::GetCoreTicker().Reset();
        GameInstance = NewObject<UGameInstance>(nullptr);
        GameInstance->Init({UVlMissionClock::StaticClass()});
        Clock = GetMissionClock(GameInstance.get());
        // A fatal failure during SetUp makes the test framework skip the test body, so the tests
        // can use Clock without checking it again.
        ASSERT_NE(Clock, nullptr);
        Probe = NewObject<UVlClockProbe>(nullptr);
        Probe->Clock = Clock;
        Clock->OnSolChanged.AddDynamic(Probe.get(), &UVlClockProbe::HandleSolChanged);
        Clock->OnMinute.AddDynamic(Probe.get(), &UVlClockProbe::HandleMinute);
        Clock->OnTimeAdvanced.AddDynamic(Probe.get(), &UVlClockProbe::HandleTimeAdvanced);
        Clock->OnScheduledEvent.AddDynamic(Probe.get(), &UVlClockProbe::HandleScheduledEvent);
        Clock->OnPauseChanged.AddDynamic(Probe.get(), &UVlClockProbe::HandlePauseChanged);
        Clock->OnAdvance.AddUObject(Probe.get(), &UVlClockProbe::HandleAdvance);
    }

    double SolStart(int32_t Sol) const { return Clock->GetSolStartSeconds(Sol); }

    TUniqueObjectPtr<UGameInstance> GameInstance;
    // Not owned: it comes from the game instance and changes with each StartGame, so a pointer
    // copied before a second StartGame must not be used after it.
    UVlMissionClock* Clock = nullptr;
    TUniqueObjectPtr<UVlClockProbe> Probe;
    const FText Reason = FText::FromString("prueba");
};

TEST_F(VlMissionClockTest, StartsPausedAtLaunchWithTheDefaultCalendar)
{
    EXPECT_TRUE(Clock->IsPaused());
    EXPECT_EQ(Clock->GetTimeScale(), 1.0f);
    EXPECT_EQ(Clock->GetMissionSeconds(), 0.0);
    EXPECT_EQ(Clock->GetLaunchJD(), 2467623.5);
    EXPECT_TRUE(Clock->UsesEphemerides());
    // Sol 1 starts about 24633548.9 s after launch, which is 277.48 sols. Launch therefore lies in
    // the 278th sol before it, and counting down from 0 gives -277.
    EXPECT_EQ(Clock->GetSol(), -277);
    EXPECT_EQ(Clock->GetSaveId(), FName("reloj"));
    EXPECT_EQ(Clock->GetRestoreOrder(), 0);
}

TEST_F(VlMissionClockTest, SolOneBeginsAtTheFirstLocalMidnightAfterDay285)
{
    const double SolOne = SolStart(1);
    EXPECT_NEAR(SolOne, 24633548.9, 0.1);
    EXPECT_NEAR(SolOne / DaySeconds, 285.1105, 1e-4);
    // The bounds are day 285 less one second (285 * 86400 - 1) and day 285 plus one sol: a first
    // midnight after that day can be no later than this.
    EXPECT_GT(SolOne, 24623999.0);
    EXPECT_LT(SolOne, 24712775.244);
    EXPECT_NEAR(SolStart(2) - SolOne, SolSeconds, 1e-4);
    EXPECT_EQ(Clock->SolAtSeconds(SolOne), 1);
    // A millisecond earlier the count is 0, so there is a sol 0 between the cruise sols and sol 1.
    EXPECT_EQ(Clock->SolAtSeconds(SolOne - 0.001), 0);
}

TEST_F(VlMissionClockTest, SolOpensAtLocalMidnight)
{
    Clock->SetMissionSeconds(SolStart(18) + 1.0);
    EXPECT_EQ(Clock->GetSol(), 18);
    // One second is about 0.0003 h, well inside the bound; a sol cut at any other hour would miss
    // it by far.
    EXPECT_LT(Clock->GetLocalHour(), 0.01);
}

TEST_F(VlMissionClockTest, SolCountTurnsExactlyAtEverySolStart)
{
    // The count and the cut agree, cruise sols and late sols alike.
    for (int32_t Sol = -277; Sol <= 1500; Sol += 7)
    {
        // The first start in the loop, that of sol -277, is at a negative mission time, because
        // launch falls inside that sol.
        const double Start = SolStart(Sol);
        EXPECT_EQ(Clock->SolAtSeconds(Start), Sol) << Sol;
        // This is the nearest double below the start. If the count and the start were rounded
        // differently, an advance cut at a sol start could stop there and still read the old sol.
        EXPECT_EQ(Clock->SolAtSeconds(std::nextafter(Start, -Infinity)), Sol - 1) << Sol;
        EXPECT_EQ(Clock->SolAtSeconds(Start + 0.5 * SolSeconds), Sol) << Sol;
    }
}

TEST_F(VlMissionClockTest, NextLocalHourLandsOnTheHourAndTheSameHourMeansOneSolLater)
{
    // The search begins about 1.35 h into the sol, so noon is still ahead on the same day.
    const double From = SolStart(3) + 5000.0;
    const double Noon = Clock->FindNextLocalHour(12.0, From);
    EXPECT_GT(Noon, From);
    EXPECT_NEAR(Clock->LocalHourAtSeconds(Noon), 12.0, 0.01);

    // The result must lie strictly after the starting second. Returning the same noon would let a
    // caller that waits for noon stand still.
    const double NextNoon = Clock->FindNextLocalHour(12.0, Noon);
    EXPECT_NEAR(NextNoon - Noon, SolSeconds, 1.0);

    // Far below -24 the hour still wraps forward: -30 h is 18 h.
    const double Evening = Clock->FindNextLocalHour(-30.0, From);
    // Adding 24 once to -30 leaves -6, so the hour has to be reduced by whole days before the
    // search.
    EXPECT_GT(Evening, From);
    EXPECT_LE(Evening - From, SolSeconds);
    EXPECT_NEAR(Clock->LocalHourAtSeconds(Evening), 18.0, 0.01);
}

TEST_F(VlMissionClockTest, ACallbackRunsOnceWhenItsSecondIsReached)
{
    int32_t Runs = 0;
    Clock->ScheduleCallbackAt(100.0, [&Runs] { ++Runs; });
    Clock->AdvanceBy(99.0, Reason);
    EXPECT_EQ(Runs, 0);
    // 99 + 1 reaches second 100 exactly, so an entry is due at its second and not only after it.
    Clock->AdvanceBy(1.0, Reason);
    EXPECT_EQ(Runs, 1);
    Clock->AdvanceBy(500.0, Reason);
    EXPECT_EQ(Runs, 1);
}

TEST_F(VlMissionClockTest, OneSolFromNoonIsTheNextSol)
{
    Clock->SetMissionSeconds(Clock->FindNextLocalHour(12.0, SolStart(40)));
    const int32_t Before = Clock->GetSol();
    // The return value is the time really moved, which here equals the time asked for because
    // nothing interrupts.
    EXPECT_NEAR(Clock->AdvanceBy(SolSeconds, Reason), SolSeconds, 1e-6);
    EXPECT_EQ(Clock->GetSol(), Before + 1);
}

TEST_F(VlMissionClockTest, PhaseLabelFollowsCruiseOrbitAndSols)
{
    struct FCase
    {
        double Seconds;
        const char* Label;
    };
    // Days are cut down, not rounded: 209.9 still reads 209. Orbit days count from day 210, so day
    // 284 reads 74, and the sol label takes over once sol 1 has begun.
    const FCase Cases[] = {
        {0.0, "L + 0"},
        {209.9 * DaySeconds, "L + 209"},
        {210.0 * DaySeconds, "Órbita + 0"},
        {284.0 * DaySeconds, "Órbita + 74"},
        {24633548.9 + 10.0, "Sol 1"},
        {24633548.9 + 99.5 * SolSeconds, "Sol 100"},
    };
    for (const FCase& Case : Cases)
    {
        Clock->SetMissionSeconds(Case.Seconds);
        EXPECT_EQ(Clock->GetPhaseLabel().ToString(), Case.Label) << Case.Seconds;
    }
}

TEST_F(VlMissionClockTest, ClockTextShowsLabelHourAndMinute)
{
    // 7 h 5.9 min local time on sol 3.
    Clock->SetMissionSeconds(SolStart(3) + (7.0 + 5.9 / 60.0) * 3698.9685);
    // Minutes are cut down as well: 5.9 shows as 05, so the display does not run ahead of the
    // clock.
    EXPECT_EQ(Clock->GetClockText().ToString(), "Sol 3 · 07:05");
}

TEST_F(VlMissionClockTest, EntriesDueTogetherRunInHandleOrderCallbackBeforeEvent)
{
    // The callbacks write into the probe's own list, which puts them in one sequence with the
    // events it records.
    std::vector<std::string>& Log = Probe->Log;
    Clock->ScheduleCallbackAt(50.0, [&Log] { Log.push_back("callback 1"); });
    Clock->ScheduleAt(50.0, FName("dos"));
    Clock->ScheduleCallbackAt(50.0, [&Log] { Log.push_back("callback 3"); });
    // Scheduled last but due first: the due second decides the order, and the handle only settles
    // ties.
    Clock->ScheduleAt(20.0, FName("antes"));
    Clock->AdvanceTo(100.0, Reason);

    // The first piece ends at 20 s, the second at 50 s (a minute is not crossed before 60 s).
    std::vector<std::string> Seen;
    for (const std::string& Entry : Log)
    {
        if (Entry != "minute")
        {
            Seen.push_back(Entry);
        }
    }
    EXPECT_EQ(Seen, (std::vector<std::string>{"piece", "event antes", "piece", "callback 1", "event dos", "callback 3",
                                              "piece"}));
    ASSERT_EQ(Probe->Pieces.size(), 3u);
    EXPECT_EQ(Probe->Pieces[0], std::make_pair(0.0, 20.0));
    EXPECT_EQ(Probe->Pieces[1], std::make_pair(20.0, 50.0));
    EXPECT_EQ(Probe->Pieces[2], std::make_pair(50.0, 100.0));
    // The minute at 60 s falls inside the piece from 50 to 100. It is raised, yet it does not cut
    // the piece in two as an entry or a sol start does.
    EXPECT_EQ(Probe->Minutes, 1);
    EXPECT_EQ(Clock->NumScheduled(), 0);
}

TEST_F(VlMissionClockTest, TenSolAdvanceRaisesEachSolChangeInThePieceEndingAtThatSolStart)
{
    Clock->SetMissionSeconds(SolStart(5) + 1000.0);
    Clock->AdvanceBy(10.0 * SolSeconds, Reason);

    ASSERT_EQ(Probe->SolChanges.size(), 10u);
    for (int32_t Index = 0; Index < 10; ++Index)
    {
        const int32_t NewSol = 6 + Index;
        EXPECT_EQ(Probe->SolChanges[Index], std::make_pair(NewSol - 1, NewSol));
        // The comparison is exact. A piece must end on the sol start itself; a sum of durations
        // could miss it by a rounding error and raise the change on the wrong side.
        EXPECT_EQ(Probe->SolChangeSeconds[Index], SolStart(NewSol)) << NewSol;
    }
    // Ten sol cuts make eleven pieces, each ending at a sol start but the last.
    ASSERT_EQ(Probe->Pieces.size(), 11u);
    EXPECT_EQ(Probe->Pieces[0].second, SolStart(6));
    EXPECT_EQ(Probe->Pieces[10].first, SolStart(15));
    EXPECT_EQ(Clock->GetSol(), 15);
    ASSERT_EQ(Probe->Advances.size(), 1u);
    EXPECT_EQ(Probe->LastReason, "prueba");
}

TEST_F(VlMissionClockTest, CruiseSolsAreNumberedBelowOneAndStillCutThePieces)
{
    // The next sol start is near 42806 s and the one after it near 131581 s. Moving from 1000 to
    // 89775 s crosses only the first, which gives one change and two pieces.
    Clock->SetMissionSeconds(1000.0);
    Clock->AdvanceBy(SolSeconds, Reason);
    ASSERT_EQ(Probe->SolChanges.size(), 1u);
    EXPECT_EQ(Probe->SolChanges[0], std::make_pair(-277, -276));
    EXPECT_EQ(Probe->Pieces.size(), 2u);
}

TEST_F(VlMissionClockTest, InterruptStopsAfterTheCurrentPiece)
{
    UVlMissionClock* ClockPtr = Clock;
    // This listener is newer than the probe and runs before it, so the flag is already up when the
    // probe is told of the same piece.
    Clock->OnAdvance.AddLambda([ClockPtr](double, double) { ClockPtr->bInterruptRequested = true; });
    int32_t Runs = 0;
    const double Start = SolStart(7) - 90.0;
    Clock->SetMissionSeconds(Start);
    Clock->ScheduleCallbackAt(SolStart(7), [&Runs] { ++Runs; });

    const double Moved = Clock->AdvanceBy(3.0 * SolSeconds, Reason);

    // Three sols were asked for, but the first piece ends 90 s on, at the start of sol 7. The sol
    // change, the minute and the entry due at that second still happen before the clock stops.
    EXPECT_NEAR(Moved, 90.0, 1e-6);
    EXPECT_EQ(Probe->Pieces.size(), 1u); // the other listeners of the piece still ran
    EXPECT_EQ(Probe->SolChanges.size(), 1u);
    EXPECT_EQ(Probe->Minutes, 1);
    EXPECT_EQ(Runs, 1);
    ASSERT_EQ(Probe->Advances.size(), 1u);
    EXPECT_EQ(Probe->Advances[0], std::make_pair(Start, SolStart(7)));
    // The clock lowers the flag itself when it stops; left up, it would cut the next advance short
    // too.
    EXPECT_FALSE(Clock->bInterruptRequested);
}

TEST_F(VlMissionClockTest, NestedAdvanceIsRefusedWithAWarning)
{
    UVlMissionClock* ClockPtr = Clock;
    double NestedResult = -1.0;
    // Runs while the outer advance is in progress. The inner call must return 0 and leave the
    // clock to the outer one, whose end is still 100 s and not 600 s.
    Clock->OnAdvance.AddLambda([ClockPtr, &NestedResult](double, double) {
        NestedResult = ClockPtr->AdvanceBy(500.0, FText::GetEmpty());
    });
    FLogCapture Capture(false);

    EXPECT_EQ(Clock->AdvanceBy(100.0, Reason), 100.0);

    EXPECT_EQ(NestedResult, 0.0);
    EXPECT_EQ(Clock->GetMissionSeconds(), 100.0);
    EXPECT_EQ(Probe->Advances.size(), 1u);
    EXPECT_TRUE(Capture.Contains(
        "Reloj: avance anidado ignorado (un oyente intento mover el reloj durante otro avance).",
        ELogVerbosity::Warning));
    // The advancing mark has to be down again afterwards, or each later advance would be refused
    // as nested.
    EXPECT_FALSE(Clock->IsAdvancing());
}

TEST_F(VlMissionClockTest, AdvanceThatIsNotAheadMovesAndRaisesNothing)
{
    Clock->SetMissionSeconds(1000.0);
    // Overdue on purpose: if a refused advance fired entries anyway, this one would show up in the
    // log.
    Clock->ScheduleAt(500.0, FName("vencido"));
    struct FCase
    {
        const char* Why;
        double Target;
    };
    const FCase Cases[] = {
        {"the current second", 1000.0}, {"an earlier second", 10.0}, {"NaN", NaN},
        {"infinity would cut sols for ever", Infinity}, {"minus infinity", -Infinity},
    };
    // NaN compares false with everything, so a check such as target <= now would let it pass; the
    // target has to be shown to be finite and ahead.
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Clock->AdvanceTo(Case.Target, Reason), 0.0) << Case.Why;
    }
    for (const double Seconds : {-5.0, NaN, Infinity})
    {
        EXPECT_EQ(Clock->AdvanceBy(Seconds, Reason), 0.0) << Seconds;
    }
    EXPECT_EQ(Clock->GetMissionSeconds(), 1000.0);
    EXPECT_TRUE(Probe->Log.empty());
    EXPECT_TRUE(Probe->Advances.empty());
    // The overdue entry is still waiting, so refusing the move did not use it up.
    EXPECT_EQ(Clock->NumScheduled(), 1);
}

TEST_F(VlMissionClockTest, EntriesAlreadyDueFireBeforeTheFirstPiece)
{
    Clock->SetMissionSeconds(1000.0);
    Clock->ScheduleAt(500.0, FName("vencido"));
    Clock->AdvanceBy(10.0, Reason);
    ASSERT_GE(Probe->Log.size(), 2u);
    // The entry's second, 500, is behind the clock and cannot end a piece. It is fired at the
    // current second, before any time passes.
    EXPECT_EQ(Probe->Log[0], "event vencido");
    EXPECT_EQ(Probe->Log[1], "piece");
}

TEST_F(VlMissionClockTest, FramesMoveTimeOnlyWhenRunning)
{
    FTSTicker& Ticker = FTSTicker::GetCoreTicker();
    // Due half a second after launch, so the slightest unwanted movement in the steps below would
    // fire it and show in the log.
    Clock->ScheduleAt(0.5, FName("pronto"));

    Ticker.Tick(1.0f); // paused
    Clock->SetPaused(false);
    Clock->SetTimeScale(0.0f);
    Ticker.Tick(1.0f);
    EXPECT_EQ(Clock->GetMissionSeconds(), 0.0);
    EXPECT_TRUE(Probe->Log.empty());

    // A negative scale would run time backwards, so it becomes 0. NaN leaves the scale at 0 as
    // well.
    Clock->SetTimeScale(-2.0f);
    EXPECT_EQ(Clock->GetTimeScale(), 0.0f);
    Clock->SetTimeScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Clock->GetTimeScale(), 0.0f);

    Clock->SetTimeScale(60.0f);
    Ticker.Tick(0.0f);
    Ticker.Tick(-1.0f);
    EXPECT_EQ(Clock->GetMissionSeconds(), 0.0);
    // A quarter of a second at scale 60 is 15 mission seconds. The entry at 0.5 s cuts that frame
    // into two pieces, so a frame follows the same path as a direct advance.
    Ticker.Tick(0.25f);
    EXPECT_EQ(Clock->GetMissionSeconds(), 15.0);
    EXPECT_EQ(Probe->Log.front(), "piece");
    EXPECT_EQ(Probe->Log[1], "event pronto");
    ASSERT_EQ(Probe->Advances.size(), 1u);
    // Time moved by frames carries an empty reason, which lets a listener tell it from an advance
    // that was asked for.
    EXPECT_EQ(Probe->LastReason, "");

    EXPECT_EQ(Probe->Pauses, std::vector<bool>{false});
    // Setting the state it already has raises nothing, so the list keeps its single entry.
    Clock->SetPaused(false);
    EXPECT_EQ(Probe->Pauses.size(), 1u);
}

TEST_F(VlMissionClockTest, ListenersRunNewestFirstAndSeeThePieceEnd)
{
    std::vector<std::string> Order;
    UVlMissionClock* ClockPtr = Clock;
    Clock->OnAdvance.AddLambda([&Order, ClockPtr](double, double To) {
        // The clock already stands at the end of the piece when listeners run, so they may ask it
        // for the time instead of using the argument.
        EXPECT_EQ(ClockPtr->GetMissionSeconds(), To);
        Order.push_back("older");
    });
    bool bAdded = false;
    Clock->OnAdvance.AddLambda([&](double, double) {
        Order.push_back("newer");
        // Without this guard the second piece would add another listener, and each later piece one
        // more.
        if (!bAdded)
        {
            bAdded = true;
            ClockPtr->OnAdvance.AddLambda([&Order](double, double) { Order.push_back("late"); });
        }
    });
    Clock->ScheduleAt(10.0, FName("corte"));
    Clock->AdvanceTo(20.0, Reason);
    // The entry at 10 s makes two pieces. The listener added during the first is not called for
    // it; in the second it is the newest and so comes first.
    EXPECT_EQ(Order, (std::vector<std::string>{"newer", "older", "late", "newer", "older"}));
}

TEST_F(VlMissionClockTest, CancelRemovesPendingEntriesOnly)
{
    const int32_t First = Clock->ScheduleIn(10.0, FName("a"));
    const int32_t Second = Clock->ScheduleCallbackAt(20.0, [] {});
    // Events and callbacks draw handles from one counter, so a handle names a single entry
    // whichever kind it is.
    EXPECT_EQ(Second, First + 1);
    EXPECT_TRUE(Clock->CancelScheduled(First));
    // Cancelling twice, or with a handle that was not given out, returns false and changes
    // nothing.
    EXPECT_FALSE(Clock->CancelScheduled(First));
    EXPECT_FALSE(Clock->CancelScheduled(999));
    Clock->AdvanceTo(30.0, Reason);
    // The pieces are 0 to 20 and 20 to 30; had the cancelled entry stayed, there would be a third
    // cut at 10 s.
    EXPECT_EQ(Probe->Pieces.size(), 2u); // only the remaining entry cut a piece
}

TEST_F(VlMissionClockTest, EntryScheduledByACallbackWaitsForTheNextFiringStep)
{
    std::vector<std::string>& Log = Probe->Log;
    UVlMissionClock* ClockPtr = Clock;
    Clock->ScheduleCallbackAt(10.0, [ClockPtr, &Log] {
        Log.push_back("first");
        // Second 5 is already past at second 10. Firing it within the same step would let a
        // callback that reschedules itself in the past hold the clock for ever.
        ClockPtr->ScheduleCallbackAt(5.0, [&Log] { Log.push_back("second"); });
    });
    Clock->AdvanceTo(10.0, Reason);
    EXPECT_EQ(Log.back(), "first");
    Clock->AdvanceTo(11.0, Reason);
    // The last item is the piece from 10 to 11, so the one before it shows that the overdue
    // callback ran first.
    EXPECT_EQ(Log[Log.size() - 2], "second"); // before the first piece of the next advance
}

TEST_F(VlMissionClockTest, SunriseSearchFindsOnlyUpwardCrossings)
{
    const double Midnight = SolStart(20);
    // The last argument is the length of the search and not its end, here one sol from midnight.
    const double Sunrise = Clock->FindSunRisingThrough(0.0, Midnight, SolSeconds);
    ASSERT_GT(Sunrise, Midnight);
    Clock->SetMissionSeconds(Sunrise);
    EXPECT_NEAR(Clock->GetSunPosition().ElevationDeg, 0.0, 0.01);
    Clock->SetMissionSeconds(Sunrise + 600.0);
    EXPECT_GT(Clock->GetSunPosition().ElevationDeg, 0.0);

    // From just after sunrise the Sun is already up: the next crossing is a sol later.
    const double Next = Clock->FindSunRisingThrough(0.0, Sunrise + 60.0, 1.5 * SolSeconds);
    // The wide tolerance is needed because sunrise does not come back after exactly one mean sol;
    // its hour shifts with the season.
    EXPECT_NEAR(Next - Sunrise, SolSeconds, 1200.0);
    // No upward crossing lies within this hour, and -1 says so. Callers have to test for it before
    // using the result as a time.
    EXPECT_EQ(Clock->FindSunRisingThrough(0.0, Sunrise + 60.0, 3600.0), -1.0);
}

TEST_F(VlMissionClockTest, TimelineFiguresFollowTheDayFromLaunch)
{
    Clock->SetMissionSeconds(210.0 * DaySeconds);
    EXPECT_NEAR(Clock->GetOneWayLightDelaySeconds(), 782.1, 0.5);
    // Distance is the delay times the speed of light in km/s, about 234 million km, so the
    // tolerance of half a second is scaled by the same factor.
    EXPECT_NEAR(Clock->GetEarthMarsDistanceKm(), 782.1 * 299792.458, 0.5 * 299792.458);
    EXPECT_FALSE(Clock->IsConjunctionBlackout());
    EXPECT_NEAR(Clock->GetReturnWindowSeconds() / DaySeconds, 697.0, 4.0);
    EXPECT_NEAR(Clock->GetDayFromLaunch(), 210.0, 1e-12);
    EXPECT_NEAR(Clock->GetJulianDate(), 2467833.5, 1e-9);
}

TEST_F(VlMissionClockTest, SavingAndRestoringKeepsNamedEventsAndTheirHandles)
{
    Clock->SetMissionSeconds(5000.0);
    Clock->SetTimeScale(30.0f);
    Clock->ScheduleAt(6000.0, FName("llega_convoy"));
    // A callback is code and cannot be written to a save. It takes a handle between the two named
    // events, so the saved handles have a gap that restoring must keep.
    Clock->ScheduleCallbackAt(7000.0, [] {});
    const int32_t Saved = Clock->ScheduleAt(8000.0, FName("tormenta"));
    const std::string Section = Clock->SaveSectionJson();
    EXPECT_EQ(Section.find("{\"missionSeconds\":"), 0u);
    EXPECT_NE(Section.find("\"namedEventIds\":[\"llega_convoy\",\"tormenta\"]"), std::string::npos);

    StartGame();
    int32_t NativeRuns = 0;
    // Registered before loading, as a system would do when it starts up. Its second, 100, is
    // behind the restored time of 5000, so it fires at the start of the next advance.
    Clock->ScheduleCallbackAt(100.0, [&NativeRuns] { ++NativeRuns; });
    ASSERT_TRUE(Clock->LoadSectionJson(Section));

    EXPECT_EQ(Clock->GetMissionSeconds(), 5000.0);
    EXPECT_EQ(Clock->GetTimeScale(), 30.0f);
    EXPECT_TRUE(Clock->IsPaused());
    // The clock was paused before and after, so there is no change to announce. Nor does the jump
    // to 5000 s raise minutes or sols.
    EXPECT_TRUE(Probe->Pauses.empty());
    EXPECT_EQ(Clock->NumScheduled(), 3); // two named events and the native callback kept
    FVlClockSaveState Original;
    FVlClockSaveState Restored;
    ASSERT_TRUE(VlRecord::FromJsonString(Section, Original));
    ASSERT_TRUE(VlRecord::FromJsonString(Clock->SaveSectionJson(), Restored));
    EXPECT_EQ(Restored.NamedEventHandles, Original.NamedEventHandles);
    EXPECT_EQ(Restored.NamedEventHandles.back(), Saved);
    // The handle counter has to move past the restored handles; otherwise a new entry could share
    // one, and cancelling it would be ambiguous.
    EXPECT_GT(Clock->ScheduleCallbackAt(9000.0, [] {}), Saved);
    EXPECT_TRUE(Probe->Log.empty());

    Clock->AdvanceTo(8500.0, Reason);
    EXPECT_EQ(NativeRuns, 1);
    EXPECT_NE(std::find(Probe->Log.begin(), Probe->Log.end(), "event llega_convoy"), Probe->Log.end());
    EXPECT_NE(std::find(Probe->Log.begin(), Probe->Log.end(), "event tormenta"), Probe->Log.end());
    // The event has fired by now, so its handle no longer refers to anything pending.
    EXPECT_FALSE(Clock->CancelScheduled(Saved));
}

TEST_F(VlMissionClockTest, RestoreSetsCalendarAndPauseAndRefusesUnreadableText)
{
    FVlClockSaveState State;
    State.MissionSeconds = 123.0;
    State.bPaused = false;
    State.LaunchJD = 2467623.5;
    State.bEphemerides = false; // nominal timeline
    State.NextHandle = 3;
    State.NamedEventTimes = {200.0, 300.0};
    State.NamedEventIds = {FName("uno"), FName("dos")};
    // The lists hold two times, two ids and one handle, so only the first event, uno at 200 s with
    // handle 7, is complete.
    State.NamedEventHandles = {7}; // only complete triples are restored
    ASSERT_TRUE(Clock->LoadSectionJson(VlRecord::ToJsonString(State)));
    EXPECT_FALSE(Clock->UsesEphemerides());
    EXPECT_EQ(Probe->Pauses, std::vector<bool>{false});
    EXPECT_EQ(Clock->NumScheduled(), 1);
    // The saved counter says 3, but handle 7 is in use, so the next one is 8: the larger of the
    // saved counter and the highest handle plus one.
    EXPECT_EQ(Clock->ScheduleAt(400.0, FName("nuevo")), 8);
    Clock->SetMissionSeconds(485.0 * DaySeconds);
    EXPECT_TRUE(Clock->IsConjunctionBlackout());

    const std::string Before = Clock->SaveSectionJson();
    EXPECT_FALSE(Clock->LoadSectionJson("{no es json"));
    EXPECT_FALSE(Clock->LoadSectionJson("{\"missionSeconds\":\"mucho\"}"));
    // Comparing the whole saved text shows that a refused section leaves no half-applied values
    // behind, whether it fails to parse or has a value of the wrong type.
    EXPECT_EQ(Clock->SaveSectionJson(), Before);

    // Absent keys take the record's defaults.
    ASSERT_TRUE(Clock->LoadSectionJson("{\"launchJD\":2467623.5,\"bEphemerides\":true}"));
    EXPECT_EQ(Clock->GetMissionSeconds(), 0.0);
    EXPECT_TRUE(Clock->IsPaused());
    // The named events restored and added above are gone: loading replaces the named events and
    // does not merge them.
    EXPECT_EQ(Clock->NumScheduled(), 0);
}

TEST_F(VlMissionClockTest, SectionWithATimeBeyondTheSolCountIsRefused)
{
    // A damaged save whose mission time would put the sol number past the largest int32.
    std::ifstream File(std::string(VL_TEST_DIR) + "/Vantorell/Core/Fixtures/clock_section_far_future.json");
    const std::string Section((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
    // A file that cannot be opened also gives empty text, which could be refused for the wrong
    // reason; this stops the test before that.
    ASSERT_FALSE(Section.empty());
    const std::string Before = Clock->SaveSectionJson();
    // The sol number fits an int32 up to about 2.1 billion sols, near 1.9e14 mission seconds, so
    // the time must be checked before it is turned into a sol.
    EXPECT_FALSE(Clock->LoadSectionJson(Section));
    EXPECT_EQ(Clock->SaveSectionJson(), Before);
    EXPECT_EQ(Clock->AdvanceBy(3600.0, Reason), 3600.0);
}

TEST_F(VlMissionClockTest, SectionWithARunawayTimeScaleIsRefused)
{
    // A damaged save whose pace would carry the first running frame through ~1e26 sols.
    FVlClockSaveState Damaged;
    Damaged.TimeScale = 1.0e30f;
    // The game is saved as running, so the first frame after loading would use the scale at once.
    Damaged.bPaused = false;
    const std::string Before = Clock->SaveSectionJson();
    EXPECT_FALSE(Clock->LoadSectionJson(VlRecord::ToJsonString(Damaged)));
    EXPECT_EQ(Clock->SaveSectionJson(), Before);

    FVlClockSaveState Fast;
    Fast.TimeScale = 600.0f;
    Fast.LaunchJD = Clock->GetLaunchJD();
    // A fast but usable pace must still load, so the limit has to lie somewhere from 600 up to
    // below 1e30.
    EXPECT_TRUE(Clock->LoadSectionJson(VlRecord::ToJsonString(Fast)));
    EXPECT_EQ(Clock->GetTimeScale(), 600.0f);
}

TEST(VlMissionClockLookup, MissingGameInstanceOrClockGivesNull)
{
    EXPECT_EQ(GetMissionClock(nullptr), nullptr);
    TUniqueObjectPtr<UGameInstance> Empty = NewObject<UGameInstance>(nullptr);
    // An instance started without the clock among its systems is a valid state, so callers of the
    // lookup have to expect null.
    Empty->Init({});
    EXPECT_EQ(GetMissionClock(Empty.get()), nullptr);
}
} // namespace
