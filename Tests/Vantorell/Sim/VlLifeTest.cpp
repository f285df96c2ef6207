/*
 * Checks the life support formulas against worked numbers, from oxygen and power through gas laws,
 * water and propellant to a cabin leak. Most tests pass rows of reason, computed value, expected
 * value and tolerance to ExpectNumberCases. Several rows feed one formula's result into another,
 * so units have to agree between them. The last test instead pins what plain division yields when
 * a divisor is zero.
 */
#include "Vantorell/Sim/VlLife.h"

#include "NumberCases.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Hours in one sol. At 0.25 kg of oxygen per hour this gives the 6.1649475 kg used in the balance
// rows.
constexpr double SolHours = 24.65979;

// Consumption is 6 x 0.84 = 5.04 kg, or 5.544 kg in conflict. At 30 % load production falls to
// 1.849 kg, so the conflict balance is -3.695 kg: a deficit comes back as a negative number, not
// as zero. The cell current follows from 250 / 32 mol of oxygen per hour, times 4 electrons and
// the Faraday constant, over 3600 s.
TEST(VlLifeTest, OxygenBudgetOfTheCrewAndVururiz)
{
    const double Surplus = VlLife::AlientoOxygenKg(24.66, 1.0) - VlLife::OxygenConsumedKg(6, 1.0, false);
    ExpectNumberCases({
        {"full load over a sol makes about 6.17 kg", VlLife::AlientoOxygenKg(24.66, 1.0), 6.17, 0.01},
        {"six people use 5.04 kg a day", VlLife::OxygenConsumedKg(6, 1.0, false), 5.04, 0.0},
        {"full load leaves a surplus of about 1.1 kg", Surplus, 1.1, 0.05},
        {"conflict raises the use by 10 %", VlLife::OxygenConsumedKg(6, 1.0, true), 5.544, 1e-12},
        {"30 % load over a sol makes 1.85 kg", VlLife::AlientoOxygenKg(SolHours, 0.3), 1.85, 0.01},
        {"balance at full load", VlLife::OxygenBalancePerSolKg(6, 1.0, false), 6.1649475 - 5.04, 1e-12},
        {"balance in conflict at 30 % is a deficit", VlLife::OxygenBalancePerSolKg(6, 0.3, true),
         0.3 * 6.1649475 - 5.544, 1e-12},
        {"full load draws 8 kW alone", VlLife::AlientoPowerKw(1.0, false), 8.0, 0.0},
        {"full load draws 6 kW beside FORJA", VlLife::AlientoPowerKw(1.0, true), 6.0, 0.0},
        {"CO2 fed for 6.17 kg of oxygen", VlLife::Co2FeedForOxygenKg(6.17), 17.0, 0.1},
        {"cell current for 250 g/h with 4 electrons", VlLife::ElectrolysisCurrentA(250.0, 4), 837.5, 0.1},
        {"cell current is within 5 A of 840", VlLife::ElectrolysisCurrentA(250.0, 4), 840.0, 5.0},
    });
}

// The stock is divided by consumption less production: 40 / (5.04 - 1.85) = 12.54 sols. Without a
// positive deficit the answer is 1e9 instead of a negative or infinite time, and NaN takes that
// path too because it compares false.
TEST(VlLifeTest, ReserveLastsUntilTheDeficitEatsTheStock)
{
    ExpectNumberCases({
        {"40 kg against a deficit of 5.04 - 1.85", VlLife::ReserveSols(40.0, 5.04, 1.85), 12.5, 0.1},
        {"production equal to consumption never runs out", VlLife::ReserveSols(40.0, 5.04, 5.04), 1e9, 0.0},
        {"production above consumption never runs out", VlLife::ReserveSols(40.0, 5.04, 6.0), 1e9, 0.0},
        {"a NaN deficit is not a deficit", VlLife::ReserveSols(40.0, std::nan(""), 1.0), 1e9, 0.0},
        {"a suit's 0.6 kg at 0.15 kg/h", VlLife::SuitHours(0.6, 0.15), 4.0, 1e-9},
        {"everyone taking 50 g more for 100 sols", VlLife::CommonsExcessKg(0.05, 6, 100.0), 30.0, 1e-9},
        {"that excess in sols of the crew's use", VlLife::CommonsExcessKg(0.05, 6, 100.0) / 5.04, 5.95, 0.05},
        {"cabin at 48 kPa losing 1.5 kPa/h reaches 35 kPa", VlLife::HoursToPressure(48.0, 35.0, 1.5), 8.7, 0.05},
    });
}

// Partial pressure comes first, 56.5 x 0.34 = 19.21 kPa, and the ideal gas law turns it into about
// 2366 mol, which at 32 g/mol is 75.7 kg. Tension is pressure times radius, 226 kN/m; spread over
// 2 mm it becomes 113 MPa. The thickness is given in millimetres and the radius in metres.
TEST(VlLifeTest, GasLawsAndWallOfTheInflatedHabitat)
{
    ExpectNumberCases({
        {"34 % oxygen at 56.5 kPa", VlLife::PartialPressureKPa(56.5, 0.34), 19.2, 0.05},
        {"moles of oxygen in 300 m3", VlLife::GasMoles(300.0, 19.21, 293.0), 2366.0, 3.0},
        {"oxygen mass of the habitat's air", VlLife::OxygenMassKg(300.0, 56.5, 0.34, 293.0), 75.70, 0.01},
        {"about half a 150 kg tank", VlLife::OxygenMassKg(300.0, 56.5, 0.34, 293.0), 75.0, 5.0},
        {"wall tension of a 4 m radius", VlLife::WallTensionKNPerM(56.5, 4.0), 226.0, 0.0},
        {"hoop stress in a 2 mm wall", VlLife::HoopStressMPa(56.5, 4.0, 2.0), 113.0, 0.1},
        {"with a safety factor of 4", VlLife::HoopStressMPa(56.5, 4.0, 2.0) * 4.0, 452.0, 0.4},
        {"CO2 of a day in 300 m3 at 293 K", VlLife::Co2PartialPressureKPa(6.0, 300.0, 293.0), 1.107, 0.01},
    });
}

