#pragma once

// The only source of mission time: seconds since launch, the sol calendar and Mars local time at the
// base site, scheduled events, and the sky and Earth-link figures of the current moment.
//
// Every advance is cut into pieces that end at the target, at the next scheduled event or at the next
// sol start. For each piece the clock calls its OnAdvance listeners (newest first) with the piece's
// start and end, then raises OnSolChanged when the piece ended in a new sol and OnMinute when it
// crossed a minute, then fires the scheduled entries that are due; after the last piece it raises
// OnTimeAdvanced. So no listener ever integrates across an event or a sol start. A listener stops the
// advance after the current piece by setting bInterruptRequested; an advance asked for while one runs
// is refused with a warning.
//
// The clock depends on no other service; the services that need it declare it. Game thread only.

#include "Platform/Core/Delegates.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Name.h"
#include "Platform/Core/Text.h"
#include "Platform/Core/Ticker.h"
#include "Vantorell/Core/VlClockSaveState.h"
#include "Vantorell/Core/VlSaveable.h"
#include "Vantorell/Sim/VlMissionTimeline.h"
#include "Vantorell/Sim/VlSky.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVlOnClockMinute, int32_t, Sol, double, LocalHour);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVlOnSolChanged, int32_t, OldSol, int32_t, NewSol);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FVlOnTimeAdvanced, double, FromSeconds, double, ToSeconds,
                                               const FText&, Reason);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVlOnScheduledEvent, FName, EventId, int32_t, Handle);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVlOnPauseChanged, bool, bPaused);
// One piece of an advance: [FromSeconds, ToSeconds].
DECLARE_MULTICAST_DELEGATE_TwoParams(FVlOnClockAdvance, double, double);

// One pending entry of the schedule: a named event (EventId, no callback) or a native callback.
struct FVlScheduledEntry
{
    int32_t Handle = 0; // unique, increasing
    double AtSeconds = 0.0;
    FName EventId;
    TUniqueFunction<void()> Callback;
};

class UVlMissionClock : public UGameInstanceSubsystem, public IVlSaveable
{
    VL_OBJECT_BODY(UVlMissionClock, UGameInstanceSubsystem)
public:
    // Base site of every sky and local-time figure.
    static constexpr double SiteLatitudeDeg = 54.1473;
    static constexpr double SiteEastLongitudeDeg = 212.1051;
    // Sol starts are this far apart (1.02749125 days).
    static constexpr double SecondsPerSol = 88775.244;
    static constexpr double DaysPerSol = 1.02749125;
    // Sol 1 begins at the first local midnight at least this many days after launch.
    static constexpr double SolOneEarliestDay = 285.0;

    FVlOnClockMinute OnMinute;
    FVlOnSolChanged OnSolChanged;
    FVlOnTimeAdvanced OnTimeAdvanced;
    FVlOnScheduledEvent OnScheduledEvent;
    FVlOnPauseChanged OnPauseChanged;

    // The advance listeners. Services add an object-bound handler at start-up and remove it at
    // shutdown; a handler whose object is gone is skipped and dropped.
    FVlOnClockAdvance OnAdvance;

    // Set by an advance listener to stop the running advance after the current piece. Cleared at the
    // start and the end of every advance.
    bool bInterruptRequested = false;

    // Service start: the default launch date with the ephemeris, then the per-frame step.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    // Stops the per-frame step and drops the schedule (its callbacks are destroyed).
    void Deinitialize() override;

    // Advances the clock: listeners, sol and minute events and due entries run before this returns.
    // Returns the seconds actually advanced: 0 when the target is not ahead or not finite, or when an
    // advance is already running (refused with a warning); less than asked when a listener stopped it.
    double AdvanceTo(double TargetSeconds, const FText& Reason);
    // AdvanceTo(now + Seconds); a negative, NaN or infinite count advances nothing.
    double AdvanceBy(double Seconds, const FText& Reason);

    // The per-frame step: advances by TimeScale × DeltaSeconds unless paused, stopped, the frame is not
    // positive or an advance is running. Always asks to keep ticking.
    bool Tick(float DeltaSeconds);

    // Sets the time directly: raises nothing and fires nothing, also during an advance.
    void SetMissionSeconds(double Seconds) { MissionSeconds = Seconds; }
    double GetMissionSeconds() const { return MissionSeconds; }

    // Never negative; NaN gives 0.
    void SetTimeScale(float Scale);
    float GetTimeScale() const { return TimeScale; }

    // Raises OnPauseChanged when the flag changes.
    void SetPaused(bool bInPaused);
    bool IsPaused() const { return bPaused; }
    bool IsAdvancing() const { return bAdvancing; }

