#pragma once

// One habitat stock kept by the sol: a value between zero and a capacity, steady production and
// consumption per sol, extra flows during the sol, and a history of closed sols. It knows nothing
// of mission time; the owner closes the sols. Nothing is validated: thresholds in the wrong order,
// a negative capacity or a repeated sol number are taken as given.

#include "Vantorell/Core/VlTypes.h"
#include "Vantorell/Sim/VlResourceHistoryEntry.h"

#include <cstdint>
#include <string>
#include <vector>

struct FVlStockLedger
{
    // Display name ("Oxigeno") and unit text ("kg").
    std::string Name;
    std::string Unit;
    // Within 0 and Capacity after every closing.
    double Value = 0.0;
    double Capacity = 0.0;
    // Below WarnBelow the level is Aviso, below CriticalBelow Critico.
    double WarnBelow = 0.0;
    double CriticalBelow = 0.0;
    double ProductionPerSol = 0.0;
    double ConsumptionPerSol = 0.0;
    // Extra flows of the open sol, consumed by the next closing.
    double PendingInflow = 0.0;
    double PendingOutflow = 0.0;
    // One entry per closed sol, oldest first; never trimmed.
    std::vector<FVlResourceHistoryEntry> History;

    FVlStockLedger() = default;
    FVlStockLedger(std::string InName, std::string InUnit, double InValue, double InCapacity, double InWarnBelow,
                   double InCriticalBelow);

    void SetRates(double InProductionPerSol, double InConsumptionPerSol);
    // Adds a positive amount to the open sol's flow; zero or negative amounts change nothing.
    void AddInflow(double Amount);
    void AddOutflow(double Amount);

    // Applies one sol of rates and pending flows, clamps the value to [0, Capacity] recording what
    // was clamped away as Lost, clears the pending flows and returns the appended history entry.
    FVlResourceHistoryEntry CloseSol(std::int32_t Sol);

    // Sols until the stock runs dry at the current rates; NeverRunsOutSols when it is not falling.
    double SolsRemaining() const;

    // Agotado at or below zero, else Critico, Aviso or Normal by the thresholds.
    EVlWarningLevel GetLevel() const;

    static constexpr double NeverRunsOutSols = 1e9;
};
