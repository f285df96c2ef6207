/*
 * Checks the food model: calories and reserves, ration schedules, greenhouse area, crop data and
 * the washing of perchlorate from regolith. A schedule is a list of steps, each holding a sol and
 * the ration factor that applies from it, and the same tightening schedule is used to sum rations
 * and to find the sol on which a reserve runs out. Single numbers go through ExpectNumberCases,
 * while divisions by zero and counted washes have checks of their own.
 */
#include "Vantorell/Sim/VlFood.h"

#include "NumberCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Full ration until sol 15, 85 % from sol 16, 70 % from sol 61.
const std::vector<FVlRationStep> TighteningRation = {{1, 1.0}, {16, 0.85}, {61, 0.7}};
// One step from sol 1 at factor 1, so a reserve counted in full-ration sols lasts exactly that
// many sols.
const std::vector<FVlRationStep> FullRation = {{1, 1.0}};

// The figures rest on 2800 kcal and 1.8 kg per person and sol: 6 * 2800 = 16800, and 1260000 /
// 16800 = 75. With nobody eating, the reserve divides by zero and lasts forever.
TEST(VlFoodTest, CaloriesAndReserveOfTheCrew)
{
    ExpectNumberCases({
        {"six people at full ration", VlFood::DailyKcal(6, 1.0), 16800.0, 1e-9},
        {"six people at 70 %", VlFood::DailyKcal(6, 0.7), 11760.0, 1e-9},
        {"1.26 Mkcal feed six for 75 sols", VlFood::ReserveSols(1260000.0, 6), 75.0, 1e-9},
        {"food mass of six", VlFood::FoodMassKg(6), 10.8, 1e-12},
    });
    EXPECT_TRUE(std::isinf(VlFood::ReserveSols(1000.0, 0)));
}

// Both ends of a range count, so sols 1 to 60 are 15 + 45 * 0.85 = 53.25 full rations, and a range
// from 61 to 61 is one sol. Where no step applies yet, or there are no steps, the factor is 1.
TEST(VlFoodTest, RationScheduleSetsWhatEachSolEats)
{
    ExpectNumberCases({
        {"sols 1 to 60: 15 full and 45 at 85 %", VlFood::RationSols(TighteningRation, 1, 60), 53.25, 1e-9},
        {"one sol", VlFood::RationSols(TighteningRation, 61, 61), 0.7, 0.0},
        {"an empty range eats nothing", VlFood::RationSols(TighteningRation, 10, 9), 0.0, 0.0},
        {"no schedule is the full ration", VlFood::RationSols({}, 1, 10), 10.0, 0.0},
        {"before the first step the full ration", VlFood::RationFactorOnSol(TighteningRation, 0), 1.0, 0.0},
        {"a step applies from its sol", VlFood::RationFactorOnSol(TighteningRation, 16), 0.85, 0.0},
        {"the last applying step wins", VlFood::RationFactorOnSol(TighteningRation, 1000), 0.7, 0.0},
    });
}

TEST(VlFoodTest, DepletionSolFollowsTheRation)
{
    ExpectNumberCases({
        {"75 sols under the tightening ration", VlFood::DepletionSol(75.0, TighteningRation), 91.07, 0.005},
        {"75 sols at full ration", VlFood::DepletionSol(75.0, FullRation), 75.0, 0.0},
        {"a fraction of a sol", VlFood::DepletionSol(0.25, FullRation), 0.25, 0.0},
        {"a negative reserve ends within sol 1", VlFood::DepletionSol(-0.5, FullRation), -0.5, 0.0},
        {"a ration of 0 never uses it up", VlFood::DepletionSol(1.0, std::vector<FVlRationStep>{{1, 0.0}}),
         100000.0, 0.0},
    });
}

