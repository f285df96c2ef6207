/*
 * Runs the resource service inside a real game instance and checks its numbers, its events and its
 * saved section. Each test puts the mission clock at a sol and usually loads a scenario, then
 * changes stocks, loads or crew, and either moves time through the clock or hands the service a
 * piece of time directly. Results come back by two ways: the service's getters and a probe bound
 * to its events. The order matters, because loading a scenario raises events of its own, so tests
 * clear the probe before the part they measure. Exact amounts rest on a sol of 88775.244 s, which
 * is 24.65979 h.
 */
#include "Vantorell/Core/VlResourceSubsystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "Platform/Core/Log.h"
#include "Platform/Core/Ticker.h"
#include "Support/VlTempTree.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlNames.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/Core/VlSpaceWeatherSubsystem.h"
#include "Vantorell/Sim/VlLife.h"

namespace
{
// Records what the resource service raises.
class UVlResourceProbe : public UObject
{
    VL_OBJECT_BODY(UVlResourceProbe, UObject)
public:
    struct FWarning
    {
        EVlResource Resource;
        EVlWarningLevel Level;
        std::string Message;
    };
    // Serves two events: for a dose threshold the number is in mSv, for an incapacitated crew
    // member it is a count of sols.
    struct FThreshold
    {
        EVlCrew Crew;
        double Threshold_mSv;
    };

    void HandleWarning(EVlResource Resource, EVlWarningLevel Level, const FText& Message)
    {
        Warnings.push_back({Resource, Level, Message.ToString()});
    }
    void HandleThreshold(EVlCrew Crew, double Threshold_mSv, double Total_mSv) { Thresholds.push_back({Crew, Threshold_mSv}); }
    void HandleReset(EVlResource Cause, const FText& Hint)
    {
        ResetCauses.push_back(Cause);
        LastHint = Hint.ToString();
    }
    // The sols go into Threshold_mSv, so a 3.0 read from Incapacitated means three sols out, not a
    // dose.
    void HandleIncapacitated(EVlCrew Crew, int32_t Sols) { Incapacitated.push_back({Crew, static_cast<double>(Sols)}); }
    void HandleUpdated(double MissionSeconds) { ++Updates; }

    void Listen(UVlResourceSubsystem& Resources)
    {
        Resources.OnResourceWarning.AddDynamic(this, &UVlResourceProbe::HandleWarning);
        Resources.OnDoseThreshold.AddDynamic(this, &UVlResourceProbe::HandleThreshold);
        Resources.OnSolResetRequired.AddDynamic(this, &UVlResourceProbe::HandleReset);
        Resources.OnCrewIncapacitated.AddDynamic(this, &UVlResourceProbe::HandleIncapacitated);
        Resources.OnResourcesUpdated.AddDynamic(this, &UVlResourceProbe::HandleUpdated);
    }
    // Forgets what was recorded but leaves the bindings in place, so the probe goes on listening.
    void Clear()
    {
        Warnings.clear();
        Thresholds.clear();
        ResetCauses.clear();
        LastHint.clear();
        Incapacitated.clear();
        Updates = 0;
    }

