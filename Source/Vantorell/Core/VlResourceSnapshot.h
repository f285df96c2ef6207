#pragma once

// What the display shows of one habitat quantity and of one crew member's dose.

#include "Platform/Core/Text.h"
#include "Vantorell/Core/VlTypes.h"

struct FVlResourceSnapshot
{
    EVlResource Resource = EVlResource::Oxigeno;
    FText DisplayName;
    FText Unit;
    double Value = 0.0;
    double Capacity = 0.0;
    double ProductionPerSol = 0.0;
    double ConsumptionPerSol = 0.0;
    double NetPerSol = 0.0;
    EVlTrend Trend = EVlTrend::Estable;
    EVlWarningLevel WarningLevel = EVlWarningLevel::Normal;
    // 1e9 when the quantity does not run out.
    double SolsRemaining = 1e9;
    // A second figure of the quantity: CO2 partial pressure, power demand, food sols, dose limit.
    double SecondaryValue = 0.0;
    bool bActive = true;
};

struct FVlCrewDose
{
    EVlCrew Crew = EVlCrew::Ninguno;
    double Total_mSv = 0.0;
    double Rate_mSvPerDay = 0.0;
    EVlDoseLocation Location = EVlDoseLocation::Habitat;
    EVlWarningLevel Level = EVlWarningLevel::Normal;
    bool bIncapacitated = false;
};
