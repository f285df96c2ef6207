/*
 * Carries a stock's balance from sol to sol. SetRates fixes the steady flows, AddInflow and
 * AddOutflow gather extras for the open sol, and CloseSol folds both into the value, resets the
 * extras and logs the result. SolsRemaining and GetLevel read the stored value, so pending flows
 * do not affect them until the sol is closed.
 */
#include "Vantorell/Sim/VlStockLedger.h"

#include <utility>

FVlStockLedger::FVlStockLedger(std::string InName, std::string InUnit, double InValue, double InCapacity,
                               double InWarnBelow, double InCriticalBelow)
    : Name(std::move(InName))
    , Unit(std::move(InUnit))
    , Value(InValue)
    , Capacity(InCapacity)
    , WarnBelow(InWarnBelow)
    , CriticalBelow(InCriticalBelow)
{
}

void FVlStockLedger::SetRates(double InProductionPerSol, double InConsumptionPerSol)
{
    ProductionPerSol = InProductionPerSol;
    ConsumptionPerSol = InConsumptionPerSol;
}

void FVlStockLedger::AddInflow(double Amount)
{
    // A NaN amount fails this comparison too, so it cannot spoil the running sum.
    if (Amount > 0.0)
    {
        PendingInflow += Amount;
    }
}

void FVlStockLedger::AddOutflow(double Amount)
{
    if (Amount > 0.0)
    {
        PendingOutflow += Amount;
    }
}

FVlResourceHistoryEntry FVlStockLedger::CloseSol(std::int32_t Sol)
{
    const double Produced = ProductionPerSol + PendingInflow;
    const double Consumed = ConsumptionPerSol + PendingOutflow;
    double NewValue = Value + Produced - Consumed;
    double Lost = 0.0;
    // Only the net balance is clamped: 95 + 20 - 5 with a capacity of 100 gives 110, so the value
    // is 100 and Lost is 10. A balance of -2 gives value 0 and Lost 2.
    if (NewValue >= 0.0 && NewValue > Capacity)
    {
        Lost = NewValue - Capacity;
        NewValue = Capacity;
    }
    else if (NewValue < 0.0)
    {
        Lost = -NewValue;
        NewValue = 0.0;
    }
    Value = NewValue;
    PendingInflow = 0.0;
    PendingOutflow = 0.0;
    History.push_back({Sol, Value, Produced, Consumed, Lost});
    return History.back();
}

double FVlStockLedger::SolsRemaining() const
{
    if (ProductionPerSol - ConsumptionPerSol < 0.0)
    {
        return Value / (ConsumptionPerSol - ProductionPerSol);
    }
    return NeverRunsOutSols;
}

EVlWarningLevel FVlStockLedger::GetLevel() const
{
    // Tested from worst to mildest, since an empty stock usually lies below both thresholds too.
    if (Value <= 0.0)
    {
        return EVlWarningLevel::Agotado;
    }
    if (Value < CriticalBelow)
    {
        return EVlWarningLevel::Critico;
    }
    if (Value < WarnBelow)
    {
        return EVlWarningLevel::Aviso;
    }
    return EVlWarningLevel::Normal;
}
