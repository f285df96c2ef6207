/*
 * Measures food in full-ration sols, one person's sol being 2800 kcal, so that reserves, rations
 * and greenhouse output can be compared. RationFactorOnSol reads the schedule; RationSols and
 * DepletionSol walk the sols one at a time and ask it for each. Residue and unit conversions are
 * passed on to VlChem.
 */
#include "Vantorell/Sim/VlFood.h"

#include "Vantorell/Sim/VlChem.h"

#include <cmath>

namespace
{
constexpr double FullRationKcalPerPersonSol = 2800.0;
// Division by 2800 is done as a multiplication by this inverse; the figures shown rely on its rounding.
constexpr double PersonSolsPerKcal = 0.00035714285714285714;
constexpr double FoodMassPerPersonKg = 1.8;
constexpr int32_t MaxDepletionSol = 100000;
constexpr int32_t MaxWashes = 1000;
} // namespace

bool FVlCropSpec::CanGerminate(double TempC) const
{
    // The second test matters when the minimum is 0 or lower, as in a default spec: 0 degrees
    // meets the minimum but is still refused.
    return TempC >= MinGerminationTempC && TempC > 0.0;
}

namespace VlFood
{
double DailyKcal(int32_t People, double RationFactor)
{
    return People * FullRationKcalPerPersonSol * RationFactor;
}

double ReserveSols(double Kcal, int32_t People)
{
    // 1,400,000 kcal for 5 people gives 100 sols.
    return PersonSolsPerKcal / People * Kcal;
}

double RationFactorOnSol(std::span<const FVlRationStep> Schedule, int32_t Sol)
{
    double Factor = 1.0;
    for (const FVlRationStep& Step : Schedule)
    {
        // There is no early exit because later steps override earlier ones: with 0.8 from sol 10
        // and 0.5 from sol 20, sol 25 matches both and ends at 0.5.
        if (Sol >= Step.FromSol)
        {
            Factor = Step.Factor;
        }
    }
    return Factor;
}

double RationSols(std::span<const FVlRationStep> Schedule, int32_t FirstSol, int32_t LastSol)
{
    double Eaten = 0.0;
    // 64-bit so that a range ending at the largest sol still stops.
    for (int64_t Sol = FirstSol; Sol <= LastSol; ++Sol)
    {
        Eaten += RationFactorOnSol(Schedule, static_cast<int32_t>(Sol));
    }
    return Eaten;
}

double DepletionSol(double ReserveSols, std::span<const FVlRationStep> Schedule)
{
    double Left = ReserveSols;
    int32_t Sol = 1;
    while (true)
    {
        const double Factor = RationFactorOnSol(Schedule, Sol);
        // A reserve of 2.5 at full ration leaves 0.5 after two sols, so sol 3 returns 2 + 0.5. The
        // strict comparison also keeps a ration of 0 away from the division while Left is not
        // negative.
        if (Left < Factor)
        {
            return (Sol - 1) + Left / Factor;
        }
        Left -= Factor;
        ++Sol;
        if (Sol == MaxDepletionSol)
        {
            return MaxDepletionSol;
        }
    }
}

double GreenhouseAreaM2(int32_t People, double Share, double YieldKcalPerM2PerSol)
{
    return People * FullRationKcalPerPersonSol * Share / YieldKcalPerM2PerSol;
}

double GreenhouseShare(double AreaM2, int32_t People, double YieldKcalPerM2PerSol)
{
    return PersonSolsPerKcal / People * (AreaM2 * YieldKcalPerM2PerSol);
}

double DoublingGrowth(double Initial, double DoublingDays, double Days)
{
    return std::pow(2.0, Days / DoublingDays) * Initial;
}

double FoodMassKg(int32_t People)
{
    return People * FoodMassPerPersonKg;
}

std::vector<FVlCropSpec> DefaultCrops()
{
    // The radish has one growing time, not a range.
    return {
        {"Microbrotes", 7.0, 14.0, 4.0},
        {"Rabano", 30.0, 30.0, 4.0},
        {"Lechuga", 35.0, 45.0, 4.0},
        {"Trigo enano", 60.0, 70.0, 4.0},
        {"Papa", 90.0, 120.0, 7.0},
    };
}

bool SeedSurvives(double TempC)
{
    return TempC >= 0.0;
}

double MgPerGramToPercent(double MgPerGram)
{
    return VlChem::MgPerGramToPercent(MgPerGram);
}

double PercentToMgPerGram(double Percent)
{
    return VlChem::PercentToMgPerGram(Percent);
}

double ResidueAfterWashes(double Initial, int32_t Washes, double RemovalFraction)
{
    // The series ratio is what one wash leaves behind: removing 0.9 of 10 leaves 1, then 0.1.
    return VlChem::GeometricTerm(Initial, 1.0 - RemovalFraction, Washes);
}

int32_t WashesNeeded(double Initial, double Target, double RemovalFraction)
{
    return VlChem::GeometricStepsBelow(Initial, 1.0 - RemovalFraction, Target, MaxWashes);
}
} // namespace VlFood
