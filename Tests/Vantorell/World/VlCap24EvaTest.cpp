#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Support/VlTempTree.h"
#include "Vantorell/Core/VlTypesLibrary.h"
#include "Vantorell/World/Habitat/VlCap24Site.h"
#include "VlCap24TestGame.h"

namespace
{
constexpr double Hour = 3600.0;

bool IsStorm(const FVlSpaceWeatherConditions& Conditions)
{
    return Conditions.bProtonEvent || Conditions.bFlareActive || Conditions.bCmeArrivalPending ||
           Conditions.SurfaceDoseFactor > 1.05;
}

class Cap24EvaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Game.Start());
        ASSERT_TRUE(Game.SkipTo("c24_03_salida"));
    }

    UGameInstance* GI() const { return Game.Game(); }
    UVlSpaceWeatherSubsystem& Weather() const { return *Game.SpaceWeather(); }

    // Replays the window so that its moment RealOffset seconds after its first midnight is now,
    // with Compression real seconds per mission second, and brings the conditions up to date.
    void ReplayNow(double RealOffset, double Compression)
    {
        const double Now = Game.Now();
        Weather().ProjectOntoMission(Now - RealOffset / Compression, Compression);
    }

    // The first stormy moment of the replayed window and the first calm one after it, in seconds
    // after its first midnight, searched a minute at a time.
    bool FindStorm(double& OutStart, double& OutCalm)
    {
        ReplayNow(0.0, 1.0);
        const double Now = Game.Now();
        double Offset = 0.0;
        for (; Offset < 40.0 * 86400.0 && !IsStorm(Weather().ComputeConditions(Now + Offset)); Offset += 600.0)
        {
        }
        if (Offset >= 40.0 * 86400.0)
        {
            return false;
        }
        OutStart = Offset;
        for (; Offset < OutStart + 20.0 * 86400.0 && IsStorm(Weather().ComputeConditions(Now + Offset)); Offset += 60.0)
        {
        }
        OutCalm = Offset;
        return OutCalm < OutStart + 20.0 * 86400.0;
    }

    FVlCap24Game Game;
};

TEST(Cap24Site, TheShippedSiteGivesTheLandersDistance)
{
    // The game's own project folder, source file first.
    std::string Path;
    EXPECT_NEAR(VlCap24Site::ReadLandingDistance_m(Path), 159.8, 1e-9);
    EXPECT_EQ(Path, VlCap24Site::GetSourcePath());
    EXPECT_NEAR(VlCap24Play::GetLandingDistance_m(), 159.8, 0.5);
}

TEST(Cap24Site, TheCopyStandsInAndAMissingSiteMeansNoWalk)
{
    FVlTempTree Project;
    std::string Path;
    EXPECT_EQ(VlCap24Site::ReadLandingDistance_m(Path), 0.0);
    EXPECT_EQ(Path, VlCap24Site::GetCopyPath());
    EXPECT_DOUBLE_EQ(VlCap24Site::TripHours(0.0, VlCap24Play::GetWalkSpeed(3.71)), 1.25);

    Project.WriteFile("Content/Datos/Copias/SourceAssets/Terrain/Redaved/sitio.json",
                      R"({"Distancia_Aterrizaje_Base_m": 200})");
    EXPECT_EQ(VlCap24Site::ReadLandingDistance_m(Path), 200.0) << "the copy, key in any case";
    for (const char* Damaged : {"[159.8]", "{\"distancia_aterrizaje_base_m\": -5}", "{", ""})
    {
        Project.WriteFile("SourceAssets/Terrain/Redaved/sitio.json", Damaged);
        EXPECT_EQ(VlCap24Site::ReadLandingDistance_m(Path), 0.0) << Damaged;
        EXPECT_EQ(Path, VlCap24Site::GetSourcePath());
    }
}

TEST(Cap24Site, WalkingInMarsGravity)
{
    EXPECT_NEAR(VlCap24Play::GetWalkSpeed(3.71), 0.9136, 1e-4);
    EXPECT_NEAR(VlCap24Play::GetWalkSpeed(3.71) * 100.0, 91.4, 0.05);
}

