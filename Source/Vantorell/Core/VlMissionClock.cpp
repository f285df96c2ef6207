/*
 * Keeps mission time as seconds since launch and derives sols, local hours, sky positions and
 * light delay from it. Time moves through AdvanceTo, whether a frame's Tick or a caller asks, and
 * is cut into pieces at scheduled entries and sol starts so that listeners meet each at its own
 * moment. SetLaunchJD must come before calendar questions, because it builds the timeline and
 * fixes where Sol 1 starts. Saving and the sol-start snapshot share one state record, and both
 * restore through ApplySaveState, which sets the time without playing the advance events.
 */
#include "Vantorell/Core/VlMissionClock.h"

#include "Platform/Core/MathUtil.h"
#include "Platform/Core/StringUtil.h"
#include "Vantorell/Core/VlClockSaveState.h"
#include "Vantorell/Core/VlLog.h"
#include "Vantorell/Core/VlMarsTime.h"
#include "Vantorell/Core/VlSaveLimits.h"
#include "Vantorell/Sim/VlOrbit.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// The double nearest 1/86400: the calendar's seconds-to-days factor.
constexpr double DaysPerSecond = 1.1574074074074073e-05;
// Entries this close past the current second count as due.
constexpr double DueToleranceSeconds = 1e-9;
constexpr double SunSearchStepSeconds = 60.0;
// Twenty halvings of a 60 s step leave 60 / 1048576 s, about 0.06 ms.
constexpr int32_t SunSearchBisections = 20;
// Saved paces above this are refused: one frame would then advance through millions of sols, a
// piece per sol, and never end. The game itself runs at 1; a million is about eleven sols a second.
constexpr double MaxLoadedTimeScale = 1.0e6;
// Saved launch dates outside 1800-2200 are refused: the orbital elements behind the calendar and
// the sky hold from 1800, and no mission of the game leaves after the 2040s.
constexpr double MinLoadedLaunchJD = 2378496.5;
constexpr double MaxLoadedLaunchJD = 2524593.5;

const FName& ClockSaveId()
{
    static const FName Id(VlSaveSection::ClockId);
    return Id;
}

// Only these entries go into a save: a name can be written down and raised again, a callback
// cannot.
bool IsNamedEvent(const FVlScheduledEntry& Entry)
{
    return !Entry.EventId.IsNone() && !Entry.Callback;
}

// Reads a section and checks its numbers: a NaN time or pace would stop the clock for good.
bool ReadClockSection(const std::string& Json, FVlClockSaveState& Out)
{
    if (!VlRecord::FromJsonString(Json, Out) || !VlSaveLimits::IsMissionTime(Out.MissionSeconds) ||
        !VlSaveLimits::IsWithin(Out.TimeScale, 0.0, MaxLoadedTimeScale) ||
        !VlSaveLimits::IsWithin(Out.LaunchJD, MinLoadedLaunchJD, MaxLoadedLaunchJD))
    {
        return false;
    }
    // One bad event time refuses the whole section, so a load never restores part of a schedule.
    return std::all_of(Out.NamedEventTimes.begin(), Out.NamedEventTimes.end(), VlSaveLimits::IsMissionTime);
}
} // namespace

void UVlMissionClock::Initialize(FSubsystemCollectionBase& Collection)
{
    // The launch date goes first, so the timeline and the start of Sol 1 exist before the first
    // tick.
    SetLaunchJD(VlOrbit::LaunchJulianDate(), true);
    TickerHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateUObject(this, &UVlMissionClock::Tick), 0.0f);
}

void UVlMissionClock::Deinitialize()
{
    FTSTicker::GetCoreTicker().RemoveTicker(TickerHandle);
    TickerHandle.Reset();
    // Entries still waiting are dropped without being fired.
    Schedule.clear();
}

