#include "Vantorell/Sim/VlPower.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// A total within this much above the supply still fits it.
constexpr double AllocationToleranceKw = 1e-9;

// Top-of-atmosphere irradiance at Mars' mean distance from the sun.
constexpr double MarsSolarIrradianceKwPerM2 = 0.5862;

// Lower bound on the sine of the sun's elevation for the air-mass term, so a grazing sun does not
// send the path length through the air to infinity.
constexpr double MinAirMassSine = 0.05;

// A quotient this close above a whole number counts as that number when sizing panels.
constexpr double PanelCountTolerance = 1e-9;

constexpr double RadiansPerDegree = 0.017453292519943295;

// Whole panel count at or above Quotient. A zero panel rating gives an infinite or undefined count;
// saturate it instead of converting out of range, which is undefined behaviour.
std::int32_t CeilToPanelCount(double Quotient)
{
    const double Count = std::ceil(Quotient - PanelCountTolerance);
    if (std::isnan(Count))
    {
        return 0;
    }
    constexpr double Lowest = static_cast<double>(std::numeric_limits<std::int32_t>::min());
    constexpr double Highest = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(std::clamp(Count, Lowest, Highest));
}
} // namespace

namespace VlPower
{
std::vector<FVlPowerGrant> AllocatePower(double SupplyKw, const std::vector<FVlPowerRequest>& Requests)
{
    std::vector<FVlPowerGrant> Grants;
    Grants.reserve(Requests.size());
    for (const FVlPowerRequest& Request : Requests)
    {
        Grants.push_back({Request.Id, Request.Demand_kW, Request.Demand_kW, false});
    }

    double TotalKw = TotalDemandKw(Requests);
    while (TotalKw > SupplyKw + AllocationToleranceKw)
    {
        std::int32_t BestPriority = -1;
        FVlPowerGrant* Candidate = nullptr;
        for (std::size_t Index = 0; Index < Grants.size(); ++Index)
        {
            if (Grants[Index].bShed)
            {
                continue;
            }
            // ">=" hands ties to the later load.
            if (Requests[Index].Priority >= BestPriority)
            {
                Candidate = &Grants[Index];
                BestPriority = Requests[Index].Priority;
            }
        }
        if (Candidate == nullptr)
        {
            break;
        }
        Candidate->bShed = true;
        Candidate->Granted_kW = 0.0;
        TotalKw = TotalKw - Candidate->Demand_kW;
    }
    return Grants;
}

std::vector<FVlPowerRequest> ColonyLoads(bool bWithForja)
{
    std::vector<FVlPowerRequest> Loads = {
        {"Soporte vital, calefaccion e iluminacion", 10.0, 1},
        {"VURURIZ (oxigeno)", bWithForja ? 6.0 : 8.0, 1},
        {"Extraccion y purificacion de agua", 3.0, 2},
        {"Comunicaciones, computadoras y carga de REVU", 2.0, 2},
        {"Invernadero", 6.0, 3},
    };
    if (bWithForja)
    {
        Loads.push_back({"FORJA", 12.0, 4});
    }
    return Loads;
}

double TotalDemandKw(const std::vector<FVlPowerRequest>& Requests)
{
    double TotalKw = 0.0;
    for (const FVlPowerRequest& Request : Requests)
    {
        TotalKw += Request.Demand_kW;
    }
    return TotalKw;
}

double TotalGrantedKw(const std::vector<FVlPowerGrant>& Grants)
{
    double TotalKw = 0.0;
    for (const FVlPowerGrant& Grant : Grants)
    {
        TotalKw += Grant.Granted_kW;
    }
    return TotalKw;
}

double SolarPowerKw(double AreaM2, double Efficiency, double SunElevationDeg, double OpticalDepth,
                    double DustLossFraction)
{
    if (!(SunElevationDeg > 0.0))
    {
        return 0.0;
    }
    const double SunSine = std::sin(SunElevationDeg * RadiansPerDegree);
    const double Transmission = std::exp(-(OpticalDepth / std::max(SunSine, MinAirMassSine)));
    return Transmission * (AreaM2 * Efficiency) * ((1.0 - DustLossFraction) * SunSine * MarsSolarIrradianceKwPerM2);
}

double DustLossFraction(double Sols, double RatePerSol)
{
    return 1.0 - std::exp(-(Sols * RatePerSol));
}

FVlPanelArray SizePanelArray(double BusVoltage, double LoadCurrentA, double PanelVoltage, double PanelCurrentA)
{
    FVlPanelArray Array;
    Array.Series = CeilToPanelCount(BusVoltage / PanelVoltage);
    Array.Parallel = CeilToPanelCount(LoadCurrentA / PanelCurrentA);
    Array.VoltageV = Array.Series * PanelVoltage;
    Array.CurrentA = Array.Parallel * PanelCurrentA;
    Array.PowerW = Array.CurrentA * Array.VoltageV;
    return Array;
}

double BatteryCapacityKwh(double DemandKw, double SupplyKw, double Hours, double DepthOfDischarge)
{
    return std::max(DemandKw - SupplyKw, 0.0) * Hours / DepthOfDischarge;
}

double BatteryHours(double EnergyKwh, double LoadKw)
{
    if (LoadKw > 0.0)
    {
        return EnergyKwh / LoadKw;
    }
    return NeverDrawnHours;
}

double CableResistanceOhm(double LengthM, double AreaMm2)
{
    return CopperResistivityOhmMm2PerM / AreaMm2 * LengthM;
}

double VoltageDropV(double CurrentA, double ResistanceOhm)
{
    return CurrentA * ResistanceOhm;
}

double CableLossW(double CurrentA, double ResistanceOhm)
{
    return CurrentA * CurrentA * ResistanceOhm;
}

double CapacitorCurrentA(double CapacitanceMf, double VoltageV, double TimeS)
{
    // 0.001 turns millifarads into farads.
    return 0.001 / TimeS * CapacitanceMf * VoltageV;
}
} // namespace VlPower