TEST_F(Cap24EvaTest, PlanOffersEveryCrewMemberTheTripsFigures)
{
    const FVlEvaPlan Plan = VlCap24Play::BuildEvaPlan(GI());
    ASSERT_EQ(Plan.Options.size(), 6u);
    EXPECT_NEAR(Plan.Distance_m, 159.8, 0.5);
    EXPECT_NEAR(Plan.Hours, 1.347, 1e-3);
    int32_t Lowest = 0;
    for (const FVlEvaOption& Option : Plan.Options)
    {
        EXPECT_NEAR(Option.SuitO2_Kg, 0.0459, 1e-4);
        EXPECT_NEAR(Option.TripDose_mSv,
                    Game.Resources()->EstimateTaskDose_mSv(EVlDoseLocation::SuperficieExterior, Plan.Hours), 1e-12);
        Lowest += Option.bLowestDose ? 1 : 0;
        if (Option.bLowestDose)
        {
            EXPECT_TRUE(Option.bEligible);
            EXPECT_GT(Option.TripDose_mSv, 0.0);
        }
    }
    EXPECT_GE(Lowest, 1);
    EXPECT_EQ(VlCap24Play::BuildEvaPlan(nullptr).WaitHours, -1.0);
    EXPECT_TRUE(VlCap24Play::BuildEvaPlan(nullptr).Options.empty());
}

TEST_F(Cap24EvaTest, ChoosingTheTripRecordsItAndTheMemberGoesOut)
{
    ReplayNow(0.0, 1.0);
    const FVlEvaPlan Plan = VlCap24Play::BuildEvaPlan(GI());
    ASSERT_FALSE(Plan.bWeatherEvent) << "the window opens calm";
    const FVlEvaOption* Chosen = nullptr;
    for (const FVlEvaOption& Option : Plan.Options)
    {
        if (Option.bLowestDose && Chosen == nullptr)
        {
            Chosen = &Option;
        }
    }
    ASSERT_NE(Chosen, nullptr);
    const double Before = Game.Now();
    ASSERT_TRUE(VlCap24Play::ChooseEva(GI(), Chosen->Crew, true));
    EXPECT_EQ(Game.Now(), Before) << "calm weather: no wait";
    UVlNarrativeSubsystem& Story = *Game.Narrative();
    EXPECT_EQ(Story.GetDecision("c24_quien_sale"), UVlTypesLibrary::CrewToId(Chosen->Crew));
    EXPECT_EQ(Story.GetDecision("c24_cuando"), FName("ahora"));
    EXPECT_NEAR(Story.GetNumber("c24_eva_horas", 0.0), Plan.Hours, 1e-6);
    EXPECT_NEAR(Story.GetNumber("c24_eva_dosis_estimada", 0.0), Chosen->TripDose_mSv, 1e-6);
    EXPECT_NEAR(Story.GetNumber("c24_eva_o2_kg", 0.0), Chosen->SuitO2_Kg, 1e-6);
    Story.Tick(0.0f);
    EXPECT_EQ(Game.Resources()->GetCrewDose(Chosen->Crew).Location, EVlDoseLocation::SuperficieExterior);
    EXPECT_FALSE(VlCap24Play::ChooseEva(GI(), Chosen->Crew, true)) << "the step is over";
}

TEST_F(Cap24EvaTest, AMemberWhoMayNotGoOutIsRefused)
{
    Game.Resources()->AddCrewDose(EVlCrew::ZaraVadev, 700.0);
    const FVlEvaPlan Plan = VlCap24Play::BuildEvaPlan(GI());
    for (const FVlEvaOption& Option : Plan.Options)
    {
        if (Option.Crew == EVlCrew::ZaraVadev)
        {
            EXPECT_FALSE(Option.bEligible);
            EXPECT_FALSE(Option.bLowestDose);
        }
    }
    EXPECT_FALSE(VlCap24Play::ChooseEva(GI(), EVlCrew::ZaraVadev, false));
    EXPECT_FALSE(VlCap24Play::ChooseEva(GI(), EVlCrew::Revu, false)) << "not among the crew on Mars";
    EXPECT_FALSE(Game.Narrative()->HasFlag("c24_salida_elegida"));
}