// Returns the seconds really moved, which are fewer than asked when a listener interrupts. With an
// entry at 90 s and no sol start near, an advance from 0 to 200 runs as 0 to 90, fires the entry,
// then runs 90 to 200. In each piece the order is OnAdvance, a sol change, the minute, then due
// entries; OnTimeAdvanced follows once at the end.
double UVlMissionClock::AdvanceTo(double TargetSeconds, const FText& Reason)
{
    if (bAdvancing)
    {
        UE_LOG(LogVantorell, Warning,
               "Reloj: avance anidado ignorado (un oyente intento mover el reloj durante otro avance).");
        return 0.0;
    }
    const double Start = MissionSeconds;
    // A target or a start that is not finite would cut sol pieces for ever.
    if (!std::isfinite(TargetSeconds) || !std::isfinite(Start) || !(TargetSeconds > Start))
    {
        return 0.0;
    }

    // Drops a request left from before this advance. It is cleared ahead of the first firing, so
    // an entry due right at the start can still stop the advance before time moves.
    bInterruptRequested = false;
    bAdvancing = true;
    int32_t TrackedSol = GetSol();
    // Entries at or before the start never cut a piece below, so they are fired here.
    FireDueEvents();

    while (MissionSeconds < TargetSeconds && !bInterruptRequested)
    {
        const double PieceStart = MissionSeconds;
        double PieceEnd = TargetSeconds;
        // The schedule is searched anew for every piece, so entries added by listeners count at
        // once. An entry exactly at the target needs no cut: it fires when the last piece ends.
        for (const FVlScheduledEntry& Entry : Schedule)
        {
            if (Entry.AtSeconds > PieceStart && Entry.AtSeconds < PieceEnd)
            {
                PieceEnd = Entry.AtSeconds;
            }
        }
        // The next sol start after the piece's start, whatever a listener did to the time.
        const double SolCut = GetSolStartSeconds(SolAtSeconds(PieceStart) + 1);
        if (SolCut > PieceStart && SolCut < PieceEnd)
        {
            PieceEnd = SolCut;
        }
        // Set before the broadcasts, so listeners that read the clock see the end of the piece.
        MissionSeconds = PieceEnd;

        OnAdvance.Broadcast(PieceStart, PieceEnd);

        const int32_t NewSol = SolAtSeconds(MissionSeconds);
        if (NewSol != TrackedSol)
        {
            const int32_t OldSol = TrackedSol;
            TrackedSol = NewSol;
            OnSolChanged.Broadcast(OldSol, NewSol);
        }
        // Raised at most once per piece, however many minutes it spans: a piece from 50 s to 250 s
        // passes four minute marks but reports only the hour at its end. These are mission minutes
        // of 60 s, not sixtieths of a Mars hour.
        if (std::floor(PieceStart / 60.0) != std::floor(PieceEnd / 60.0) && OnMinute.IsBound())
        {
            OnMinute.Broadcast(TrackedSol, LocalHourAtSeconds(MissionSeconds));
        }
        FireDueEvents();
    }

    bInterruptRequested = false;
    // Cleared before the last broadcast, so a listener of OnTimeAdvanced may start an advance of
    // its own.
    bAdvancing = false;
    OnTimeAdvanced.Broadcast(Start, MissionSeconds, Reason);
    return MissionSeconds - Start;
}

double UVlMissionClock::AdvanceBy(double Seconds, const FText& Reason)
{
    // Negative seconds become 0, and AdvanceTo then returns 0 without any broadcast.
    return AdvanceTo(MissionSeconds + FMath::Max(0.0, Seconds), Reason);
}

bool UVlMissionClock::Tick(float DeltaSeconds)
{
    // The negated comparisons also catch NaN. Returning true keeps the ticker registered, so the
    // clock goes on by itself once the pause ends or the pace is above 0.
    if (bPaused || !(TimeScale > 0.0f) || !(DeltaSeconds > 0.0f) || bAdvancing)
    {
        return true;
    }
    const double Step = static_cast<double>(TimeScale) * static_cast<double>(DeltaSeconds);
    AdvanceTo(MissionSeconds + FMath::Max(0.0, Step), FText::GetEmpty());
    return true;
}