    std::vector<FWarning> Warnings;
    std::vector<FThreshold> Thresholds;
    std::vector<EVlResource> ResetCauses;
    std::string LastHint;
    std::vector<FThreshold> Incapacitated;
    int32_t Updates = 0;
};

// A game instance with the clock, the settings, space weather (no data: factor 1) and resources,
// in a project folder of its own.
class VlResourceSubsystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The core ticker is shared by the whole process; the reset keeps callbacks left by an
        // earlier test out of this one.
        FTSTicker::GetCoreTicker().Reset();
        GameInstance = NewObject<UGameInstance>(nullptr);
        GameInstance->Init({UVlMissionClock::StaticClass(), UVlSettingsSubsystem::StaticClass(),
                            UVlSpaceWeatherSubsystem::StaticClass(), UVlResourceSubsystem::StaticClass()});
        // These plain pointers belong to the game instance and are of no use once TearDown resets
        // it.
        Clock = GetMissionClock(GameInstance.get());
        Resources = GetResourceSubsystem(GameInstance.get());
        Settings = GetSettingsSubsystem(GameInstance.get());
        ASSERT_NE(Clock, nullptr);
        ASSERT_NE(Resources, nullptr);
        ASSERT_NE(Settings, nullptr);
        Probe = NewObject<UVlResourceProbe>(nullptr);
        Probe->Listen(*Resources);
    }

    void TearDown() override
    {
        // The instance goes while Probe still exists, so an event raised during its shutdown would
        // still find a living listener.
        GameInstance.reset();
        FTSTicker::GetCoreTicker().Reset();
    }

    // Chapter 24 at the start of sol 18.
    void StartCap24()
    {
        // The clock moves before the load so that the chapter begins at sol 18 and not wherever
        // the clock stood.
        Clock->SetMissionSeconds(Clock->GetSolStartSeconds(18));
        ASSERT_TRUE(Resources->LoadScenario(VlNames::Chapter::Cap24));
        // Loading raises at least an update, which would otherwise be counted as the test's own.
        Probe->Clear();
    }

    // Returns the seconds that really passed, which are fewer than asked when a failure stops the
    // advance.
    double Advance(double Seconds) { return Clock->AdvanceBy(Seconds, FText::FromString("prueba")); }

    // Declared before the game instance, so the folder is made first and removed last.
    FVlTempTree Tree;
    TUniqueObjectPtr<UGameInstance> GameInstance;
    UVlMissionClock* Clock = nullptr;
    UVlResourceSubsystem* Resources = nullptr;
    UVlSettingsSubsystem* Settings = nullptr;
    TUniqueObjectPtr<UVlResourceProbe> Probe;
};

TEST_F(VlResourceSubsystemTest, DoseOfADayDependsOnWhereTheCrewIs)
{
    StartCap24();
    Resources->SetCrewLocation(EVlCrew::ZorudoZudoz, EVlDoseLocation::TransitoOrbita);
    Resources->SetCrewLocation(EVlCrew::VavadRediv, EVlDoseLocation::SuperficieExterior);
    Resources->SetCrewLocation(EVlCrew::DidavRodir, EVlDoseLocation::Refugio);
    // The crew starts the chapter with dose already received, so only the difference over the day
    // can be compared with a rate.
    std::map<EVlCrew, double> Before;
    for (const FVlCrewDose& Dose : Resources->GetAllCrewDoses())
    {
        Before[Dose.Crew] = Dose.Total_mSv;
    }
    // A day of 86400 s, not a sol: the rates expected below are per day. The assertion makes sure
    // that no failure cut the day short.
    ASSERT_DOUBLE_EQ(Advance(86400.0), 86400.0);

    auto Gained = [&](EVlCrew Crew) { return Resources->GetCrewDose(Crew).Total_mSv - Before[Crew]; };
    const double Surface_mSv = Gained(EVlCrew::VavadRediv);
    EXPECT_NEAR(Gained(EVlCrew::ZorudoZudoz), 1.8, 1e-6) << "unshielded cruise rate";
    EXPECT_NEAR(Surface_mSv, 0.64, 1e-6) << "unshielded surface rate";
    EXPECT_GE(Gained(EVlCrew::DidavRodir), 0.0) << "the refuge shields, it never removes dose";
    EXPECT_LT(Gained(EVlCrew::DidavRodir), Surface_mSv);
    // This crew member and the next are not moved by the test, so they show the places the
    // scenario gives. On Earth the day's share is 2.5 / 365.25 = 0.0068446 mSv.
    EXPECT_NEAR(Gained(EVlCrew::VariveVivovi), 0.64, 1e-6) << "a habitat without cover shields nothing";
    EXPECT_NEAR(Gained(EVlCrew::DazireDiRizur), 0.006844626967830253, 1e-12) << "2.5 mSv a year on Earth";
}

