#pragma once

// Constants of the habitat budget that designers and tests may replace as a whole. Not saved.

#include <cstdint>

struct FVlResourceTuning
{
    double WaterUsePerPersonDay_Kg = 4.48;
    // Share of the extractor's energy that ends up melting ice.
    double IceExtractorEfficiency = 0.1;
    double HeaterDemand_kW = 1.0;
    // Oxygen kept in tanks beyond the habitat's air in chapter 24.
    double Cap24OxygenTankReserve_Kg = 0.0;
    double Cap24WaterStored_L = 1000.0;
    double InitialMorale = 50.0;
    double InitialBond = 50.0;
    // Sols of reserve below which a stock is at Aviso, and at Critico.
    double WarnSols = 5.0;
    double CriticalSols = 2.0;
    // Partial pressures of the habitat's carbon dioxide at Aviso and at Critico.
    double Co2Warn_kPa = 0.507;
    double Co2Critical_kPa = 1.01;
    // How long the strictest rigor keeps the crew incapacitated after a failure.
    int32_t IncapacitatedSols = 3;
};