void UVlMissionClock::SetTimeScale(float Scale)
{
    // Negative and NaN paces become 0, which halts Tick but not direct calls to AdvanceTo.
    TimeScale = Scale > 0.0f ? Scale : 0.0f;
}

// A pause holds back only Tick; AdvanceTo and AdvanceBy still move the time. Listeners hear of
// real changes only.
void UVlMissionClock::SetPaused(bool bInPaused)
{
    if (bInPaused == bPaused)
    {
        return;
    }
    bPaused = bInPaused;
    OnPauseChanged.Broadcast(bPaused);
}

// The time is not checked: an entry in the past stays in the schedule until the next firing step,
// then fires there.
int32_t UVlMissionClock::ScheduleAt(double AtSeconds, FName EventId)
{
    const int32_t Handle = NextHandle++;
    Schedule.push_back(FVlScheduledEntry{Handle, AtSeconds, EventId, nullptr});
    return Handle;
}

int32_t UVlMissionClock::ScheduleIn(double InSeconds, FName EventId)
{
    return ScheduleAt(MissionSeconds + InSeconds, EventId);
}

// The entry has no name, so it is never saved, and loading a save leaves it waiting at its old
// mission time.
int32_t UVlMissionClock::ScheduleCallbackAt(double AtSeconds, TUniqueFunction<void()> Callback)
{
    const int32_t Handle = NextHandle++;
    Schedule.push_back(FVlScheduledEntry{Handle, AtSeconds, FName(), std::move(Callback)});
    return Handle;
}

// False when no entry waits under the handle, which includes one that has fired or has been taken
// out for firing.
bool UVlMissionClock::CancelScheduled(int32_t Handle)
{
    return std::erase_if(Schedule, [Handle](const FVlScheduledEntry& Entry) { return Entry.Handle == Handle; }) > 0;
}

void UVlMissionClock::FireDueEvents()
{
    const double DueBy = MissionSeconds + DueToleranceSeconds;
    if (std::none_of(Schedule.begin(), Schedule.end(),
                     [DueBy](const FVlScheduledEntry& Entry) { return Entry.AtSeconds <= DueBy; }))
    {
        return;
    }
    // Taken out first, so entries scheduled by a callback wait for the next firing step.
    std::vector<FVlScheduledEntry> Due;
    // Moves the due entries to the back, where they can be cut off in one piece. A NaN time
    // compares as not due and stays in the schedule.
    auto FirstDue = std::stable_partition(Schedule.begin(), Schedule.end(),
                                          [DueBy](const FVlScheduledEntry& Entry) { return !(Entry.AtSeconds <= DueBy); });
    Due.assign(std::make_move_iterator(FirstDue), std::make_move_iterator(Schedule.end()));
    Schedule.erase(FirstDue, Schedule.end());
    // Entries with the same time fire in the order they were scheduled, as handles only grow.
    // Saves keep the handles, so a load keeps that order too.
    std::sort(Due.begin(), Due.end(), [](const FVlScheduledEntry& A, const FVlScheduledEntry& B) {
        return A.AtSeconds != B.AtSeconds ? A.AtSeconds < B.AtSeconds : A.Handle < B.Handle;
    });
    // Walks the separate list, so callbacks may add to or cancel from the schedule without
    // upsetting the loop.
    for (FVlScheduledEntry& Entry : Due)
    {
        if (Entry.Callback)
        {
            Entry.Callback();
        }
        if (!Entry.EventId.IsNone())
        {
            OnScheduledEvent.Broadcast(Entry.EventId, Entry.Handle);
        }
    }
}