TEST_F(VlResourceSubsystemTest, DoseNeverDecreases)
{
    StartCap24();
    const double Start_mSv = Resources->GetCrewDose(EVlCrew::ZaraVadev).Total_mSv;
    Resources->AddCrewDose(EVlCrew::ZaraVadev, -50.0);
    EXPECT_EQ(Resources->GetCrewDose(EVlCrew::ZaraVadev).Total_mSv, Start_mSv);

    // The section is saved before a further day of dose. Taking its total as it stands would lower
    // the dose, so with this flag set the load has to keep the later one. The 1e-9 allows for
    // rounding on the way through text.
    Resources->bKeepDosesOnRestore = true;
    const std::string Section = Resources->SaveSectionJson();
    Advance(86400.0);
    const double Later_mSv = Resources->GetCrewDose(EVlCrew::ZaraVadev).Total_mSv;
    ASSERT_TRUE(Resources->LoadSectionJson(Section));
    EXPECT_GE(Resources->GetCrewDose(EVlCrew::ZaraVadev).Total_mSv, Later_mSv - 1e-9)
        << "a replayed sol keeps the radiation received";
}

TEST_F(VlResourceSubsystemTest, EachThresholdIsAnnouncedOnceWhenCrossed)
{
    StartCap24();
    const double Start_mSv = Resources->GetCrewDose(EVlCrew::ZorudoZudoz).Total_mSv;
    Advance(3600.0);
    EXPECT_TRUE(Probe->Thresholds.empty()) << "the dose of the cruise and the first sols is below 600 mSv";

    // Start_mSv was read before the first hour, so this brings the total to 600 plus that hour's
    // dose, and the 400 added later carries it past 1000. Two advances follow each addition: the
    // second would show a threshold announced twice.
    Resources->AddCrewDose(EVlCrew::ZorudoZudoz, 600.0 - Start_mSv);
    Advance(3600.0);
    Advance(3600.0);
    Resources->AddCrewDose(EVlCrew::ZorudoZudoz, 400.0);
    Advance(3600.0);
    Advance(3600.0);
    ASSERT_EQ(Probe->Thresholds.size(), 2u);
    EXPECT_EQ(Probe->Thresholds[0].Crew, EVlCrew::ZorudoZudoz);
    EXPECT_EQ(Probe->Thresholds[0].Threshold_mSv, 600.0);
    EXPECT_EQ(Probe->Thresholds[1].Threshold_mSv, 1000.0);
    EXPECT_EQ(Resources->GetCrewDose(EVlCrew::ZorudoZudoz).Level, EVlWarningLevel::Critico);
}

TEST_F(VlResourceSubsystemTest, DoseAlreadyAnnouncedIsNotAnnouncedAgainAfterALoad)
{
    StartCap24();
    // Enough to take this crew member over exactly one threshold.
    Resources->AddCrewDose(EVlCrew::ZaraVadev, 100.0);
    Advance(60.0);
    ASSERT_EQ(Probe->Thresholds.size(), 1u);
    // Saved after the announcement, so the section has to carry the fact that it was made;
    // otherwise the next advance would announce it again.
    const std::string Section = Resources->SaveSectionJson();
    ASSERT_TRUE(Resources->LoadSectionJson(Section));
    Advance(60.0);
    EXPECT_EQ(Probe->Thresholds.size(), 1u);
}

TEST_F(VlResourceSubsystemTest, OxygenOfASolFollowsItsRates)
{
    StartCap24();
    EXPECT_EQ(Resources->GetPeopleOnSurface(), 6);
    Resources->SetAlientoLoadFraction(1.0);
    EXPECT_TRUE(Resources->IsLoadPowered(VlNames::Load::Aliento));
    const double Oxygen_Kg = Resources->GetValue(EVlResource::Oxigeno);
    // Leaves 10 kg, so that the sol's net gain of roughly 1.2 kg has room below the capacity and
    // is not cut off.
    Resources->ConsumeResource(EVlResource::Oxigeno, Oxygen_Kg - 10.0, FText::FromString("prueba"));
    const FVlResourceSnapshot Snapshot = Resources->GetSnapshot(EVlResource::Oxigeno);
    // Six people at 0.84 kg each per sol.
    EXPECT_NEAR(Snapshot.ConsumptionPerSol, 5.04, 1e-9);
    EXPECT_NEAR(Snapshot.ProductionPerSol, VlLife::AlientoOxygenKg(24.65979, 1.0), 1e-9);
    EXPECT_NEAR(Snapshot.ProductionPerSol, 6.2, 0.1);

    // Hands the service one piece exactly a sol long without moving the clock, so the stock must
    // change by the net rate read just before.
    Resources->HandleClockAdvance(0.0, 88775.244);
    EXPECT_NEAR(Resources->GetValue(EVlResource::Oxigeno), 10.0 + Snapshot.NetPerSol, 1e-6);
}