// Area is the wanted calories over the yield per square metre: 16800 * 0.5 / 56 = 150, and
// GreenhouseShare undoes it. Growth doubles every 3 days here, so 9 days turn 50 g into 50 * 8 =
// 400.
TEST(VlFoodTest, GreenhouseAreaCoversAShareOfTheCalories)
{
    ExpectNumberCases({
        {"half the calories of six", VlFood::GreenhouseAreaM2(6, 0.5, 56.0), 150.0, 1e-12},
        {"150 m2 cover half", VlFood::GreenhouseShare(150.0, 6, 56.0), 0.5, 1e-12},
        {"one person", VlFood::GreenhouseAreaM2(1, 1.0, 56.0), 50.0, 1e-12},
        {"50 g of spirulina after three doublings", VlFood::DoublingGrowth(50.0, 3.0, 9.0), 400.0, 0.0},
    });
    EXPECT_TRUE(std::isinf(VlFood::GreenhouseAreaM2(6, 0.5, 0.0)));
    // No area and no people make the share 0 / 0, whereas needing calories from a yield of 0 asks
    // for infinite area.
    EXPECT_TRUE(std::isnan(VlFood::GreenhouseShare(0.0, 0, 56.0)));
}

TEST(VlFoodTest, DefaultCropsAndGermination)
{
    const std::vector<FVlCropSpec> Crops = VlFood::DefaultCrops();
    // The checks below index into the list, so a wrong count must stop the test here. They also
    // fix the order of the crops.
    ASSERT_EQ(Crops.size(), 5u);
    EXPECT_EQ(Crops[0].Name, "Microbrotes");
    EXPECT_EQ(Crops[4].Name, "Papa");
    EXPECT_EQ(Crops[4].MaxDays, 120.0);
    EXPECT_EQ(Crops[4].MinGerminationTempC, 7.0);

    const FVlCropSpec& Radish = Crops[1];
    EXPECT_EQ(Radish.Name, "Rabano");
    EXPECT_EQ(Radish.MinDays, Radish.MaxDays);
    EXPECT_TRUE(Radish.CanGerminate(20.0));
    EXPECT_TRUE(Radish.CanGerminate(4.0));
    EXPECT_FALSE(Radish.CanGerminate(2.0));

    // A minimum of -5 would allow 0 degrees on its own, so this seed shows that freezing is a
    // separate limit on top of the crop's minimum.
    const FVlCropSpec HardySeed{"Semilla", 1.0, 2.0, -5.0};
    EXPECT_FALSE(HardySeed.CanGerminate(0.0)) << "no seed germinates at freezing";

    EXPECT_TRUE(VlFood::SeedSurvives(2.0));
    // Survival is looser than germination: at exactly 0 a seed lives but does not sprout.
    EXPECT_TRUE(VlFood::SeedSurvives(0.0));
    EXPECT_FALSE(VlFood::SeedSurvives(-5.0));
}

// Each wash leaves 20 % of what was there, so three leave 0.6 * 0.008 = 0.0048 %. Mixing up mg/g
// and percent is a factor of ten, which the first two rows guard.
TEST(VlFoodTest, WashingPerchlorateOutOfRegolith)
{
    ExpectNumberCases({
        {"1 % is 10 mg/g", VlFood::PercentToMgPerGram(1.0), 10.0, 0.0},
        {"6 mg/g is 0.6 %, not 6 %", VlFood::MgPerGramToPercent(6.0), 0.6, 1e-15},
        {"three washes of 80 % from 0.6 %", VlFood::ResidueAfterWashes(0.6, 3, 0.8), 0.0048, 1e-15},
        {"no wash leaves it all", VlFood::ResidueAfterWashes(0.6, 0, 0.8), 0.6, 0.0},
    });

    struct FWashCase
    {
        const char* Rule;
        double Initial;
        double Target;
        double Removal;
        int32_t Washes;
    };
    // The residue must end strictly below the target. From 6 % it goes 1.2, 0.24, 0.048, 0.0096,
    // so four washes are needed. A removal of 0 or less cannot get there, and the count stops at
    // 1000.
    const FWashCase Cases[] = {
        {"from 0.6 % to below 0.01 %", 0.6, 0.01, 0.8, 3},
        {"from 6 % the same washes need one more", 6.0, 0.01, 0.8, 4},
        {"already clean", 0.005, 0.01, 0.8, 0},
        {"exactly at the target needs one more wash", 1.0, 0.25, 0.5, 3},
        {"washes that remove nothing give up", 0.6, 0.01, 0.0, 1000},
        {"washes that add give up", 0.6, 0.01, -0.1, 1000},
    };
    for (const FWashCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Rule);
        EXPECT_EQ(VlFood::WashesNeeded(Case.Initial, Case.Target, Case.Removal), Case.Washes);
    }
}
} // namespace
