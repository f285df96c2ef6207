#include <gtest/gtest.h>

#include <cmath>

#include "VlCap24TestGame.h"

namespace
{
namespace Load = VlNames::Load;
constexpr double Sol = UVlMissionClock::SecondsPerSol;

class Cap24PowerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(Game.Start()); }

    void PlayTo(const char* BeatId) { ASSERT_TRUE(Game.SkipTo(BeatId)) << "stopped at " << Game.Beat().ToString(); }

    // The clock moved to the next moment, after Seconds from now, at which the Sun is up (or down).
    void MoveToSun(bool bUp)
    {
        for (int32_t Minute = 0; Minute < 2000 && VlCap24Play::IsNight(GI()) == bUp; ++Minute)
        {
            Game.Clock()->SetMissionSeconds(Game.Now() + 60.0);
        }
        ASSERT_NE(VlCap24Play::IsNight(GI()), bUp);
    }

    bool HeaterEnabled() const
    {
        for (const FVlPowerLoad& L : Game.Resources()->GetPowerLoads())
        {
            if (L.Id == Load::Calentador)
            {
                return L.bEnabled;
            }
        }
        return false;
    }

    UGameInstance* GI() const { return Game.Game(); }

    FVlCap24Game Game;
};

TEST_F(Cap24PowerTest, HeaterStartsOnBusCAndTheBusFollowsThePriorityUntilChosen)
{
    PlayTo("c24_09_potencia");
    EXPECT_EQ(VlCap24Play::GetLoadBus(GI(), Load::Calentador), 2);
    EXPECT_EQ(VlCap24Play::GetBusLabel(2).ToString(), "C");
    EXPECT_EQ(VlCap24Play::GetBusLabel(9).ToString(), "C");
    Game.Resources()->SetLoadPriority(Load::Agua, 2);
    EXPECT_EQ(VlCap24Play::GetLoadBus(GI(), Load::Agua), 1) << "priority 2 is bus B";
    EXPECT_EQ(VlCap24Play::GetLoadBus(GI(), "no_existe"), 2);
    Game.Narrative()->SetVariable("c24_bus_agua", "a");
    EXPECT_EQ(VlCap24Play::GetLoadBus(GI(), Load::Agua), 0) << "the stored bus wins, in any case";

    ASSERT_TRUE(VlCap24Play::ConfirmPower(GI()));
    Game.Narrative()->Tick(0.0f);
    EXPECT_TRUE(VlCap24Play::IsThreeSolsBeat(GI()));
}

TEST_F(Cap24PowerTest, BusCGoesOffAtNightAndComesBackByDay)
{
    PlayTo("c24_09_potencia");
    VlCap24Play::AssignLoadToBus(GI(), Load::Calentador, 2);
    EXPECT_EQ(Game.Narrative()->GetVariable("c24_bus_calentador"), "C");
    EXPECT_EQ(Game.Narrative()->GetDecision("c24_bus_calentador_final"), FName("C"));
    for (const FVlPowerLoad& L : Game.Resources()->GetPowerLoads())
    {
        if (L.Id == Load::Calentador)
        {
            EXPECT_EQ(L.Priority, 3);
        }
    }
    MoveToSun(false);
    VlCap24Play::ApplyBusPlan(GI());
    EXPECT_FALSE(HeaterEnabled()) << "night";
    EXPECT_FALSE(Game.Resources()->IsLoadPowered(Load::Calentador));
    MoveToSun(true);
    VlCap24Play::ApplyBusPlan(GI());
    EXPECT_TRUE(HeaterEnabled()) << "day";

    // Bus A keeps it on through the night; switched off by hand it stays off by day.
    VlCap24Play::AssignLoadToBus(GI(), Load::Calentador, 0);
    MoveToSun(false);
    VlCap24Play::ApplyBusPlan(GI());
    EXPECT_TRUE(HeaterEnabled());
    VlCap24Play::SetLoadConnected(GI(), Load::Calentador, false);
    EXPECT_FALSE(HeaterEnabled());
    EXPECT_FALSE(VlCap24Play::IsLoadConnected(GI(), Load::Calentador));
    VlCap24Play::SetLoadConnected(GI(), Load::Calentador, true);
    EXPECT_TRUE(HeaterEnabled());
}