TEST_F(VlResourceSubsystemTest, ReactorPowerGoesToTheMostImportantLoads)
{
    StartCap24();
    Resources->SetAlientoLoadFraction(1.0);
    EXPECT_NEAR(Resources->GetPowerDemand_kW(), 29.0, 1e-9);
    // At the start the supply covers every load that is switched on, so powered and enabled agree.
    // The steps below break that agreement: a load can be enabled and still be shed.
    for (const FVlPowerLoad& Load : Resources->GetPowerLoads())
    {
        EXPECT_EQ(Resources->IsLoadPowered(Load.Id), Load.bEnabled) << Load.Id.ToString();
    }

    // Apply is a plain function pointer, so the lambdas in the table can capture nothing and get
    // the service as their argument.
    struct FStep
    {
        const char* Why;
        void (*Apply)(UVlResourceSubsystem&);
        std::vector<FName> Powered;
        std::vector<FName> Shed;
    };
    using namespace VlNames::Load;
    // The steps build on one another and must stay in this order: the third raises the heater
    // while the reactor is still at the 20 kW set by the second. A smaller priority number ranks
    // higher, as the heater's 1 shows. Loads in neither list, such as Agua in the last two steps,
    // are not checked.
    const FStep Steps[] = {
        {"FORJA does not fit beside the rest", [](UVlResourceSubsystem& R) { R.SetLoadEnabled(Forja, true); },
         {SoporteVital, Aliento, Agua, Comunicaciones, Invernadero, Calentador}, {Forja}},
        {"a weak reactor sheds the greenhouse first",
         [](UVlResourceSubsystem& R) {
             // FORJA goes off first, so that the shortage comes from the weak reactor alone.
             R.SetLoadEnabled(Forja, false);
             R.SetReactorOutput(20.0);
         },
         {SoporteVital, Aliento}, {Invernadero, Calentador}},
        {"a raised priority powers the heater again",
         [](UVlResourceSubsystem& R) { R.SetLoadPriority(Calentador, 1); }, {SoporteVital, Aliento, Calentador},
         {Invernadero}},
    };
    for (const FStep& Step : Steps)
    {
        Step.Apply(*Resources);
        for (FName Id : Step.Powered)
        {
            EXPECT_TRUE(Resources->IsLoadPowered(Id)) << Step.Why << ": " << Id.ToString();
        }
        for (FName Id : Step.Shed)
        {
            EXPECT_FALSE(Resources->IsLoadPowered(Id)) << Step.Why << ": " << Id.ToString();
        }
        EXPECT_LE(Resources->GetValue(EVlResource::Energia), Resources->GetPowerSupply_kW() + 1e-9) << Step.Why;
    }
}

