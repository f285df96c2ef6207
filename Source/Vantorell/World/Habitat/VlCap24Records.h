#pragma once

// The records of chapter 24's play logic that the station panel, the station screens and the final
// board read: the chapter's fixed figures, a washing plan, a row of the bus panel, the answer to a
// greenhouse sol, and the plan of the outside trip with one option per crew member.

#include <cstdint>
#include <vector>

#include "Platform/Core/Name.h"
#include "Platform/Core/Text.h"
#include "Vantorell/Core/VlTypes.h"

// Read-only figures of the chapter, one shared instance (VlCap24Play::GetConstants).
struct FVlCap24Constants
{
    // Suiting up and cycling the airlock, out and in together.
    double SuitAndAirlockMinutes = 60.0;
    // Loading the box on the lander's pad.
    double BoxLoadingMinutes = 15.0;
    // Water of one wash of the regolith tray, before distillation gives most of it back.
    double WaterPerWash_L = 10.0;
};

struct FVlWashResult
{
    // Never negative.
    int32_t Washes = 0;
    // Perchlorate of the regolith, percent by mass, before and after washing.
    double InitialPct = 0.0;
    double RemainingPct = 0.0;
    double WaterUsed_L = 0.0;
    double WaterLost_L = 0.0;
    double WaterRecovered_L = 0.0;
    // Heat to distil the recovered water back out of the brine.
    double DistillHeat_kWh = 0.0;
    // The fewest washes that leave the soil safe.
    int32_t WashesNeeded = 0;
    bool bSafe = false;
};

struct FVlBusPanelRow
{
    FName Id;
    FText Label;
    double Demand_kW = 0.0;
    double Granted_kW = 0.0;
    // 0 A, 1 B, 2 C.
    uint8_t Bus = 2;
    // Not switched off by hand.
    bool bConnected = true;
    // The resource service powers the load now.
    bool bPowered = false;
    bool bShed = false;
};

struct FVlSolAdvanceResult
{
    // A whole sol went by without a restart.
    bool bAdvanced = false;
    // The seed froze: the sol was played back to its start.
    bool bRestarted = false;
    // 0 to 3.
    int32_t SolsSurvived = 0;
    FText Message;
};

struct FVlEvaOption
{
    EVlCrew Crew = EVlCrew::Ninguno;
    FText Name;
    // Accumulated so far.
    double Dose_mSv = 0.0;
    // Estimated for this trip.
    double TripDose_mSv = 0.0;
    double SuitO2_Kg = 0.0;
    // Neither incapacitated nor above the normal dose level.
    bool bEligible = false;
    // Eligible and with the least accumulated dose (ties all marked).
    bool bLowestDose = false;
};

struct FVlEvaPlan
{
    // One per crew member on Mars, in crew order.
    std::vector<FVlEvaOption> Options;
    // Airlock and suit, the walk there and back, loading the box.
    double Hours = 0.0;
    // One way, from the base to the cargo lander's pad.
    double Distance_m = 0.0;
    double WalkSpeed_MPerS = 0.0;
    // A flare, a proton event, a coming eruption or a raised surface dose now.
    bool bWeatherEvent = false;
    FText Advice;
    // Hours until the first calm hour; -1 when no calm was found or none is needed.
    double WaitHours = -1.0;
    double DoseFactorNow = 1.0;
    double DoseFactorAfterWait = 1.0;
};
