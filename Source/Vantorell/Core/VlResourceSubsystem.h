#pragma once

// UVlResourceSubsystem keeps the habitat's budget: the nine tracked quantities, the crew's doses,
// locations, morale and bonds, the power loads and their allocation from the reactor, the warning
// level of every quantity, and the scenario of the running chapter. It integrates stocks and doses
// over every piece of mission time the clock advances, closes each sol into a history, raises a
// warning only when a level changes, and when the crew on Mars runs out of oxygen or life support
// loses power it asks for the sol to be replayed (under the strictest rigor it incapacitates the
// crew instead).
//
// The chapters load the scenario and change loads, locations and stocks; the display reads
// snapshots, history and doses; the save service saves the section "recursos" and replays sols.
// Needs the clock and the space-weather service (works without either: time 0, dose factor 1).
// Game thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Core/Delegates.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Name.h"
#include "Platform/Core/Text.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlResourceSnapshot.h"
#include "Vantorell/Core/VlResourceTuning.h"
#include "Vantorell/Core/VlResourcesSaveState.h"
#include "Vantorell/Core/VlSaveable.h"
#include "Vantorell/Core/VlTypes.h"

class UVlSpaceWeatherSubsystem;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVlOnResourcesUpdated, double, MissionSeconds);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FVlOnResourceWarning, EVlResource, Resource, EVlWarningLevel, Level,
                                               const FText&, Message);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FVlOnDoseThreshold, EVlCrew, Crew, double, Threshold_mSv, double,
                                               Total_mSv);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVlOnSolResetRequired, EVlResource, Cause, const FText&, Hint);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVlOnCrewIncapacitated, EVlCrew, Crew, int32_t, Sols);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FVlOnPowerAllocationChanged);

class UVlResourceSubsystem : public UGameInstanceSubsystem, public IVlSaveable
{
    VL_OBJECT_BODY(UVlResourceSubsystem, UGameInstanceSubsystem)
public:
    static constexpr double HabitatVolume_M3 = 300.0;
    static constexpr double HabitatTemperature_K = 293.0;
    static constexpr double SolSeconds = UVlMissionClock::SecondsPerSol;
    static constexpr double SolDays = UVlMissionClock::DaysPerSol;
    // One sol in hours, as the habitat's machines are rated.
    static constexpr double SolHours = 24.65979;
    // Dose rates are per Earth day.
    static constexpr double DaySeconds = 86400.0;
    static constexpr double RegolithDensity_GPerCm3 = 1.2;
    static constexpr double DoseWarn_mSv = 600.0;
    static constexpr double DoseCritical_mSv = 1000.0;

    FVlOnResourcesUpdated OnResourcesUpdated;
    FVlOnResourceWarning OnResourceWarning;
    FVlOnDoseThreshold OnDoseThreshold;
    FVlOnSolResetRequired OnSolResetRequired;
    FVlOnCrewIncapacitated OnCrewIncapacitated;
    FVlOnPowerAllocationChanged OnPowerAllocationChanged;

    // Set by the save service while it replays a sol: a restored section then keeps the higher of
    // the saved and the current doses, so a replay never undoes radiation.
    bool bKeepDosesOnRestore = false;

    // Declares the clock and space weather, resets, and listens to the clock's advance.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // ----- Scenario

    // Resets and loads a chapter's start state ("cap12" or "cap24"). Raises OnResourcesUpdated but
    // no warning. An unknown id is logged and leaves the service reset with no scenario: false.
    bool LoadScenario(FName ScenarioId);
    FName GetScenario() const { return State.Scenario; }
    // Back to the start-up state: nine empty stocks, the crew at home, the default loads.
    void ResetState();

    // ----- Stocks

    // Energia: granted power; Moral: mean crew morale on Mars; Dosis: highest dose on Mars; else the
    // stock's value.
    double GetValue(EVlResource Resource) const;
    FVlResourceSnapshot GetSnapshot(EVlResource Resource) const;
    std::vector<FVlResourceSnapshot> GetAllSnapshots() const;
    std::vector<FVlResourceHistoryEntry> GetHistory(EVlResource Resource) const;
    // Takes at most what is there; returns the amount taken. Works on inactive stocks too.
    double ConsumeResource(EVlResource Resource, double Amount, const FText& Reason);
    // Adds at most what fits; returns the amount added.
    double AddResource(EVlResource Resource, double Amount, const FText& Reason);
    double GetCo2PartialPressure_kPa() const;
    // Crew members outside, in the habitat or in the refuge.
    int32_t GetPeopleOnSurface() const;

    // ----- Power

    std::vector<FVlPowerLoad> GetPowerLoads() const { return State.Loads; }
    double GetPowerSupply_kW() const { return State.ReactorOutput_kW; }
    // Sum of the enabled loads' demand.
    double GetPowerDemand_kW() const;
    // The load exists, is enabled, is not shed and is granted some power.
    bool IsLoadPowered(FName LoadId) const;
    // The setters of an unknown load change nothing; the others reallocate the power.
    void SetLoadEnabled(FName LoadId, bool bEnabled);
    void SetLoadPriority(FName LoadId, int32_t Priority);
    void SetReactorOutput(double Output_kW);
    // Also sets VURURIZ's demand for that load.
    void SetAlientoLoadFraction(double Fraction);
    double GetAlientoLoadFraction() const { return State.AlientoLoadFraction; }
    // Shares the reactor's output among the enabled loads by priority, raises
    // OnPowerAllocationChanged and updates the warnings.
    void RecomputePower();