TEST_F(VlResourceSubsystemTest, OxygenFailureAsksOnceForAReplayUnderRealista)
{
    StartCap24();
    // Far more than the tanks hold, which simply empties them. The warning this raises is cleared
    // on the next line.
    Resources->ConsumeResource(EVlResource::Oxigeno, 1e6, FText::FromString("fuga"));
    Probe->Clear();
    const double Asked = 2.0 * UVlResourceSubsystem::SolSeconds;
    EXPECT_LT(Advance(Asked), Asked) << "the failure stops the advance";
    ASSERT_EQ(Probe->ResetCauses.size(), 1u);
    EXPECT_EQ(Probe->ResetCauses[0], EVlResource::Oxigeno);
    EXPECT_NE(Probe->LastHint.find("VURURIZ"), std::string::npos);

    Advance(600.0);
    EXPECT_EQ(Probe->ResetCauses.size(), 1u) << "once per sol";

    // Lands 60 s into the next sol. The tanks are still empty, so the failure returns as soon as a
    // new sol allows it.
    Advance(Clock->GetSolStartSeconds(Clock->GetSol() + 1) - Clock->GetMissionSeconds() + 60.0);
    EXPECT_EQ(Probe->ResetCauses.size(), 2u) << "a new sol may fail again";

    // Unlike the dose announcements, the once-per-sol mark does not survive a save and load, even
    // within the same sol.
    ASSERT_TRUE(Resources->LoadSectionJson(Resources->SaveSectionJson()));
    Advance(600.0);
    EXPECT_EQ(Probe->ResetCauses.size(), 3u) << "a loaded section may fail again";
}

TEST_F(VlResourceSubsystemTest, OxygenFailureIncapacitatesTheCrewUnderImplacable)
{
    // Under this rigor a failure does not stop the clock or ask for a replay; it puts the crew out
    // of action instead.
    Settings->SetRigor(EVlRigor::Implacable);
    StartCap24();
    Resources->ConsumeResource(EVlResource::Oxigeno, 1e6, FText::FromString("fuga"));
    EXPECT_DOUBLE_EQ(Advance(3600.0), 3600.0) << "mission time goes on";
    EXPECT_TRUE(Probe->ResetCauses.empty());
    ASSERT_EQ(Probe->Incapacitated.size(), 6u) << "every crew member on Mars";
    for (const auto& Entry : Probe->Incapacitated)
    {
        EXPECT_EQ(Entry.Threshold_mSv, 3.0);
        EXPECT_TRUE(Resources->GetCrewDose(Entry.Crew).bIncapacitated);
    }
    EXPECT_FALSE(Resources->GetCrewDose(EVlCrew::DazireDiRizur).bIncapacitated);
    Advance(600.0);
    EXPECT_EQ(Probe->Incapacitated.size(), 6u) << "once per sol";

    // With the tanks filled again, no new failure can extend the absence while the sols go by.
    Resources->AddResource(EVlResource::Oxigeno, 1e6, FText::FromString("tanques"));
    // Only 4200 s have passed, so this is still sol 18, the sol of the failure. The crew is out
    // for sols 18, 19 and 20 and returns on 21.
    const int32_t FailedSol = Clock->GetSol();
    Advance(Clock->GetSolStartSeconds(FailedSol + 2) - Clock->GetMissionSeconds() + 60.0);
    EXPECT_TRUE(Resources->GetCrewDose(EVlCrew::ZaraVadev).bIncapacitated) << "three sols out";
    Advance(Clock->GetSolStartSeconds(FailedSol + 3) - Clock->GetMissionSeconds() + 60.0);
    EXPECT_FALSE(Resources->GetCrewDose(EVlCrew::ZaraVadev).bIncapacitated) << "back on the sol they were due";
    EXPECT_EQ(Probe->Incapacitated.size(), 6u);
}

TEST_F(VlResourceSubsystemTest, UnpoweredLifeSupportFailsWithCauseEnergia)
{
    StartCap24();
    Resources->SetLoadEnabled(VlNames::Load::SoporteVital, false);
    // The level follows the switched-off load at once, before any time passes, even though the
    // reactor itself was not touched.
    EXPECT_EQ(Resources->GetSnapshot(EVlResource::Energia).WarningLevel, EVlWarningLevel::Agotado);
    Advance(60.0);
    ASSERT_EQ(Probe->ResetCauses.size(), 1u);
    EXPECT_EQ(Probe->ResetCauses[0], EVlResource::Energia);
}