// Melting adds the warming to the latent heat: 334 + 2.05 x 60 = 457 kJ. The temperature is not
// clamped at zero, so +10 C subtracts 20.5 kJ. Pumping is 20000 kg x 9.81 m/s2 x 60 m = 11.772 MJ,
// and needs the factor of 1000 because KjToKwh takes kilojoules.
TEST(VlLifeTest, ScrubbingAndWaterBudget)
{
    ExpectNumberCases({
        {"LiOH per kg of CO2", VlLife::LiOHPerCo2Kg(), 1.09, 0.005},
        {"six people exhale 6.06 kg a day", VlLife::Co2ProducedKg(6, 1.0), 6.06, 1e-12},
        {"scrubbing 6 kg of CO2", VlLife::LiOHForCo2Kg(6.0), 6.5, 0.1},
        {"98 % recovery of 100 kg", VlLife::WaterNetUseKg(100.0, 0.98), 2.0, 1e-9},
        {"melting 1 kg of ice from -60 C", VlLife::IceMeltEnergyKJ(1.0, -60.0), 457.0, 0.5},
        {"the same in kWh", VlLife::KjToKwh(VlLife::IceMeltEnergyKJ(1.0, -60.0)), 0.127, 0.002},
        {"ice above zero needs less than the latent heat", VlLife::IceMeltEnergyKJ(1.0, 10.0), 313.5, 1e-12},
        {"pumping 20 t up 60 m", VlLife::PumpLiftEnergyMJ(20.0, 60.0), 11.772, 1e-9},
        {"the same in kWh", VlLife::KjToKwh(VlLife::PumpLiftEnergyMJ(20.0, 60.0) * 1000.0), 3.27, 0.02},
        {"oxygen per kg of water", VlLife::OxygenPerWaterKg(), 16.0 / 18.015, 1e-15},
    });
}

// Electrolysis uses 8.94 kg of water per kg of hydrogen and the Sabatier reaction returns half.
// The 3.5 is the oxygen to methane mass ratio, so methane is 11200 / (1 + 3.5) = 2489 kg and each
// kg of it costs about 2.246 kg of net water.
TEST(VlLifeTest, SabatierAndPropellantWater)
{
    ExpectNumberCases({
        {"methane per kg of hydrogen", VlLife::MethanePerHydrogenKg(), 1.99, 0.01},
        {"water electrolysed per kg of hydrogen", VlLife::WaterPerHydrogenKg(), 8.94, 0.02},
        {"water Sabatier returns", VlLife::SabatierWaterPerHydrogenKg(), 4.47, 0.02},
        {"net water per kg of hydrogen", VlLife::NetWaterPerHydrogenKg(), 4.5, 0.1},
        {"net is electrolysed less returned",
         VlLife::WaterPerHydrogenKg() - VlLife::SabatierWaterPerHydrogenKg(), VlLife::NetWaterPerHydrogenKg(), 1e-15},
        {"11.2 t of propellant at 3.5", VlLife::ForjaNetWaterKg(11200.0, 3.5), 5591.0, 0.5},
        {"about 5.5 t", VlLife::ForjaNetWaterKg(11200.0, 3.5) / 1000.0, 5.5, 0.2},
    });
}

TEST(VlLifeTest, HoleInTheCabinLeaksChokedFlow)
{
    // Area is in m2 and pressure in Pa here, unlike the kPa used elsewhere; 1e-6 m2 is the 1 mm2
    // hole.
    const double LeakKgPerHour = VlLife::ChokedLeakKgPerS(0.6, 1e-6, 48000.0, 293.0, 1.4, 287.0) * 3600.0;
    // At constant temperature pressure falls in proportion to mass: 0.2448 of 17 kg is 1.44 %, or
    // 0.69 of 48 kPa.
    const double FallKPaPerHour = LeakKgPerHour / 17.0 * 48.0;
    ExpectNumberCases({
        {"a 1 mm2 hole", LeakKgPerHour, 0.2448, 0.001},
        {"pressure fall of a 30 m3 cabin", FallKPaPerHour, 0.7, 0.03},
        {"the flow scales with the hole",
         VlLife::ChokedLeakKgPerS(0.6, 2e-6, 48000.0, 293.0, 1.4, 287.0) * 3600.0, 2.0 * LeakKgPerHour, 1e-12},
    });
}

// Callers must rule out these inputs themselves, as no sentinel is returned. A ratio of -1 makes
// the 1 + ratio divisor zero. The last case is NaN because zero kelvin also clears the numerator,
// giving 0 / 0.
TEST(VlLifeTest, UnguardedDivisorsGiveInfinityOrNaN)
{
    EXPECT_TRUE(std::isinf(VlLife::SuitHours(0.6, 0.0)));
    EXPECT_TRUE(std::isinf(VlLife::HoursToPressure(48.0, 35.0, 0.0)));
    EXPECT_TRUE(std::isinf(VlLife::HoopStressMPa(56.5, 4.0, 0.0)));
    EXPECT_TRUE(std::isinf(VlLife::ForjaNetWaterKg(100.0, -1.0)));
    EXPECT_TRUE(std::isnan(VlLife::Co2PartialPressureKPa(6.0, 0.0, 0.0)));
}
} // namespace
