/*
 * Checks the colony power budget, the solar array sizing and the electrical formulas in VlPower
 * against worked numbers. The allocation tests pass a supply and a request list to AllocatePower
 * and compare the grants, in request order, with the loads expected to be cut. Two parameterized
 * suites take their cases from the INSTANTIATE_TEST_SUITE_P tables, so a new case is a new table
 * row. Most cases use the loads from ColonyLoads, so changing a demand, a priority or the order
 * there also changes the expected totals and shed lists.
 */
#include "Vantorell/Sim/VlPower.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace
{
// Keeps the order of the grants, so the result lists shed loads in request order and not in the
// order they were cut.
std::vector<std::string> ShedIds(const std::vector<FVlPowerGrant>& Grants)
{
    std::vector<std::string> Ids;
    for (const FVlPowerGrant& Grant : Grants)
    {
        if (Grant.bShed)
        {
            Ids.push_back(Grant.Id);
        }
    }
    return Ids;
}
} // namespace

TEST(VlPowerColony, ForjaFitsAFortyKilowattReactor)
{
    EXPECT_DOUBLE_EQ(VlPower::TotalDemandKw(VlPower::ColonyLoads(false)), 29.0);
    const std::vector<FVlPowerRequest> WithForja = VlPower::ColonyLoads(true);
    // ASSERT stops the test here on a wrong size, because back() and index 1 below need the list
    // to be filled.
    ASSERT_EQ(WithForja.size(), 6u);
    EXPECT_EQ(WithForja.back().Id, "FORJA");
    EXPECT_DOUBLE_EQ(VlPower::TotalDemandKw(WithForja), 39.0);
    // The oxygen plant only drops to 6 kW beside FORJA; at 8 kW the colony would need 41.
    EXPECT_DOUBLE_EQ(VlPower::ColonyLoads(false)[1].Demand_kW, 8.0);
    // Swaps the reduced oxygen demand for the full one: 39 - 6 + 8 = 41, one kilowatt more than a
    // 40 kW supply.
    EXPECT_DOUBLE_EQ(VlPower::TotalDemandKw(WithForja) - WithForja[1].Demand_kW + 8.0, 41.0);
}

struct FAllocationCase
{
    const char* Reason;
    double SupplyKw;
    std::vector<std::string> ExpectedShed; // in request order
    double ExpectedGrantedKw;
};

// GoogleTest finds PrintTo through the namespace of its argument, so it has to stay beside the
// struct. Without it, a failing case would be printed as raw bytes instead of its reason.
void PrintTo(const FAllocationCase& Case, std::ostream* Out) { *Out << Case.Reason; }

class VlPowerAllocation : public testing::TestWithParam<FAllocationCase>
{
};