    // ----- Habitat conditions

    void SetRationFactor(double Factor);
    void SetConflict(bool bInConflict) { State.bConflict = bInConflict; }
    void SetTeleoperating(bool bActive) { State.bTeleoperating = bActive; }
    void SetGreenhouseProductiveArea(double Area_M2);
    void SetHabitatCoverDepth(double Depth_m);

    // ----- Crew

    void SetCrewLocation(EVlCrew Crew, EVlDoseLocation Location);
    // A negative dose changes nothing.
    void AddCrewDose(EVlCrew Crew, double Dose_mSv);
    // The defaults when the crew member is not on record.
    FVlCrewDose GetCrewDose(EVlCrew Crew) const;
    std::vector<FVlCrewDose> GetAllCrewDoses() const;
    double GetDoseRate_mSvPerDay(EVlCrew Crew) const;
    // With the space-weather factor in force now.
    double GetLocationDoseRate_mSvPerDay(EVlDoseLocation Location) const;
    double EstimateTaskDose_mSv(EVlDoseLocation Location, double Hours) const;
    double GetMorale(EVlCrew Crew) const;
    void AdjustMorale(EVlCrew Crew, double Delta);
    // InitialBond for a pair not yet on record; (A, B) and (B, A) are one pair.
    double GetBond(EVlCrew A, EVlCrew B) const;
    void AdjustBond(EVlCrew A, EVlCrew B, double Delta);

    FVlResourceTuning GetTuning() const { return Tuning; }
    void SetTuning(const FVlResourceTuning& InTuning) { Tuning = InTuning; }

    const FVlResourcesSaveState& GetState() const { return State; }

    // The clock's listener: integrates stocks and doses over [FromSeconds, ToSeconds], closes the sol
    // when the clock counted a new one, and runs the failure. May stop the clock's advance.
    void HandleClockAdvance(double FromSeconds, double ToSeconds);

    // ----- IVlSaveable: section "recursos", restored after space weather

    FName GetSaveId() const override;
    int32_t GetRestoreOrder() const override { return VlSaveSection::ResourcesOrder; }
    std::string SaveSectionJson() const override;
    bool CanLoadSectionJson(const std::string& Json) const override;
    // Refuses (false, nothing changed) text that does not convert, lacks one of the nine stocks, or
    // holds a number outside its field's range: not finite, a negative stock, capacity, dose or
    // power, a morale or bond outside 0..100, a load fraction or ration outside 0..1.
    bool LoadSectionJson(const std::string& Json) override;
    // The sol-start state leaves the stocks' histories out (they keep their closed sols): a replay
    // cuts each live history back to its length at the sol start.
    std::any CaptureSolStart() override;
    bool RestoreSolStart(const std::any& SolStart) override;

    // The rate at a location (mSv per Earth day) for a space-weather factor.
    double LocationDoseRate(EVlDoseLocation Location, double Factor) const;
    // Pair key of a bond: the two crew ids, lower first ignoring case, joined by "|".
    static std::string BondKey(EVlCrew A, EVlCrew B);

private:
    // Takes a checked state, keeping the higher doses during a replay.
    void ApplySaveState(FVlResourcesSaveState&& Parsed);
    struct FRates
    {
        double ProductionPerSol = 0.0;
        double ConsumptionPerSol = 0.0;
    };

    FVlStockState& Stock(EVlResource Resource) { return State.Stocks[static_cast<size_t>(Resource)]; }
    const FVlStockState& Stock(EVlResource Resource) const { return State.Stocks[static_cast<size_t>(Resource)]; }
    FVlCrewSaveState* FindCrew(EVlCrew Crew);
    const FVlCrewSaveState* FindCrew(EVlCrew Crew) const;
    FVlPowerLoad* FindLoad(FName LoadId);
    const FVlPowerLoad* FindLoad(FName LoadId) const;

    FRates ComputeRates(EVlResource Resource) const;
    double SolsRemaining(EVlResource Resource, const FRates& Rates) const;
    EVlWarningLevel ComputeWarningLevel(EVlResource Resource) const;
    void UpdateWarnings();
    // The allocation without the warning update, for the scenario start.
    void AllocatePower();
    void IntegrateStock(EVlResource Resource, double SolFraction);
    void CloseSol(int32_t NewSol);
    bool AnyCrewOnMars() const;
    void RunFailure(EVlResource Cause);
    bool IsLifeSupportPowered() const;
    double DoseFactor(EVlDoseLocation Location) const;
    double DoseFactorAt(EVlDoseLocation Location, double MissionSeconds) const;
    double Now() const;
    int32_t CurrentSol() const;

    FVlResourcesSaveState State;
    FVlResourceTuning Tuning;
    // A failure was already handled in this sol.
    bool bSolResetRaised = false;
    TWeakObjectPtr<UVlMissionClock> Clock;
    TWeakObjectPtr<UVlSpaceWeatherSubsystem> SpaceWeather;
    FDelegateHandle AdvanceHandle;
};

// The game instance's resource service, or null.
UVlResourceSubsystem* GetResourceSubsystem(const UGameInstance* GameInstance);
