/*
 * Follows a stock of some resource from sol to sol: its level, its warning state and the history
 * of its closings. Rates set once apply at every closing, while pending flows add up between
 * closings and are used by the next one. CloseSol combines both, keeps the value between zero and
 * capacity, and returns an entry saying what was produced, consumed and lost.
 */
#include "Vantorell/Sim/VlStockLedger.h"

#include "Platform/Json/JsonRecord.h"

#include <gtest/gtest.h>

namespace
{
FVlStockLedger OxygenStock()
{
    // Starts at 40 of 150, with warnings below 20 and below 10. The rates lose 3.19 a sol (5.04 −
    // 1.85), the figure behind the numbers in the falling-oxygen test.
    FVlStockLedger Oxygen("Oxigeno", "kg", 40.0, 150.0, 20.0, 10.0);
    Oxygen.SetRates(1.85, 5.04);
    return Oxygen;
}
} // namespace

TEST(VlStockLedger, NewStockStartsWithNoFlowsOrHistory)
{
    const FVlStockLedger Oxygen("Oxigeno", "kg", 40.0, 150.0, 20.0, 10.0);
    EXPECT_EQ(Oxygen.Name, "Oxigeno");
    EXPECT_EQ(Oxygen.Unit, "kg");
    EXPECT_DOUBLE_EQ(Oxygen.ProductionPerSol, 0.0);
    EXPECT_DOUBLE_EQ(Oxygen.ConsumptionPerSol, 0.0);
    EXPECT_DOUBLE_EQ(Oxygen.PendingInflow, 0.0);
    EXPECT_DOUBLE_EQ(Oxygen.PendingOutflow, 0.0);
    EXPECT_TRUE(Oxygen.History.empty());
}

TEST(VlStockLedger, FallingOxygenPassesThroughEveryLevelAndRecordsTheUncoveredNeed)
{
    FVlStockLedger Oxygen = OxygenStock();
    EXPECT_EQ(Oxygen.GetLevel(), EVlWarningLevel::Normal);
    // 40 / 3.19 = 12.54 sols.
    EXPECT_NEAR(Oxygen.SolsRemaining(), 12.54, 0.005);

    Oxygen.CloseSol(1);
    EXPECT_NEAR(Oxygen.Value, 36.81, 1e-9);

    struct FStage
    {
        std::int32_t LastSol;
        EVlWarningLevel Level;
    };
    // Each LastSol is the last one closed before the check. After sol 7 the value is 40 − 22.33 =
    // 17.67, after sol 10 it is 8.10, and during sol 13 it runs out.
    const FStage Stages[] = {{7, EVlWarningLevel::Aviso}, {10, EVlWarningLevel::Critico}, {14, EVlWarningLevel::Agotado}};
    // Declared outside the stage loop so that each stage goes on from the sol where the previous
    // one stopped.
    std::int32_t Sol = 2;
    for (const FStage& Stage : Stages)
    {
        for (; Sol <= Stage.LastSol; ++Sol)
        {
            Oxygen.CloseSol(Sol);
        }
        EXPECT_EQ(Oxygen.GetLevel(), Stage.Level) << "after sol " << Stage.LastSol;
    }

    EXPECT_NEAR(Oxygen.Value, 0.0, 1e-12);
    ASSERT_EQ(Oxygen.History.size(), 14u);
    EXPECT_EQ(Oxygen.History.back().Sol, 14);
    // Sol 14 opens with nothing left, so the whole shortfall of 3.19 is recorded as lost while the
    // value stays at 0.
    EXPECT_NEAR(Oxygen.History.back().Lost, 3.19, 1e-9);
    EXPECT_DOUBLE_EQ(Oxygen.History.back().Produced, 1.85);
    EXPECT_DOUBLE_EQ(Oxygen.History.back().Consumed, 5.04);
    // Rates stay until changed.
    EXPECT_DOUBLE_EQ(Oxygen.ProductionPerSol, 1.85);
}

