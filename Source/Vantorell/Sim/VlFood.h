#pragma once

// Arithmetic of what the crew eats and grows: calories under a ration, how long a food reserve
// lasts, greenhouse area, the habitat's crops, growth by doubling and the washing of perchlorate
// out of regolith. Pure functions; People = 0 or a zero yield divides by zero.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One crop the habitat can sow.
struct FVlCropSpec
{
    std::string Name;
    double MinDays = 0.0; // sowing to harvest
    double MaxDays = 0.0;
    double MinGerminationTempC = 0.0;

    // A seed germinates at or above its minimum temperature, and never at or below freezing.
    bool CanGerminate(double TempC) const;
};

// One step of a ration schedule: from FromSol on, the crew eats Factor of the full ration.
struct FVlRationStep
{
    int32_t FromSol = 1;
    double Factor = 1.0;
};

namespace VlFood
{
// Kcal per sol the crew eats at RationFactor of the full 2800 kcal per person.
double DailyKcal(int32_t People, double RationFactor);

// Sols a stock of Kcal lasts the crew at full ration.
double ReserveSols(double Kcal, int32_t People);

// The ration in force on Sol: 1 unless a step applies (Sol at or after its FromSol); among the
// steps that apply the last in array order wins. Schedules are ascending in FromSol.
double RationFactorOnSol(std::span<const FVlRationStep> Schedule, int32_t Sol);

// Full-ration sols eaten over FirstSol..LastSol inclusive; 0 when FirstSol > LastSol.
double RationSols(std::span<const FVlRationStep> Schedule, int32_t FirstSol, int32_t LastSol);

// The sol, with its fraction, during which a reserve of ReserveSols full-ration sols is used up,
// counting from sol 1. A ration that stays at 0 never ends it: the answer is then 100000.
double DepletionSol(double ReserveSols, std::span<const FVlRationStep> Schedule);

// Growing area that covers Share of the crew's calories, and the share an area covers.
double GreenhouseAreaM2(int32_t People, double Share, double YieldKcalPerM2PerSol);
double GreenhouseShare(double AreaM2, int32_t People, double YieldKcalPerM2PerSol);

double DoublingGrowth(double Initial, double DoublingDays, double Days);

double FoodMassKg(int32_t People);

// The five crops the habitat can sow, shortest-growing first. Builds a new array on every call.
std::vector<FVlCropSpec> DefaultCrops();

// A frozen seed dies.
bool SeedSurvives(double TempC);

// 1 % by mass is 10 mg/g.
double MgPerGramToPercent(double MgPerGram);
double PercentToMgPerGram(double Percent);

// Each wash removes RemovalFraction of what is left.
double ResidueAfterWashes(double Initial, int32_t Washes, double RemovalFraction);

// Washes after which the residue first falls below Target (0 when it already is); a residue exactly
// at Target needs one more. Gives up at 1000, where a removal of 0 or less always ends.
int32_t WashesNeeded(double Initial, double Target, double RemovalFraction);
} // namespace VlFood