    // Schedules a named event; any time is accepted (a past one fires at the next firing step).
    int32_t ScheduleAt(double AtSeconds, FName EventId);
    int32_t ScheduleIn(double InSeconds, FName EventId);
    // Schedules a native callback; it is never saved.
    int32_t ScheduleCallbackAt(double AtSeconds, TUniqueFunction<void()> Callback);
    // Removes the entry with that handle; false when none is pending.
    bool CancelScheduled(int32_t Handle);
    int32_t NumScheduled() const { return static_cast<int32_t>(Schedule.size()); }

    // Sol number now: 1 during the first sol, zero or negative before it.
    int32_t GetSol() const { return SolAtSeconds(MissionSeconds); }
    // Mission second at which a sol begins (a local midnight at the base).
    double GetSolStartSeconds(int32_t Sol) const;
    // Fractional days since launch.
    double GetDayFromLaunch() const { return MissionSeconds / 86400.0; }
    double GetJulianDate() const { return JulianDateAtSeconds(MissionSeconds); }
    // Local mean solar hour at the base, 0 <= h < 24.
    double GetLocalHour() const { return LocalHourAtSeconds(MissionSeconds); }
    // "L + {0}" during the cruise, "Órbita + {0}" from day 210, "Sol {0}" from sol 1.
    FText GetPhaseLabel() const;
    // "{0} · {1}:{2}": the phase label and the local time as hh:mm.
    FText GetClockText() const;

    // The first mission second after FromSeconds at that local hour; the same hour as now gives one
    // sol later.
    double FindNextLocalHour(double TargetHour, double FromSeconds) const;
    // First second within MaxSeconds of FromSeconds at which the Sun rises through the elevation
    // (minute steps, then bisection); -1 when it does not. Costs one Sun position per minute searched.
    double FindSunRisingThrough(double ElevationDeg, double FromSeconds, double MaxSeconds) const;

    FVlSkyPosition GetSunPosition() const;
    FVlSkyPosition GetEarthPosition() const;
    double GetEarthMarsDistanceKm() const;
    double GetOneWayLightDelaySeconds() const;
    // Mission second at which the return window opens.
    double GetReturnWindowSeconds() const;
    // Whether today lies within the solar-conjunction blackout.
    bool IsConjunctionBlackout() const;

    // Sets the launch date and the ephemeris flag, rebuilds the timeline (a conjunction search in
    // ephemeris mode) and moves the start of sol 1.
    void SetLaunchJD(double InLaunchJD, bool bInEphemerides);
    double GetLaunchJD() const { return LaunchJD; }
    bool UsesEphemerides() const { return bEphemerides; }

    // The calendar at any second.
    int32_t SolAtSeconds(double Seconds) const;
    double LocalHourAtSeconds(double Seconds) const;
    double JulianDateAtSeconds(double Seconds) const;

    // IVlSaveable: section "reloj", restored first.
    FName GetSaveId() const override;
    int32_t GetRestoreOrder() const override { return VlSaveSection::ClockOrder; }
    std::string SaveSectionJson() const override;
    bool CanLoadSectionJson(const std::string& Json) const override;
    // Restores time, pace, calendar and named events; keeps the native callbacks. Raises only
    // OnPauseChanged (when the flag changes). False, with nothing changed, for text that does not
    // convert, or whose mission time or event times are not finite or lie millions of years from
    // launch, whose time scale is not finite, negative or above a million (a damaged save that would
    // stall the clock or the next frame), or whose launch date lies outside 1800-2200.
    bool LoadSectionJson(const std::string& Json) override;
    std::any CaptureSolStart() override;
    bool RestoreSolStart(const std::any& SolStart) override;

private:
    FVlClockSaveState MakeSaveState() const;
    // Takes a checked state: raises OnPauseChanged when the flag changes.
    void ApplySaveState(FVlClockSaveState&& Saved);
    void FireDueEvents();
    double SunElevationAtSeconds(double Seconds) const;

    double MissionSeconds = 0.0;
    float TimeScale = 1.0f;
    bool bPaused = true;
    bool bAdvancing = false;
    double LaunchJD = 0.0;
    bool bEphemerides = false;
    double SolOneJD = 0.0;
    int32_t NextHandle = 1;
    std::vector<FVlScheduledEntry> Schedule; // in no particular order
    std::unique_ptr<FVlMissionTimeline> Timeline;
    FTSTicker::FDelegateHandle TickerHandle;
};

// The game instance's mission clock, or null when there is none (or no game instance).
UVlMissionClock* GetMissionClock(const UGameInstance* GameInstance);