TEST(VlStockLedger, LevelJustBeforeEachThreshold)
{
    struct FCase
    {
        double Value;
        EVlWarningLevel Level;
    };
    // Both thresholds are exclusive: exactly 20 is still Normal and exactly 10 still Aviso.
    // Agotado begins at 0 and includes negative values.
    const FCase Cases[] = {{20.0, EVlWarningLevel::Normal},  {19.99, EVlWarningLevel::Aviso},
                           {10.0, EVlWarningLevel::Aviso},   {9.99, EVlWarningLevel::Critico},
                           {1e-9, EVlWarningLevel::Critico}, {0.0, EVlWarningLevel::Agotado},
                           {-1.0, EVlWarningLevel::Agotado}};
    FVlStockLedger Oxygen = OxygenStock();
    for (const FCase& Case : Cases)
    {
        Oxygen.Value = Case.Value;
        EXPECT_EQ(Oxygen.GetLevel(), Case.Level) << "value " << Case.Value;
    }
}

TEST(VlStockLedger, OverflowAboveCapacityIsLost)
{
    FVlStockLedger Water("Agua", "L", 90.0, 100.0, 30.0, 10.0);
    Water.SetRates(20.0, 0.0);
    Water.AddOutflow(5.0);
    // 90 + 20 − 5 = 105, so 5 spill over the capacity of 100. Produced keeps the full 20, spill
    // included.
    const FVlResourceHistoryEntry Entry = Water.CloseSol(3);
    EXPECT_EQ(Water.Value, 100.0);
    EXPECT_EQ(Entry.ValueAtEnd, 100.0);
    EXPECT_DOUBLE_EQ(Entry.Lost, 5.0);
    EXPECT_DOUBLE_EQ(Entry.Produced, 20.0);
    EXPECT_DOUBLE_EQ(Entry.Consumed, 5.0);
    EXPECT_EQ(Entry.Sol, 3);
}

TEST(VlStockLedger, PendingFlowsAreConsumedByTheClosing)
{
    FVlStockLedger Water("Agua", "L", 50.0, 100.0, 30.0, 10.0);
    Water.AddInflow(4.0);
    Water.AddInflow(1.0);
    Water.AddOutflow(2.0);
    // No rates are set, so the 5 produced are the two pending inflows, 4 + 1, and the value is 50
    // + 5 − 2.
    EXPECT_DOUBLE_EQ(Water.CloseSol(1).Produced, 5.0);
    EXPECT_DOUBLE_EQ(Water.Value, 53.0);
    const FVlResourceHistoryEntry Next = Water.CloseSol(2);
    EXPECT_DOUBLE_EQ(Next.Produced, 0.0);
    EXPECT_DOUBLE_EQ(Next.Consumed, 0.0);
    EXPECT_DOUBLE_EQ(Water.Value, 53.0);
}

TEST(VlStockLedger, NegativeOrZeroFlowsChangeNothing)
{
    FVlStockLedger Water("Agua", "L", 50.0, 100.0, 30.0, 10.0);
    // A negative inflow must not act as a hidden outflow, nor the reverse, so both are ignored.
    Water.AddInflow(-3.0);
    Water.AddOutflow(-3.0);
    Water.AddInflow(0.0);
    EXPECT_DOUBLE_EQ(Water.PendingInflow, 0.0);
    EXPECT_DOUBLE_EQ(Water.PendingOutflow, 0.0);
}

TEST(VlStockLedger, StockThatIsNotFallingNeverRunsOut)
{
    FVlStockLedger Water("Agua", "L", 50.0, 100.0, 30.0, 10.0);
    Water.SetRates(3.0, 3.0);
    // With no net loss there is nothing to divide by. 1e9 stands for "never", and callers can
    // compare with it exactly.
    EXPECT_EQ(Water.SolsRemaining(), 1e9);
    Water.SetRates(4.0, 3.0);
    EXPECT_EQ(Water.SolsRemaining(), 1e9);
}

TEST(VlResourceHistoryEntry, SavesUnderLowerCamelKeys)
{
    const FVlResourceHistoryEntry Entry{14, 0.0, 1.85, 5.04, 3.19};
    const std::string Json = VlRecord::ToJsonString(Entry);
    // Compares the whole string, so key order and the "0.0" form are fixed as well as the names.
    EXPECT_EQ(Json, R"({"sol":14,"valueAtEnd":0.0,"produced":1.85,"consumed":5.04,"lost":3.19})");
    FVlResourceHistoryEntry Read;
    ASSERT_TRUE(VlRecord::FromJsonString(Json, Read));
    EXPECT_EQ(Read.Sol, 14);
    EXPECT_EQ(Read.Lost, 3.19);
}