TEST_F(VlResourceSubsystemTest, TelepresenceDrainsWhileTeleoperatingAndRefillsEachSol)
{
    Clock->SetMissionSeconds(Clock->GetSolStartSeconds(-30) + 1000.0);
    ASSERT_TRUE(Resources->LoadScenario(VlNames::Chapter::Cap12));
    EXPECT_EQ(Resources->GetPeopleOnSurface(), 0) << "the crew orbits Mars";
    // With people on the surface this would be a failure, as in the test above. Here it must cause
    // none.
    Resources->SetLoadEnabled(VlNames::Load::SoporteVital, false);

    Advance(88775.244 * 0.25);
    // One unit goes per hour: a quarter of a sol is 6.16 h, which leaves about 7.84 of the 14.
    EXPECT_NEAR(Resources->GetValue(EVlResource::Telepresencia), 14.0 - 24.65979 * 0.25, 1e-6);
    // The rest of the sol takes more than is left, so a value near 14 can only come from the
    // refill. The 10 s past the boundary use about 0.003.
    const double ToNextSol = Clock->GetSolStartSeconds(-29) - Clock->GetMissionSeconds() + 10.0;
    Advance(ToNextSol);
    EXPECT_GT(Resources->GetValue(EVlResource::Telepresencia), 13.9) << "refilled at the new sol";
    EXPECT_TRUE(Probe->ResetCauses.empty()) << "no failure without crew on Mars";
    EXPECT_TRUE(Probe->Incapacitated.empty());
    const std::vector<FVlResourceHistoryEntry> History = Resources->GetHistory(EVlResource::Telepresencia);
    // The history gains an entry when a sol closes, so it holds the finished sol -30 and not yet
    // the current one.
    ASSERT_EQ(History.size(), 1u);
    EXPECT_EQ(History[0].Sol, -30);
}

TEST_F(VlResourceSubsystemTest, PieceOfNoLengthChangesNothing)
{
    StartCap24();
    // The saved text stands for the whole saved state, so one comparison shows a change in any
    // part of it.
    const std::string Before = Resources->SaveSectionJson();
    const double Now = Clock->GetMissionSeconds();
    Resources->HandleClockAdvance(Now, Now);
    Resources->HandleClockAdvance(Now, Now - 10.0);
    EXPECT_EQ(Resources->SaveSectionJson(), Before);
    EXPECT_EQ(Probe->Updates, 0);
}

TEST_F(VlResourceSubsystemTest, SectionMustHoldNineStocks)
{
    StartCap24();
    const std::string Before = Resources->SaveSectionJson();
    const struct
    {
        const char* Why;
        std::string Text;
    } Cases[] = {
        {"not JSON", "recursos"},
        {"no stocks", "{\"scenario\":\"cap24\"}"},
        {"eight stocks", "{\"stocks\":[{},{},{},{},{},{},{},{}]}"},
        {"ten stocks", "{\"stocks\":[{},{},{},{},{},{},{},{},{},{}]}"},
    };
    // A refused section must leave the state as it was, not half loaded.
    for (const auto& Case : Cases)
    {
        EXPECT_FALSE(Resources->LoadSectionJson(Case.Text)) << Case.Why;
        EXPECT_EQ(Resources->SaveSectionJson(), Before) << Case.Why;
    }
    // Only the number of stocks is required; entries without fields are accepted.
    EXPECT_TRUE(Resources->LoadSectionJson("{\"stocks\":[{},{},{},{},{},{},{},{},{}]}"));
}

TEST_F(VlResourceSubsystemTest, UnknownScenarioIsLoggedAndIntegratesNothing)
{
    FLogCapture Log(false);
    EXPECT_FALSE(Resources->LoadScenario(FName("cap99")));
    EXPECT_TRUE(Log.Contains("Recursos: escenario desconocido 'cap99'", ELogVerbosity::Error));
    EXPECT_TRUE(Resources->GetScenario().IsNone());
    // With no scenario the service skips the hour altogether, so not even an update is raised.
    Probe->Clear();
    Advance(3600.0);
    EXPECT_TRUE(Probe->ResetCauses.empty()) << "a reset habitat must not fail at once";
    EXPECT_EQ(Probe->Updates, 0);
}