// In mission seconds. Sol 1 starts at SolOneJD and the others lie whole sols from it, so Sol 0
// starts one sol earlier and values before launch are negative.
double UVlMissionClock::GetSolStartSeconds(int32_t Sol) const
{
    return ((static_cast<double>(Sol) - 1.0) * DaysPerSol + SolOneJD - LaunchJD) * 86400.0;
}

// Sols are counted from the same starts that cut the pieces, so the piece that ends at a sol start
// already belongs to the new sol. The Mars Sol Date runs at 1.0274912517 days per sol, a hair
// slower than the 1.02749125 of the starts; counting by it would turn the sol some 0.15 ms per sol
// after the cut, one piece late (a whole sol late inside a long advance).
int32_t UVlMissionClock::SolAtSeconds(double Seconds) const
{
    // A time 1.5 sols after the start of Sol 1 gives floor(1.5) + 1 = 2; half a sol before it
    // gives floor(-0.5) + 1 = 0.
    const double Estimate = std::floor((Seconds - GetSolStartSeconds(1)) / SecondsPerSol) + 1.0;
    int32_t Sol = FMath::SaturateToInt(Estimate);
    // The estimate can miss by one right at a start; the starts themselves decide.
    if (Sol > INT32_MIN && GetSolStartSeconds(Sol) > Seconds)
    {
        --Sol;
    }
    else if (Sol < INT32_MAX && GetSolStartSeconds(Sol + 1) <= Seconds)
    {
        ++Sol;
    }
    return Sol;
}

double UVlMissionClock::LocalHourAtSeconds(double Seconds) const
{
    return VlMarsTime::LocalMeanSolarHour(JulianDateAtSeconds(Seconds), SiteEastLongitudeDeg);
}

double UVlMissionClock::JulianDateAtSeconds(double Seconds) const
{
    return Seconds * DaysPerSecond + LaunchJD;
}

// Sol numbers win from Sol 1 on. Before that, whole days decide: day 100.4 reads as L + 100, and
// day 212.7 as Órbita + 2, from floor(212.7 - 210).
FText UVlMissionClock::GetPhaseLabel() const
{
    const int32_t Sol = GetSol();
    if (Sol >= 1)
    {
        return FText::Format(NSLOCTEXT("VlClock", "SolLabel", "Sol {0}"), Sol);
    }
    const double Days = GetDayFromLaunch();
    const double OrbitDays = std::floor(Days - 210.0);
    if (OrbitDays < 0.0)
    {
        return FText::Format(NSLOCTEXT("VlClock", "LaunchLabel", "L + {0}"), FMath::SaturateToInt(std::floor(Days)));
    }
    return FText::Format(NSLOCTEXT("VlClock", "OrbitLabel", "Órbita + {0}"), FMath::SaturateToInt(OrbitDays));
}

FText UVlMissionClock::GetClockText() const
{
    const double Hour = GetLocalHour();
    const int32_t WholeHour = FMath::SaturateToInt(std::floor(Hour));
    // Cut, not rounded: hour 13.99 gives minute 59, never 60. The minute is a sixtieth of a Mars
    // hour, so it lasts longer than 60 s.
    const int32_t Minute = FMath::Clamp(FMath::SaturateToInt(std::floor((Hour - WholeHour) * 60.0)), 0, 59);
    return FText::Format(NSLOCTEXT("VlClock", "ClockText", "{0} · {1}:{2}"), GetPhaseLabel(),
                         FText::AsCultureInvariant(VlString::Printf("%02d", WholeHour)),
                         FText::AsCultureInvariant(VlString::Printf("%02d", Minute)));
}

