#pragma once

// The resource service's state: what it saves as the section "recursos" and also what it runs on.
// Fields are written in declaration order; every field has the default a reset starts from.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Platform/Core/Name.h"
#include "Platform/Core/Text.h"
#include "Platform/Json/JsonRecord.h"
#include "Vantorell/Core/VlTypes.h"
#include "Vantorell/Sim/VlResourceHistoryEntry.h"

// "Not set" for the sol fields below.
inline constexpr int32_t VlNoSol = -100000;

// One tracked quantity of the habitat.
struct FVlStockState
{
    bool bActive = true;
    double Value = 0.0;
    // 0 means no limit.
    double Capacity = 0.0;
    // Counters of the open sol.
    double ProducedThisSol = 0.0;
    double ConsumedThisSol = 0.0;
    double LostThisSol = 0.0;
    // The level last announced; a warning is raised only when the level moves away from it.
    EVlWarningLevel LastLevel = EVlWarningLevel::Normal;
    std::vector<FVlResourceHistoryEntry> History;

    VL_RECORD(FVlStockState, bActive, Value, Capacity, ProducedThisSol, ConsumedThisSol, LostThisSol, LastLevel,
              History)
};

// One crew member on record.
struct FVlCrewSaveState
{
    EVlCrew Crew = EVlCrew::Ninguno;
    // Accumulated; never decreases.
    double Dose_mSv = 0.0;
    EVlDoseLocation Location = EVlDoseLocation::Habitat;
    // 0..100.
    double Morale = 0.0;
    // VlNoSol when not incapacitated; else the sol on whose start the crew member recovers.
    int32_t IncapacitatedUntilSol = VlNoSol;
    // The highest dose threshold already announced: 0, 600 or 1000.
    double LastThresholdNotified = 0.0;

    VL_RECORD(FVlCrewSaveState, Crew, Dose_mSv, Location, Morale, IncapacitatedUntilSol, LastThresholdNotified)
};

// One consumer of the reactor's power. Granted_kW and bShed are results of the last allocation.
struct FVlPowerLoad
{
    FName Id;
    FText DisplayName;
    double Demand_kW = 0.0;
    // 1 is the most important; larger values are shed first.
    int32_t Priority = 1;
    bool bEnabled = true;
    double Granted_kW = 0.0;
    bool bShed = false;

    VL_RECORD(FVlPowerLoad, Id, DisplayName, Demand_kW, Priority, bEnabled, Granted_kW, bShed)
};

struct FVlResourcesSaveState
{
    // "cap12", "cap24" or none; nothing is integrated while none.
    FName Scenario;
    // One entry per EVlResource, indexed by the enumeration value (9 after a reset).
    std::vector<FVlStockState> Stocks;
    std::vector<FVlCrewSaveState> Crew;
    // In their fixed order.
    std::vector<FVlPowerLoad> Loads;
    // Bond 0..100 of a pair of crew members, keyed "idA|idB" with the lower id first.
    std::map<std::string, double> Bonds;
    double ReactorOutput_kW = 40.0;
    // Load of the oxygen generator VURURIZ, 0..1.
    double AlientoLoadFraction = 1.0;
    // Food ration, 0..1.
    double RationFactor = 1.0;
    // A crew in conflict breathes more.
    bool bConflict = false;
    double HabitatCoverDepth_m = 0.0;
    double RefugeArealDensity_GPerCm2 = 120.0;
    double GreenhouseProductiveArea_M2 = 0.0;
    // Telepresence hours are being used.
    bool bTeleoperating = false;
    // The sol whose counters are open.
    int32_t LastClosedSol = VlNoSol;

    VL_RECORD(FVlResourcesSaveState, Scenario, Stocks, Crew, Loads, Bonds, ReactorOutput_kW, AlientoLoadFraction,
              RationFactor, bConflict, HabitatCoverDepth_m, RefugeArealDensity_GPerCm2, GreenhouseProductiveArea_M2,
              bTeleoperating, LastClosedSol)
};
