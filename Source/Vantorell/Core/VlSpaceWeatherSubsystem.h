#pragma once

// Replays real space weather during the mission. Holds the DONKI events of one date window and the
// dose series measured on Mars, maps the window's real time onto mission time, and computes the
// conditions at any mission time: flares in progress, proton events, coronal mass ejections on
// their way to Mars, the dose factors on the surface and in orbit, and the noise on the link to
// the Earth. As the clock advances it announces each event it passes once, warns the crew of the
// dangerous ones and reports changed conditions.
//
// Needs the mission clock and the settings service (works without either: mission time 0, the
// historic window, network updates allowed). The resource service reads its dose factors, the
// communications service its link noise, the chapters place the replay with ProjectOntoMission.
// Events are for scripts; the game's readers pull GetConditions. Game thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Core/DateTime.h"
#include "Platform/Core/Delegates.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Name.h"
#include "Platform/Core/Object.h"
#include "Platform/Core/Text.h"
#include "Vantorell/Core/VlSaveable.h"
#include "Vantorell/Core/VlSpaceWeatherConditions.h"
#include "Vantorell/Core/VlSpaceWeatherDose.h"
#include "Vantorell/Core/VlSpaceWeatherSaveState.h"
#include "Vantorell/Core/VlSpaceWeatherTuning.h"
#include "Vantorell/Core/VlTypes.h"
#include "Vantorell/Data/VlDoseSample.h"
#include "Vantorell/Data/VlSpaceWeatherEvent.h"

class FVlRealDataSource;
class UVlMissionClock;
class UVlSettingsSubsystem;
struct FVlDonkiWindow;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVlOnSpaceWeatherEvent, const FVlSpaceWeatherEvent&, Event);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVlOnSpaceWeatherConditions, const FVlSpaceWeatherConditions&, Conditions);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVlOnSpaceWeatherWarning, const FText&, Warning, bool, bSevere);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVlOnRealDataLoaded, bool, bFromNetwork);

class UVlSpaceWeatherSubsystem : public UGameInstanceSubsystem, public IVlSaveable
{
    VL_OBJECT_BODY(UVlSpaceWeatherSubsystem, UGameInstanceSubsystem)
public:
    // Compressions are kept within these bounds so that no replayed span, over any mission
    // length the game reaches, overflows the date-time's ticks.
    static constexpr double MinCompressionFactor = 1e-6;
    static constexpr double MaxCompressionFactor = 1e6;

    // An event the clock reached (announced once).
    FVlOnSpaceWeatherEvent OnEventReached;
    // The conditions changed noticeably.
    FVlOnSpaceWeatherConditions OnConditionsChanged;
    // A warning for the crew.
    FVlOnSpaceWeatherWarning OnWarning;
    // Events were (re)loaded; true when after a network update that saved answers.
    FVlOnRealDataLoaded OnRealDataLoaded;

    // Takes the mode from the settings, loads the stored data, projects it from mission time 0 and
    // listens to the clock.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // The conditions at a mission time; changes nothing. Walks all events.
    FVlSpaceWeatherConditions ComputeConditions(double MissionSeconds) const;
    // The conditions at the last update.
    FVlSpaceWeatherConditions GetConditions() const { return Conditions; }
    double GetLinkNoiseDb() const { return Conditions.LinkNoise_dB; }
    // 1 on Earth, the orbit factor in transit, the surface factor everywhere else (the habitat's
    // and the refuge's shielding is the resource service's).
    double GetDoseFactor(EVlDoseLocation Location) const;
    // The same choice, computed at a mission time.
    double GetDoseFactorAt(EVlDoseLocation Location, double MissionSeconds) const;

    const std::vector<FVlSpaceWeatherEvent>& GetEvents() const { return Events; }
    std::vector<FVlSpaceWeatherEvent> GetEventsOfKind(EVlSpaceWeatherKind Kind) const;
    int32_t CountEvents(EVlSpaceWeatherKind Kind) const;
    bool HasData() const { return !Events.empty(); }

    // Smoothed surface dose series; empty outside the historic window.
    const std::vector<FVlDoseSample>& GetSurfaceSeries() const { return SurfaceSeries; }
    // Measured surface rate at a real time; -1 when not measured there.
    double GetMeasuredSurfaceRate_uGyPerHour(FDateTime Utc) const;
    double GetSurfaceBaseline_uGyPerHour() const { return Baselines.SurfaceBaseline_uGyPerHour; }
    double GetOrbitBaseline_uGyPerHour() const { return OrbitBaseline_uGyPerHour; }
    double GetMeasuredPeakFactor() const { return Baselines.MeasuredPeakFactor; }
    double GetMeasuredMinFactor() const { return Baselines.MeasuredMinFactor; }
    const FVlDoseBaselines& GetBaselines() const { return Baselines; }