// Loads go whole, starting from the highest priority value, and the later request goes first on a
// tie. With 20 kW for 39 kW of demand, cutting FORJA and the greenhouse is not enough, so the
// communications load goes too and 19 kW stay granted.
TEST_P(VlPowerAllocation, ShedsHighestPriorityValueAndLaterLoadFirst)
{
    const FAllocationCase& Case = GetParam();
    const std::vector<FVlPowerRequest> Loads = VlPower::ColonyLoads(true);
    const std::vector<FVlPowerGrant> Grants = VlPower::AllocatePower(Case.SupplyKw, Loads);

    ASSERT_EQ(Grants.size(), Loads.size());
    for (std::size_t Index = 0; Index < Loads.size(); ++Index)
    {
        EXPECT_EQ(Grants[Index].Id, Loads[Index].Id);
        EXPECT_DOUBLE_EQ(Grants[Index].Demand_kW, Loads[Index].Demand_kW);
        // A load gets its full demand or nothing; there are no partial grants.
        EXPECT_DOUBLE_EQ(Grants[Index].Granted_kW, Grants[Index].bShed ? 0.0 : Loads[Index].Demand_kW);
    }
    EXPECT_EQ(ShedIds(Grants), Case.ExpectedShed) << Case.Reason;
    EXPECT_DOUBLE_EQ(VlPower::TotalGrantedKw(Grants), Case.ExpectedGrantedKw) << Case.Reason;
    // A negative supply is left out because the lowest possible grant total, 0, is still above it.
    if (Case.SupplyKw >= 0.0)
    {
        EXPECT_LE(VlPower::TotalGrantedKw(Grants), Case.SupplyKw + 1e-9) << Case.Reason;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ColonyWithForja, VlPowerAllocation,
    testing::Values(
        FAllocationCase{"everything fits", 40.0, {}, 39.0},
        FAllocationCase{"FORJA, greenhouse, then the later priority-2 load",
                        20.0,
                        {"Comunicaciones, computadoras y carga de REVU", "Invernadero", "FORJA"},
                        19.0},
        FAllocationCase{"only life support is left, exactly at the supply",
                        10.0,
                        {"VURURIZ (oxigeno)", "Extraccion y purificacion de agua",
                         "Comunicaciones, computadoras y carga de REVU", "Invernadero", "FORJA"},
                        10.0},
        FAllocationCase{"a negative supply sheds every load",
                        -1.0,
                        {"Soporte vital, calefaccion e iluminacion", "VURURIZ (oxigeno)",
                         "Extraccion y purificacion de agua", "Comunicaciones, computadoras y carga de REVU",
                         "Invernadero", "FORJA"},
                        0.0}));

TEST(VlPowerAllocationEdges, EmptyRequestsGiveNoGrants)
{
    EXPECT_TRUE(VlPower::AllocatePower(10.0, {}).empty());
}

TEST(VlPowerAllocationEdges, TotalWithinToleranceAboveSupplyFits)
{
    // The total is 5e-10 kW over the supply, which counts as rounding and not as overload.
    const std::vector<FVlPowerGrant> Grants = VlPower::AllocatePower(10.0, {{"A", 10.0 + 5e-10, 1}});
    EXPECT_FALSE(Grants[0].bShed);
}

// Order decides, not usefulness. Idle goes first and frees nothing, leaving 12 kW; Small leaves 8,
// still above 5, so Big goes as well.
TEST(VlPowerAllocationEdges, ZeroDemandLoadIsShedWhenItsPriorityComesFirst)
{
    const std::vector<FVlPowerGrant> Grants =
        VlPower::AllocatePower(5.0, {{"Big", 8.0, 1}, {"Idle", 0.0, 3}, {"Small", 4.0, 2}});
    EXPECT_EQ(ShedIds(Grants), (std::vector<std::string>{"Big", "Idle", "Small"}));
}

// Priority -1 can still be shed, but -2 cannot. Lamp is cut, and Core keeps its 5 kW even though
// the supply is 1 kW.
TEST(VlPowerAllocationEdges, PriorityBelowMinusOneIsNeverShed)
{
    const std::vector<FVlPowerGrant> Grants = VlPower::AllocatePower(1.0, {{"Core", 5.0, -2}, {"Lamp", 1.0, -1}});
    EXPECT_FALSE(Grants[0].bShed);
    EXPECT_TRUE(Grants[1].bShed);
    EXPECT_DOUBLE_EQ(VlPower::TotalGrantedKw(Grants), 5.0);
}

TEST(VlPowerPanels, CountsRoundUpButToleratesRoundingAboveAWholeNumber)
{
    // Two 24 V panels in series reach 48 V. 8 A over 5 A is 1.6, rounded up to two strings, which
    // give 10 A and 480 W against the 384 W asked for.
    const FVlPanelArray Array = VlPower::SizePanelArray(48.0, 8.0, 24.0, 5.0);
    EXPECT_EQ(Array.Series, 2);
    EXPECT_EQ(Array.Parallel, 2);
    EXPECT_DOUBLE_EQ(Array.VoltageV, 48.0);
    EXPECT_DOUBLE_EQ(Array.CurrentA, 10.0);
    EXPECT_DOUBLE_EQ(Array.PowerW, 480.0);
    EXPECT_GT(Array.PowerW, 48.0 * 8.0);

    // 0.3 / 0.1 is 2.9999999999999996: still three panels, not four or two.
    EXPECT_EQ(VlPower::SizePanelArray(0.3, 1.0, 0.1, 1.0).Series, 3);
    EXPECT_EQ(VlPower::SizePanelArray(3.0 + 1e-10, 1.0, 1.0, 1.0).Series, 3);
}

// A zero rating makes the series ratio 48/0, infinite, and the parallel ratio 0/0, not a number.
// Converting either to an integer is undefined in C++, so the expected answers are fixed: the
// largest int32 and 0.
TEST(VlPowerPanels, ZeroPanelRatingSaturatesInsteadOfOverflowing)
{
    const FVlPanelArray Array = VlPower::SizePanelArray(48.0, 0.0, 0.0, 0.0);
    EXPECT_EQ(Array.Series, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Array.Parallel, 0);
}

struct FFormulaCase
{
    const char* Reason;
    double Actual;
    double Expected;
    double Tolerance;
};

void PrintTo(const FFormulaCase& Case, std::ostream* Out) { *Out << Case.Reason; }

class VlPowerFormula : public testing::TestWithParam<FFormulaCase>
{
};

TEST_P(VlPowerFormula, MatchesWorkedExample)
{
    const FFormulaCase& Case = GetParam();
    EXPECT_NEAR(Case.Actual, Case.Expected, Case.Tolerance) << Case.Reason;
}

// Some rows build on others: 0.056 ohm at 20 A drops 1.12 V and turns 400 x 0.056 = 22.4 W into
// heat. A 5 kW deficit over 49.3 h needs 246.5 kWh, or 308.125 when only 80 % may be drawn. Dust
// scales the clean output: 5.845 x (1 - 0.1813) = 4.785 kW.
INSTANTIATE_TEST_SUITE_P(
    Lessons, VlPowerFormula,
    testing::Values(
        FFormulaCase{"20 m of 6 mm² copper", VlPower::CableResistanceOhm(20, 6), 0.056, 0.001},
        FFormulaCase{"drop at 20 A", VlPower::VoltageDropV(20, VlPower::CableResistanceOhm(20, 6)), 1.12, 0.02},
        FFormulaCase{"drop as a share of a 28 V bus",
                     VlPower::VoltageDropV(20, VlPower::CableResistanceOhm(20, 6)) / 28.0, 0.04, 0.001},
        FFormulaCase{"heat in the cable at 20 A", VlPower::CableLossW(20, VlPower::CableResistanceOhm(20, 6)), 22.4,
                     0.5},
        FFormulaCase{"4700 mF at 28 V over 10 s", VlPower::CapacitorCurrentA(4700, 28, 10), 13.16, 0.05},
        FFormulaCase{"two sols of a 5 kW deficit", VlPower::BatteryCapacityKwh(8, 3, 49.3, 1), 246.5, 1e-9},
        FFormulaCase{"same battery drawn to 80 %", VlPower::BatteryCapacityKwh(8, 3, 49.3, 0.8), 308.125, 1e-9},
        FFormulaCase{"surplus needs no battery", VlPower::BatteryCapacityKwh(3, 8, 49.3, 1), 0.0, 0.0},
        FFormulaCase{"that battery at 5 kW", VlPower::BatteryHours(246.5, 5), 49.3, 0.0},
        FFormulaCase{"a battery never drawn", VlPower::BatteryHours(246.5, 0), 1e9, 0.0},
        FFormulaCase{"dust over 100 sols", VlPower::DustLossFraction(100, 0.002), 0.1813, 5e-5},
        FFormulaCase{"clean panels at 50 degrees", VlPower::SolarPowerKw(100, 0.25, 50, 0.5, 0), 5.845, 5e-4},
        FFormulaCase{"dusty panels at 50 degrees",
                     VlPower::SolarPowerKw(100, 0.25, 50, 0.5, VlPower::DustLossFraction(100, 0.002)), 4.785, 5e-4},
        FFormulaCase{"sun below the horizon", VlPower::SolarPowerKw(100, 0.25, -5, 0.5, 0), 0.0, 0.0},
        FFormulaCase{"sun on the horizon", VlPower::SolarPowerKw(100, 0.25, 0, 0.5, 0), 0.0, 0.0}));

TEST(VlPowerConstants, CopperResistivityKeepsItsProductRounding)
{
    // The comparison is exact, so rewriting how the constant is computed can fail here through a
    // change in the last bit.
    EXPECT_EQ(VlPower::CopperResistivityOhmMm2PerM, 0.016800000000000002);
}