double UVlMissionClock::FindNextLocalHour(double TargetHour, double FromSeconds) const
{
    // From hour 20 to a target of 6, 6 - 20 + 48 = 34 leaves 10 hours ahead, which the return
    // turns into 36989.685 s.
    double HoursAhead = FMath::FMod(TargetHour - LocalHourAtSeconds(FromSeconds) + 48.0, 24.0);
    // +48 keeps the remainder positive only for targets from -24 on.
    if (HoursAhead < 0.0)
    {
        HoursAhead += 24.0;
    }
    // A clock already at the hour gets the next sol's, so an advance to the result always moves
    // time.
    if (HoursAhead < 1e-6)
    {
        HoursAhead = 24.0;
    }
    return FromSeconds + HoursAhead * VlMarsTime::SecondsPerMarsHour();
}

double UVlMissionClock::SunElevationAtSeconds(double Seconds) const
{
    return VlOrbit::SunSkyPosition(JulianDateAtSeconds(Seconds), SiteLatitudeDeg, SiteEastLongitudeDeg).ElevationDeg;
}

// Finds the first upward crossing, by minute steps and then by halving the minute that holds it. A
// sun already above the elevation must sink below it first. Returns -1 when no step within
// MaxSeconds shows a rise, so callers must test for that before using the result as a time.
double UVlMissionClock::FindSunRisingThrough(double ElevationDeg, double FromSeconds, double MaxSeconds) const
{
    double Previous = SunElevationAtSeconds(FromSeconds);
    for (double T = FromSeconds + SunSearchStepSeconds; T <= FromSeconds + MaxSeconds; T += SunSearchStepSeconds)
    {
        const double Current = SunElevationAtSeconds(T);
        if (Previous < ElevationDeg && ElevationDeg <= Current)
        {
            double Low = T - SunSearchStepSeconds;
            double High = T;
            for (int32_t Step = 0; Step < SunSearchBisections; ++Step)
            {
                const double Mid = 0.5 * (Low + High);
                // Low stays below the elevation and High at or above it, so the returned High is a
                // time when the sun has reached it.
                if (SunElevationAtSeconds(Mid) < ElevationDeg)
                {
                    Low = Mid;
                }
                else
                {
                    High = Mid;
                }
            }
            return High;
        }
        Previous = Current;
    }
    return -1.0;
}

FVlSkyPosition UVlMissionClock::GetSunPosition() const
{
    return VlOrbit::SunSkyPosition(GetJulianDate(), SiteLatitudeDeg, SiteEastLongitudeDeg);
}

FVlSkyPosition UVlMissionClock::GetEarthPosition() const
{
    return VlOrbit::EarthSkyPosition(GetJulianDate(), SiteLatitudeDeg, SiteEastLongitudeDeg);
}

double UVlMissionClock::GetEarthMarsDistanceKm() const
{
    // Without a timeline, before SetLaunchJD has run, this and the light delay and return window
    // below give 0, and the blackout reads as false.
    return Timeline ? Timeline->EarthMarsDistanceKm(GetDayFromLaunch()) : 0.0;
}

double UVlMissionClock::GetOneWayLightDelaySeconds() const
{
    return Timeline ? Timeline->OneWayLightDelaySeconds(GetDayFromLaunch()) : 0.0;
}

double UVlMissionClock::GetReturnWindowSeconds() const
{
    return Timeline ? Timeline->ReturnWindowDay() * 86400.0 : 0.0;
}

bool UVlMissionClock::IsConjunctionBlackout() const
{
    return Timeline && Timeline->IsConjunctionBlackout(GetDayFromLaunch());
}

// Replaces the timeline and moves the start of Sol 1 to the first local midnight at least
// SolOneEarliestDay days after launch. Mission seconds stay as they are, so the same time may then
// fall in another sol.
void UVlMissionClock::SetLaunchJD(double InLaunchJD, bool bInEphemerides)
{
    LaunchJD = InLaunchJD;
    bEphemerides = bInEphemerides;
    Timeline = std::make_unique<FVlMissionTimeline>();
    Timeline->Init(LaunchJD, bEphemerides);
    SolOneJD = VlMarsTime::NextLocalMidnightJD(LaunchJD + SolOneEarliestDay, SiteEastLongitudeDeg);
}