TEST_F(Cap24PowerTest, BusPanelRowsShowTheSixHabitatLoads)
{
    const std::vector<FVlBusPanelRow> Rows = VlCap24Play::GetBusPanelRows(GI());
    ASSERT_EQ(Rows.size(), 6u);
    EXPECT_EQ(Rows[0].Id, Load::SoporteVital);
    EXPECT_EQ(Rows[0].Bus, 0);
    EXPECT_TRUE(Rows[0].bPowered);
    EXPECT_EQ(Rows[5].Id, Load::Calentador);
    EXPECT_EQ(Rows[5].Label.ToString(), "Calentador de semillas");
    EXPECT_TRUE(Rows[5].bConnected);
    EXPECT_TRUE(VlCap24Play::GetBusPanelRows(nullptr).empty());
}

TEST_F(Cap24PowerTest, VururizLoadStaysWithinATenthAndFull)
{
    VlCap24Play::SetAlientoLoad(GI(), 0.05);
    EXPECT_NEAR(Game.Resources()->GetAlientoLoadFraction(), 0.1, 1e-12);
    VlCap24Play::SetAlientoLoad(GI(), 1.3);
    EXPECT_NEAR(Game.Resources()->GetAlientoLoadFraction(), 1.0, 1e-12);
}

TEST_F(Cap24PowerTest, SolsCannotBeAdvancedBeforeThePowerStep)
{
    PlayTo("c24_07_lavar");
    const double Before = Game.Now();
    const FVlSolAdvanceResult Result = VlCap24Play::AdvanceSol(GI());
    EXPECT_FALSE(Result.bAdvanced);
    EXPECT_FALSE(Result.bRestarted);
    EXPECT_EQ(Result.Message.ToString(), "Todavía no toca avanzar los soles.");
    EXPECT_EQ(Game.Now(), Before);
    EXPECT_EQ(VlCap24Play::GetSolsSurvived(GI()), 0);
    EXPECT_EQ(VlCap24Play::AdvanceSol(nullptr).Message.ToString(), "");
}

TEST_F(Cap24PowerTest, HeaterOnBusCFreezesTheSeedAndTheSolStartsAgain)
{
    PlayTo("c24_09_potencia");
    ASSERT_EQ(VlCap24Play::GetLoadBus(GI(), Load::Calentador), 2);
    const double Before = Game.Now();
    const FVlSolAdvanceResult Result = VlCap24Play::AdvanceSol(GI());
    EXPECT_TRUE(Result.bRestarted);
    EXPECT_FALSE(Result.bAdvanced);
    EXPECT_EQ(Result.SolsSurvived, 0);
    EXPECT_NE(Result.Message.ToString().find("calentador"), std::string::npos);
    EXPECT_EQ(VlCap24Play::GetRestartCount(GI()), 1);
    EXPECT_NEAR(Game.Now(), Before, 1.0);
    Game.Narrative()->Tick(0.0f);
    EXPECT_TRUE(VlCap24Play::IsThreeSolsBeat(GI()));
    EXPECT_EQ(Game.Events().RestartHints.size(), 1u);
}

TEST_F(Cap24PowerTest, HeaterOnBusAComesThroughThreeSolsAndTheSproutShows)
{
    PlayTo("c24_09_potencia");
    VlCap24Play::AssignLoadToBus(GI(), Load::Calentador, 0);
    for (int32_t Expected = 1; Expected <= 3; ++Expected)
    {
        const double Before = Game.Now();
        const FVlSolAdvanceResult Result = VlCap24Play::AdvanceSol(GI());
        ASSERT_TRUE(Result.bAdvanced) << "sol " << Expected;
        EXPECT_FALSE(Result.bRestarted);
        EXPECT_EQ(Result.SolsSurvived, Expected);
        EXPECT_NEAR(Game.Now() - Before, Sol, 0.01);
        EXPECT_EQ(Result.Message.ToString(),
                  "Sol " + std::to_string(Expected) + " de 3: el calentador aguantó la noche.");
        EXPECT_EQ(Game.Narrative()->HasFlag("c24_brote"), Expected == 3);
    }
    Game.Narrative()->Tick(0.0f);
    const FName Beat = Game.Beat();
    EXPECT_TRUE(Beat == FName("c24_10_brote") || Beat == FName("c24_10_musica")) << Beat.ToString();
    EXPECT_EQ(VlCap24Play::GetRestartCount(GI()), 0);
}

