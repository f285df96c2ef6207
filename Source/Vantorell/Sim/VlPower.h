#pragma once

// Electrical arithmetic of the habitat: sharing the reactor's output among the loads by priority,
// the colony's reference loads, and the lesson formulas for solar panels, cables, batteries and
// capacitors. Pure functions; nothing is validated, so a zero divisor gives infinity or NaN.

#include <cstdint>
#include <string>
#include <vector>

// One load asking for power.
struct FVlPowerRequest
{
    std::string Id;
    double Demand_kW = 0.0;
    // The higher the value, the sooner the load is shed.
    std::int32_t Priority = 0;
};

// The allocation's answer for one load, in the order of the requests.
struct FVlPowerGrant
{
    std::string Id;
    double Demand_kW = 0.0;
    // The full demand, or 0 when shed: loads are never partly served.
    double Granted_kW = 0.0;
    bool bShed = false;
};

// A sized panel array: Series panels per string, Parallel strings side by side.
struct FVlPanelArray
{
    std::int32_t Series = 0;
    std::int32_t Parallel = 0;
    double VoltageV = 0.0;
    double CurrentA = 0.0;
    double PowerW = 0.0;
};

namespace VlPower
{
// Grants every request in full, then sheds whole loads while the total demand exceeds the supply,
// the highest priority value first and, among equals, the later load. Stops when nothing is left to
// shed, so the demand may stay above the supply. Loads with a priority below -1 are never shed.
std::vector<FVlPowerGrant> AllocatePower(double SupplyKw, const std::vector<FVlPowerRequest>& Requests);

// The colony's five reference loads, with the FORJA propellant plant last when asked for (its
// presence also lowers the oxygen plant's demand from 8 to 6 kW).
std::vector<FVlPowerRequest> ColonyLoads(bool bWithForja);

double TotalDemandKw(const std::vector<FVlPowerRequest>& Requests);
double TotalGrantedKw(const std::vector<FVlPowerGrant>& Grants);

// Output of a panel area under the sun at SunElevationDeg through an atmosphere of OpticalDepth;
// 0 with the sun at or below the horizon.
double SolarPowerKw(double AreaM2, double Efficiency, double SunElevationDeg, double OpticalDepth,
                    double DustLossFraction);

// Share of output lost to dust settled over Sols at RatePerSol.
double DustLossFraction(double Sols, double RatePerSol);

// Fewest panels in series and strings in parallel that reach the bus voltage and the load current.
FVlPanelArray SizePanelArray(double BusVoltage, double LoadCurrentA, double PanelVoltage, double PanelCurrentA);

// Energy a battery must store to cover the deficit for Hours, drawn only to DepthOfDischarge.
double BatteryCapacityKwh(double DemandKw, double SupplyKw, double Hours, double DepthOfDischarge);

// Hours EnergyKwh lasts at LoadKw; NeverDrawnHours when nothing is drawn.
double BatteryHours(double EnergyKwh, double LoadKw);

// Resistance of a copper cable of LengthM and cross-section AreaMm2.
double CableResistanceOhm(double LengthM, double AreaMm2);
double VoltageDropV(double CurrentA, double ResistanceOhm);
double CableLossW(double CurrentA, double ResistanceOhm);

// Mean current that moves a bank's charge in TimeS (capacitance in millifarads).
double CapacitorCurrentA(double CapacitanceMf, double VoltageV, double TimeS);

// Copper at 1.68e-8 Ω·m expressed in Ω·mm²/m (the product keeps its rounding).
inline constexpr double CopperResistivityOhmMm2PerM = 1.68e-8 * 1e6;
inline constexpr double NeverDrawnHours = 1e9;
} // namespace VlPower