    // The loaded window: midnight of its first day and midnight after its last day.
    FDateTime GetWindowStartUtc() const { return WindowStartUtc; }
    FDateTime GetWindowEndUtc() const { return WindowEndUtc; }
    // Which window and which source were loaded.
    FText GetDataSourceText() const { return DataSourceText; }

    EVlSpaceWeatherMode GetMode() const { return State.Mode; }
    // A different mode is stored, forgets the announced events and reloads (keeping the
    // projection); the same mode does nothing.
    void SetMode(EVlSpaceWeatherMode Mode);

    // Reloads the events and series of the mode's window from the stored files; true when events
    // were loaded. Reads files: start-up, mode changes and network updates only.
    bool LoadLocalData();

    // Places the window on the mission timeline: its first midnight replays at the anchor, and
    // Compression real seconds pass per mission second (not finite or not positive gives 1). Forgets
    // the announced events and updates at once, so every event already reached is announced again
    // with its warnings.
    void ProjectOntoMission(double AnchorMissionSeconds, double Compression);
    double UtcToMissionSeconds(FDateTime Utc) const;
    FDateTime MissionSecondsToUtc(double MissionSeconds) const;
    const FVlSpaceWeatherSaveState& GetState() const { return State; }

    FVlSpaceWeatherTuning GetTuning() const { return Tuning; }
    void SetTuning(const FVlSpaceWeatherTuning& InTuning) { Tuning = InTuning; }

    // Downloads the last days' answers, unless the settings forbid network updates; the answers
    // are cached, and in the recent mode the newest window is loaded when they are in.
    void RequestNetworkUpdate();

    // The clock's listener: updates the conditions at the end of the piece and announces what the
    // piece reached. Never stops the advance.
    void HandleClockAdvance(double FromSeconds, double ToSeconds);

    // The storm model and the factors of the dose response at a replayed moment.
    double StormDoseFactor(FDateTime ReplayUtc, bool& bOutProtonEvent) const;
    double SurfaceDoseFactorAt(FDateTime ReplayUtc, bool& bOutMeasured) const;
    double OrbitDoseFactor(FDateTime ReplayUtc, double SurfaceFactor) const;

    // IVlSaveable: section "clima_espacial", restored after the clock and before the resources.
    FName GetSaveId() const override;
    int32_t GetRestoreOrder() const override;
    std::string SaveSectionJson() const override;
    bool CanLoadSectionJson(const std::string& Json) const override;
    // Restores the projection, the mode and the announced events, reloading when the mode changed,
    // and recomputes the conditions at the clock's time without announcing or broadcasting. False,
    // with nothing changed, when the text does not convert, the anchor is not a mission time
    // (finite, within some three million years of launch) or the compression is not finite or lies
    // outside [MinCompressionFactor, MaxCompressionFactor].
    bool LoadSectionJson(const std::string& Json) override;
    std::any CaptureSolStart() override;
    bool RestoreSolStart(const std::any& SolStart) override;

    // Not finite or not positive gives 1; otherwise clamped to the bounds above.
    static double SanitizeCompression(double Compression);

private:
    // Takes a checked state: reloads when the mode changed, and recomputes the conditions.
    void ApplySaveState(FVlSpaceWeatherSaveState&& Restored);
    // Conditions at Seconds, then every event reached announced with its warnings, then
    // OnConditionsChanged when something noticeable changed.
    void UpdateAt(double Seconds);
    void AnnounceReachedEvents(double Seconds);
    void WarnFor(const FVlSpaceWeatherEvent& Event);
    bool IsAnnounced(const std::string& Id) const;
    void ProjectEvents();
    double ClockSeconds() const;
    bool LoadDonkiEvents(const FVlDonkiWindow& Window, std::vector<FVlSpaceWeatherEvent>& OutEvents,
                         bool& bOutFromCache) const;
    void HandleNetworkUpdateDone(int32_t SavedCount);

    FVlSpaceWeatherSaveState State;
    FVlSpaceWeatherTuning Tuning;
    std::vector<FVlSpaceWeatherEvent> Events; // sorted by StartUtc
    std::vector<FVlDoseSample> SurfaceSeries;  // smoothed, historic window only
    std::vector<FVlDoseSample> OrbitSeries;    // smoothed
    FVlSpaceWeatherConditions Conditions;
    FDateTime WindowStartUtc;
    FDateTime WindowEndUtc;
    FVlDoseBaselines Baselines;
    double OrbitBaseline_uGyPerHour = 0.0;
    FText DataSourceText;
    std::shared_ptr<FVlRealDataSource> DataSource;
    FDelegateHandle AdvanceHandle;
    TWeakObjectPtr<UVlMissionClock> Clock;
    TWeakObjectPtr<UVlSettingsSubsystem> Settings;
};