TEST_F(VlResourceSubsystemTest, ScenarioStartTakesItsLevelsWithoutWarning)
{
    // Almost no oxygen in the tanks: the chapter starts with under two sols of air.
    FVlResourceTuning Tuning = Resources->GetTuning();
    // Set before the load, because the chapter takes its opening stock from the tuning in force at
    // that moment.
    Tuning.Cap24OxygenTankReserve_Kg = -70.0;
    Resources->SetTuning(Tuning);
    Probe->Clear();
    // The steps of StartCap24 without its final clear, since the events of the load are what is
    // tested here.
    Clock->SetMissionSeconds(Clock->GetSolStartSeconds(18));
    ASSERT_TRUE(Resources->LoadScenario(VlNames::Chapter::Cap24));
    EXPECT_TRUE(Probe->Warnings.empty()) << "where a chapter starts is not news";
    EXPECT_EQ(Probe->Updates, 1);
    EXPECT_EQ(Resources->GetSnapshot(EVlResource::Oxigeno).WarningLevel, EVlWarningLevel::Critico)
        << "the level is the start's own";

    Advance(60.0);
    EXPECT_TRUE(Probe->Warnings.empty()) << "a level that has not changed is not raised later either";
}

TEST_F(VlResourceSubsystemTest, WarningIsRaisedOnlyWhenTheLevelChanges)
{
    StartCap24();
    // The warning comes from the change of stock itself; the clock does not move in this test.
    Resources->ConsumeResource(EVlResource::Agua, 1e6, FText::FromString("fuga"));
    ASSERT_EQ(Probe->Warnings.size(), 1u);
    EXPECT_EQ(Probe->Warnings[0].Resource, EVlResource::Agua);
    EXPECT_EQ(Probe->Warnings[0].Level, EVlWarningLevel::Agotado);
    EXPECT_EQ(Probe->Warnings[0].Message, "Agua: agotado");
    Resources->ConsumeResource(EVlResource::Agua, 1.0, FText::FromString("fuga"));
    EXPECT_EQ(Probe->Warnings.size(), 1u);
}

TEST_F(VlResourceSubsystemTest, StockChangesStayWithinBoundsAndCountWhatDidNotFit)
{
    StartCap24();
    const FText Reason = FText::FromString("prueba");
    const double Water = Resources->GetValue(EVlResource::Agua);
    // The return value is the amount that fitted. It equals the starting stock, so the tanks began
    // half full and the capacity is twice Water.
    EXPECT_DOUBLE_EQ(Resources->AddResource(EVlResource::Agua, 5000.0, Reason), Water) << "up to the capacity";
    EXPECT_DOUBLE_EQ(Resources->ConsumeResource(EVlResource::Agua, -5.0, Reason), 0.0);
    EXPECT_DOUBLE_EQ(Resources->ConsumeResource(EVlResource::Agua, std::nan(""), Reason), 0.0)
        << "an amount that is not a number takes nothing";
    EXPECT_DOUBLE_EQ(Resources->GetValue(EVlResource::Agua), 2.0 * Water);
    // Of the 5000 offered, Water fitted and the rest is counted as lost. The two refused
    // withdrawals add nothing to it.
    EXPECT_DOUBLE_EQ(Resources->GetState().Stocks[static_cast<size_t>(EVlResource::Agua)].LostThisSol, 5000.0 - Water);
}

TEST_F(VlResourceSubsystemTest, BondsArePairsWithoutOrder)
{
    EXPECT_EQ(Resources->GetBond(EVlCrew::ZaraVadev, EVlCrew::DidavRodir), 50.0);
    // 50 + 80 would be 130, so the bond stops at 100. It is read back with the pair reversed,
    // which must give the same bond.
    Resources->AdjustBond(EVlCrew::ZaraVadev, EVlCrew::DidavRodir, 80.0);
    EXPECT_EQ(Resources->GetBond(EVlCrew::DidavRodir, EVlCrew::ZaraVadev), 100.0);
    Resources->AdjustMorale(EVlCrew::ZaraVadev, -500.0);
    EXPECT_EQ(Resources->GetMorale(EVlCrew::ZaraVadev), 0.0);
}
} // namespace