// The same storm of the replayed window, stretched so that it calms after about four and a half
// hours of mission time, or so that it lasts well past the three days the plan looks ahead.
TEST_F(Cap24EvaTest, SpaceWeatherAdvisesWaitingOnlyForACalmItCanSee)
{
    double StormStart = 0.0;
    double Calm = 0.0;
    ASSERT_TRUE(FindStorm(StormStart, Calm));

    ReplayNow(0.0, 1.0);
    const FVlEvaPlan Quiet = VlCap24Play::BuildEvaPlan(GI());
    EXPECT_FALSE(Quiet.bWeatherEvent);
    EXPECT_EQ(Quiet.WaitHours, -1.0);
    EXPECT_EQ(Quiet.Advice.ToString(), "DONKI: sin fulguraciones, protones ni eyecciones hacia Marte. Se puede salir.");

    struct FCase
    {
        double Compression;
        double WaitHours;
        const char* Advice;
        const char* Why;
    };
    const FCase Cases[] = {
        {(Calm - StormStart) / (4.5 * Hour), 5.0, ". Aconseja esperar unas 5 h a que pase.", "calm after four and a half hours"},
        {(Calm - StormStart) / (500.0 * Hour), -1.0, ". No se calma en las próximas 72 h.", "no calm within three days"},
    };
    for (const FCase& Case : Cases)
    {
        ReplayNow(StormStart, Case.Compression);
        const FVlEvaPlan Plan = VlCap24Play::BuildEvaPlan(GI());
        EXPECT_TRUE(Plan.bWeatherEvent) << Case.Why;
        EXPECT_EQ(Plan.WaitHours, Case.WaitHours) << Case.Why;
        const FVlSpaceWeatherConditions Now = Weather().GetConditions();
        EXPECT_EQ(Plan.Advice.ToString(), "DONKI: " + Now.Summary.ToString() + Case.Advice) << Case.Why;
        EXPECT_EQ(Plan.DoseFactorNow, Now.SurfaceDoseFactor) << Case.Why;
        // The trip's dose follows the surface factor now, against the calm window's.
        EXPECT_NEAR(Plan.Options[0].TripDose_mSv / Quiet.Options[0].TripDose_mSv,
                    Now.SurfaceDoseFactor / Quiet.DoseFactorNow, 1e-6)
            << Case.Why;
    }
}

TEST_F(Cap24EvaTest, WaitingForTheCalmMovesTheClockOnlyWhenOneIsInSight)
{
    double StormStart = 0.0;
    double Calm = 0.0;
    ASSERT_TRUE(FindStorm(StormStart, Calm));
    struct FCase
    {
        double Hours;
        bool bWait;
        double Moved;
        const char* When;
    };
    const FCase Cases[] = {
        {4.5, true, 5.0 * Hour, "esperar"},
        {4.5, false, 0.0, "ahora"},
        {500.0, true, 0.0, "ahora"},
    };
    for (const FCase& Case : Cases)
    {
        FVlCap24Game Fresh;
        ASSERT_TRUE(Fresh.Start());
        ASSERT_TRUE(Fresh.SkipTo("c24_03_salida"));
        const double Now = Fresh.Now();
        const double Compression = (Calm - StormStart) / (Case.Hours * Hour);
        Fresh.SpaceWeather()->ProjectOntoMission(Now - StormStart / Compression, Compression);
        ASSERT_TRUE(VlCap24Play::ChooseEva(Fresh.Game(), EVlCrew::ZaraVadev, Case.bWait)) << Case.Hours;
        EXPECT_NEAR(Fresh.Now() - Now, Case.Moved, 1e-6) << Case.Hours << " " << Case.bWait;
        EXPECT_EQ(Fresh.Narrative()->GetDecision("c24_cuando"), FName(Case.When)) << Case.Hours;
    }
}
} // namespace