FName UVlMissionClock::GetSaveId() const
{
    return ClockSaveId();
}

FVlClockSaveState UVlMissionClock::MakeSaveState() const
{
    FVlClockSaveState State;
    State.MissionSeconds = MissionSeconds;
    State.TimeScale = TimeScale;
    State.bPaused = bPaused;
    State.LaunchJD = LaunchJD;
    State.bEphemerides = bEphemerides;
    State.NextHandle = NextHandle;
    // The three lists run in parallel: the same index gives one event's time, name and handle.
    for (const FVlScheduledEntry& Entry : Schedule)
    {
        if (IsNamedEvent(Entry))
        {
            State.NamedEventTimes.push_back(Entry.AtSeconds);
            State.NamedEventIds.push_back(Entry.EventId);
            State.NamedEventHandles.push_back(Entry.Handle);
        }
    }
    return State;
}

std::string UVlMissionClock::SaveSectionJson() const
{
    return VlRecord::ToJsonString(MakeSaveState());
}

std::any UVlMissionClock::CaptureSolStart()
{
    // The snapshot is the record itself, not JSON, so restoring it needs no parsing.
    return MakeSaveState();
}

bool UVlMissionClock::RestoreSolStart(const std::any& SolStart)
{
    return VlSaveable::RestoreRecord(SolStart, *this, &UVlMissionClock::ApplySaveState);
}

bool UVlMissionClock::CanLoadSectionJson(const std::string& Json) const
{
    FVlClockSaveState Saved;
    // Runs the same checks as LoadSectionJson but only on a local copy, leaving the clock
    // untouched.
    return ReadClockSection(Json, Saved);
}

bool UVlMissionClock::LoadSectionJson(const std::string& Json)
{
    FVlClockSaveState Saved;
    if (!ReadClockSection(Json, Saved))
    {
        return false;
    }
    // Reached only with a fully checked record, so a refused section changes nothing.
    ApplySaveState(std::move(Saved));
    return true;
}

void UVlMissionClock::ApplySaveState(FVlClockSaveState&& Saved)
{
    // Done only on a difference, since it rebuilds the whole timeline.
    if (Saved.LaunchJD != LaunchJD || Saved.bEphemerides != bEphemerides)
    {
        SetLaunchJD(Saved.LaunchJD, Saved.bEphemerides);
    }
    MissionSeconds = Saved.MissionSeconds;
    TimeScale = Saved.TimeScale;
    // Never goes back, because callbacks that outlive the load still hold handles given out since
    // the save.
    NextHandle = std::max(NextHandle, Saved.NextHandle);

    // Replaces the named events only; callbacks are not in the save and would be lost for good.
    std::erase_if(Schedule, IsNamedEvent);
    // The shortest list sets the count, so lists of uneven length are never read past their end.
    const size_t Count =
        std::min({Saved.NamedEventTimes.size(), Saved.NamedEventIds.size(), Saved.NamedEventHandles.size()});
    for (size_t Index = 0; Index < Count; ++Index)
    {
        const int32_t Handle = Saved.NamedEventHandles[Index];
        Schedule.push_back(FVlScheduledEntry{Handle, Saved.NamedEventTimes[Index], Saved.NamedEventIds[Index], nullptr});
        // Keeps new handles unique even if the saved next handle lagged behind its own events.
        if (Handle < INT32_MAX)
        {
            NextHandle = std::max(NextHandle, Handle + 1);
        }
    }

    // Raised last, so a listener sees the whole restored state.
    if (Saved.bPaused != bPaused)
    {
        bPaused = Saved.bPaused;
        OnPauseChanged.Broadcast(bPaused);
    }
}

UVlMissionClock* GetMissionClock(const UGameInstance* GameInstance)
{
    return UGameInstance::GetSubsystem<UVlMissionClock>(GameInstance);
}