TEST_F(Cap24PowerTest, AFrozenSecondNightKeepsTheFirstSol)
{
    PlayTo("c24_09_potencia");
    VlCap24Play::AssignLoadToBus(GI(), Load::Calentador, 0);
    ASSERT_TRUE(VlCap24Play::AdvanceSol(GI()).bAdvanced);
    VlCap24Play::AssignLoadToBus(GI(), Load::Calentador, 2);
    const FVlSolAdvanceResult Frozen = VlCap24Play::AdvanceSol(GI());
    ASSERT_TRUE(Frozen.bRestarted);
    EXPECT_EQ(Frozen.SolsSurvived, 1);
    // The chapter enters its beat again after the replay; the sol already survived stays counted.
    Game.Narrative()->Tick(0.0f);
    EXPECT_EQ(VlCap24Play::GetSolsSurvived(GI()), 1);
    // The player takes the hint and puts the heater back on bus A.
    VlCap24Play::AssignLoadToBus(GI(), Load::Calentador, 0);
    EXPECT_EQ(VlCap24Play::AdvanceSol(GI()).SolsSurvived, 2);
    EXPECT_EQ(VlCap24Play::AdvanceSol(GI()).SolsSurvived, 3);
    EXPECT_TRUE(Game.Narrative()->HasFlag("c24_brote"));
    EXPECT_EQ(VlCap24Play::GetRestartCount(GI()), 1);
}

TEST_F(Cap24PowerTest, SolsSurvivedCountWholeSolsWithASecondToSpare)
{
    PlayTo("c24_09_tres_soles");
    const double Start = Game.Narrative()->GetNumber("c24_tres_soles_inicio", -1.0);
    struct FCase
    {
        double After;
        int32_t Sols;
        const char* Why;
    };
    const FCase Cases[] = {
        {0.0, 0, "just begun"},
        {Sol - 2.0, 0, "two seconds short"},
        {Sol - 0.5, 1, "half a second short counts"},
        {2.0 * Sol, 2, "two sols"},
        {10.0 * Sol, 3, "never more than three"},
    };
    for (const FCase& Case : Cases)
    {
        Game.Clock()->SetMissionSeconds(Start + Case.After);
        EXPECT_EQ(VlCap24Play::GetSolsSurvived(GI()), Case.Sols) << Case.Why;
    }
}

TEST_F(Cap24PowerTest, AListenerStoppingEachAdvanceOnlySlowsTheSol)
{
    PlayTo("c24_09_tres_soles");
    VlCap24Play::AssignLoadToBus(GI(), Load::Calentador, 0);
    const TUniqueObjectPtr<UVlAdvanceStopper> Stopper = NewObject<UVlAdvanceStopper>(nullptr);
    Stopper->Clock = Game.Clock();
    const FDelegateHandle Handle = Game.Clock()->OnAdvance.AddUObject(Stopper.get(), &UVlAdvanceStopper::Stop);
    const double Before = Game.Now();
    const FVlSolAdvanceResult Result = VlCap24Play::AdvanceSol(GI());
    Game.Clock()->OnAdvance.Remove(Handle);
    EXPECT_TRUE(Result.bAdvanced) << "the greenhouse steps on until the sol is over";
    EXPECT_EQ(Result.SolsSurvived, 1);
    EXPECT_NEAR(Game.Now() - Before, Sol, 0.01);
}

// Asks for a greenhouse sol from inside a clock advance, where the clock refuses to move.
class UVlNestedSol : public UObject
{
    VL_OBJECT_BODY(UVlNestedSol, UObject)
public:
    UGameInstance* Game = nullptr;
    FVlSolAdvanceResult Result;
    bool bAsked = false;
    void Ask(double, double)
    {
        if (!bAsked)
        {
            bAsked = true;
            Result = VlCap24Play::AdvanceSol(Game);
        }
    }
};

TEST_F(Cap24PowerTest, ASolTheClockCouldNotReachIsNotReportedAdvanced)
{
    PlayTo("c24_09_tres_soles");
    VlCap24Play::AssignLoadToBus(GI(), Load::Calentador, 0);
    const TUniqueObjectPtr<UVlNestedSol> Nested = NewObject<UVlNestedSol>(nullptr);
    Nested->Game = GI();
    const FDelegateHandle Handle = Game.Clock()->OnAdvance.AddUObject(Nested.get(), &UVlNestedSol::Ask);
    Game.Clock()->AdvanceBy(1.0, FText());
    Game.Clock()->OnAdvance.Remove(Handle);
    ASSERT_TRUE(Nested->bAsked);
    EXPECT_FALSE(Nested->Result.bAdvanced);
    EXPECT_FALSE(Nested->Result.bRestarted);
    EXPECT_EQ(Nested->Result.SolsSurvived, 0);
    EXPECT_TRUE(Nested->Result.Message.IsEmpty());
    EXPECT_FALSE(Game.Narrative()->HasFlag("c24_brote"));
}
} // namespace
