#include "Vantorell/Narrative/Chapters/VlChapter24.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Support/VlChapterDriver.h"
#include "Vantorell/Core/VlNames.h"

namespace
{
const FName Cap24("cap24");
const FName ThreeSols("c24_09_tres_soles");
const FName ErrorDeRevu("error_de_revu");

// Chapter 24 with the player's choices made: Vavad goes out, three washes.
class Chapter24Test : public ::testing::Test
{
protected:
    void Start(EVlAcademicLevel Level, double MissionSecondsPerFrame = 600.0)
    {
        Game.Narrative()->RecordDecision("c24_quien_sale", "vavad_rediv");
        Game.Narrative()->SetNumber("c24_lavados", 3.0);
        ASSERT_TRUE(Game.StartChapter(Cap24, Level, MissionSecondsPerFrame));
    }

    int32_t CountStarts(FName ChallengeId) const
    {
        const std::vector<FName>& Started = Game.Events().StartedChallenges;
        return static_cast<int32_t>(std::count(Started.begin(), Started.end(), ChallengeId));
    }

    UVlChapter24& Chapter() const { return static_cast<UVlChapter24&>(*Game.Script()); }

    FVlChapterGame Game;
    FVlFlagDriver Driver{Game};
};

class Chapter24LevelTest : public Chapter24Test, public ::testing::WithParamInterface<EVlAcademicLevel>
{
};

TEST_P(Chapter24LevelTest, GreenhouseComesThroughAndTheNewsReachesEarth)
{
    Start(GetParam());
    const int32_t Frames = Driver.PlayToEnd(1200);
    ASSERT_GT(Frames, 0) << "stopped at " << Game.Beat().ToString();
    EXPECT_TRUE(Game.Events().RestartHints.empty());
    EXPECT_TRUE(Game.Comms()->HasArrived("marte_si_da_de_comer"));
    EXPECT_NEAR(Game.Resources()->GetAlientoLoadFraction(), 1.0, 1e-8);
    const UVlNarrativeSubsystem& Story = *Game.Narrative();
    EXPECT_LT(Story.GetNumber("c24_perclorato_final_pct", 1.0), 0.01);
    // Three washes of 80 % each: 0.6 % × 0.2³, with 0.2 L of water each.
    EXPECT_NEAR(Story.GetNumber("c24_perclorato_final_pct", 1.0), 0.0048, 1e-9);
    EXPECT_NEAR(Story.GetNumber("c24_agua_lavado_l", 0.0), 0.6, 1e-9);
    EXPECT_TRUE(Game.Education()->IsPageUnlocked("cuaderno_cap24"));
    EXPECT_TRUE(Game.Events().HeardCue("Tablero", "final"));
    EXPECT_EQ(Game.Events().Finished, std::vector<FName>{Cap24});
    EXPECT_EQ(CountStarts(ErrorDeRevu), 1) << "the rover's-log challenge is posed once";
}

INSTANTIATE_TEST_SUITE_P(Levels, Chapter24LevelTest,
                         ::testing::Values(EVlAcademicLevel::Explorador, EVlAcademicLevel::Ingeniero));

TEST_F(Chapter24Test, StartsOnSol18InDaylightWithTheLinkUp)
{
    Start(EVlAcademicLevel::Cadete);
    EXPECT_EQ(Game.Clock()->GetSol(), 18);
    EXPECT_GT(Game.Clock()->GetSunPosition().ElevationDeg, 0.0);
    EXPECT_FALSE(Game.Clock()->IsPaused());
    EXPECT_EQ(Game.Resources()->GetScenario(), Cap24);
    EXPECT_TRUE(Game.Comms()->IsAntennaInstalled());
    EXPECT_DOUBLE_EQ(Game.SpaceWeather()->GetState().AnchorMissionSeconds, Game.Clock()->GetMissionSeconds());
}

TEST_F(Chapter24Test, WashesFollowThePlayersChoice)
{
    struct FCase
    {
        double Chosen;
        double Residue_Pct;
        double Water_L;
        const char* Why;
    };
    const FCase Cases[] = {
        {3.0, 0.0048, 0.6, "three washes"},
        {1.9, 0.12, 0.2, "a fraction is cut off"},
        {-2.0, 0.6, 0.0, "a negative choice washes nothing"},
    };
    for (const FCase& Case : Cases)
    {
        FVlChapterGame Fresh;
        Fresh.Narrative()->SetNumber("c24_lavados", Case.Chosen);
        ASSERT_TRUE(Fresh.StartChapter(Cap24, EVlAcademicLevel::Cadete, 1.0));
        ASSERT_TRUE(Fresh.Script()->GoToBeat("c24_07_lavar"));
        const double Water_L = Fresh.Resources()->GetValue(EVlResource::Agua);
        Fresh.Frame();
        Fresh.Narrative()->SetFlag("c24_lavados_elegidos");
        Fresh.Frame();
        EXPECT_NEAR(Fresh.Narrative()->GetNumber("c24_perclorato_final_pct", -1.0), Case.Residue_Pct, 1e-9) << Case.Why;
        EXPECT_NEAR(Fresh.Narrative()->GetNumber("c24_agua_lavado_l", -1.0), Case.Water_L, 1e-9) << Case.Why;
        // The stock also moves by the frame's two seconds of habitat life.
        EXPECT_NEAR(Water_L - Fresh.Resources()->GetValue(EVlResource::Agua), Case.Water_L, 0.01) << Case.Why;
    }
}

TEST_F(Chapter24Test, UnpoweredHeaterAtNightReplaysTheSolAndTheChapterGoesOn)
{
    Start(EVlAcademicLevel::Cadete);
    ASSERT_TRUE(Game.Script()->GoToBeat(ThreeSols));
    Game.Frame();
    ASSERT_EQ(Game.Beat(), ThreeSols);
    EXPECT_TRUE(Chapter().IsHeaterWatchActive());

    const int32_t Listeners = Game.Clock()->OnAdvance.NumBindings();
    Game.Save()->CaptureSolStart();
    const double SolStart = Game.Clock()->GetMissionSeconds();
    Game.Resources()->SetLoadEnabled(VlNames::Load::Calentador, false);
    Game.Clock()->AdvanceBy(UVlMissionClock::SecondsPerSol, FText());
    EXPECT_TRUE(Game.Save()->HasPendingSolReset());
    EXPECT_LT(Game.Clock()->GetMissionSeconds(), SolStart + UVlMissionClock::SecondsPerSol) << "the advance stopped";

    Game.Frame();
    ASSERT_EQ(Game.Events().RestartHints.size(), 1u);
    EXPECT_NE(Game.Events().RestartHints[0].find("calentador"), std::string::npos);
    EXPECT_FALSE(Game.Save()->HasPendingSolReset());
    EXPECT_DOUBLE_EQ(Game.Clock()->GetMissionSeconds(), SolStart);
    EXPECT_EQ(Game.Beat(), ThreeSols);
    Game.Frame();
    EXPECT_TRUE(Chapter().IsHeaterWatchActive()) << "the recreated script watches again";
    EXPECT_EQ(Game.Clock()->OnAdvance.NumBindings(), Listeners) << "the dropped script's watch is gone";

    Game.Resources()->SetLoadEnabled(VlNames::Load::Calentador, true);
    ASSERT_GT(Driver.PlayToEnd(1200), 0) << "stopped at " << Game.Beat().ToString();
    EXPECT_EQ(Game.Events().RestartHints.size(), 1u);
}

TEST_F(Chapter24Test, HeaterWatchEndsWithItsScript)
{
    Start(EVlAcademicLevel::Cadete);
    ASSERT_TRUE(Game.Script()->GoToBeat(ThreeSols));
    Game.Frame();
    ASSERT_TRUE(Chapter().IsHeaterWatchActive());
    const TWeakObjectPtr<UVlChapterScript> Watching(Game.Script());

    // A new chapter drops the script; its watch must not ask for replays any more.
    ASSERT_TRUE(Game.Narrative()->StartChapter("cap12"));
    EXPECT_FALSE(Watching.IsValid());
    Game.Resources()->SetLoadEnabled(VlNames::Load::Calentador, false);
    Game.Save()->CaptureSolStart();
    Game.Clock()->AdvanceBy(UVlMissionClock::SecondsPerSol, FText());
    EXPECT_FALSE(Game.Save()->HasPendingSolReset());
}

TEST_F(Chapter24Test, LoadDuringTheWatchLeavesOnlyTheLoadedScriptsWatch)
{
    Start(EVlAcademicLevel::Cadete);
    const int32_t Listeners = Game.Clock()->OnAdvance.NumBindings();
    ASSERT_TRUE(Game.Script()->GoToBeat(ThreeSols));
    Game.Frame();
    ASSERT_TRUE(Chapter().IsHeaterWatchActive());
    ASSERT_TRUE(Game.Save()->SaveToSlot("VlRanura2"));

    const TWeakObjectPtr<UVlChapterScript> Dropped(Game.Script());
    ASSERT_TRUE(Game.Save()->LoadFromSlot("VlRanura2"));
    EXPECT_FALSE(Dropped.IsValid());
    EXPECT_FALSE(Chapter().IsHeaterWatchActive()) << "the loaded beat is entered on the next frame";
    EXPECT_EQ(Game.Clock()->OnAdvance.NumBindings(), Listeners) << "the dropped script's watch is gone";
    Game.Frame();
    ASSERT_EQ(Game.Beat(), ThreeSols);
    EXPECT_TRUE(Chapter().IsHeaterWatchActive());
    EXPECT_EQ(Game.Clock()->OnAdvance.NumBindings(), Listeners + 1) << "one watch, the loaded script's";

    Game.Save()->CaptureSolStart();
    Game.Resources()->SetLoadEnabled(VlNames::Load::Calentador, false);
    Game.Clock()->AdvanceBy(UVlMissionClock::SecondsPerSol, FText());
    Game.Frame();
    EXPECT_EQ(Game.Events().RestartHints.size(), 1u) << "a cold night is replayed once";
}

TEST_F(Chapter24Test, HeaterWatchLeavesWithItsBeat)
{
    Start(EVlAcademicLevel::Cadete, 1.0);
    ASSERT_TRUE(Game.Script()->GoToBeat(ThreeSols));
    Game.Frame();
    ASSERT_TRUE(Chapter().IsHeaterWatchActive());
    Game.Clock()->AdvanceBy(UVlChapter24::GreenhouseWatchSeconds, FText());
    Game.Frame();
    EXPECT_NE(Game.Beat(), ThreeSols);
    EXPECT_FALSE(Chapter().IsHeaterWatchActive());
    EXPECT_GE(Game.Narrative()->GetNumber("c24_tres_soles_inicio", -1.0), 0.0);
}

TEST_F(Chapter24Test, RoversLogChallengeComesEarlyOnlyForExplorers)
{
    struct FCase
    {
        EVlAcademicLevel Level;
        int32_t StartsAfterMicroscope;
    };
    for (const FCase Case : {FCase{EVlAcademicLevel::Explorador, 1}, FCase{EVlAcademicLevel::Cadete, 0}})
    {
        FVlChapterGame Fresh;
        FVlFlagDriver FreshDriver(Fresh);
        ASSERT_TRUE(Fresh.StartChapter(Cap24, Case.Level, 600.0));
        ASSERT_GT(FreshDriver.PlayToBeat("c24_03_salida", 20), 0);
        const std::vector<FName>& Started = Fresh.Events().StartedChallenges;
        EXPECT_EQ(std::count(Started.begin(), Started.end(), ErrorDeRevu), Case.StartsAfterMicroscope);
        ASSERT_GT(FreshDriver.PlayToBeat("c24_06_registro", 40), 0);
        EXPECT_EQ(std::count(Started.begin(), Started.end(), ErrorDeRevu), 1) << "posed once at every level";
    }
}

// The rover's-log challenge is posed early for explorers, after the calibration for the others.
struct FRoversLogCase
{
    EVlAcademicLevel Level;
    const char* BeatId;
};

class Chapter24RoversLogTest : public Chapter24Test, public ::testing::WithParamInterface<FRoversLogCase>
{
};

TEST_P(Chapter24RoversLogTest, OpenChallengeKeepsItsAttemptsAndSeedAcrossALoad)
{
    const FName Beat(GetParam().BeatId);
    Start(GetParam().Level);
    ASSERT_GT(Driver.PlayToBeat(Beat, 40), 0);
    Game.Frame();
    UVlEducationSubsystem& Education = *Game.Education();
    ASSERT_TRUE(Education.HasActiveChallenge());
    ASSERT_EQ(Education.GetActiveInstance().ChallengeId, ErrorDeRevu);
    FVlChallengeAnswer Wrong = FVlFlagDriver::ExpectedAnswer(Education.GetActiveInstance());
    Wrong.Number += 1000.0;
    Wrong.Choice = Wrong.Choice >= 0 ? Wrong.Choice + 1 : Wrong.Choice;
    Wrong.Order.clear();
    Education.SubmitAnswer(Wrong);
    ASSERT_EQ(Education.GetAttempts(), 1);
    const int32_t Seed = Education.GetActiveInstance().Seed;

    ASSERT_TRUE(Game.Save()->SaveToSlot("VlRanura2"));
    ASSERT_TRUE(Game.Save()->LoadFromSlot("VlRanura2"));
    Game.Frame();
    EXPECT_EQ(Game.Beat(), Beat);
    EXPECT_EQ(CountStarts(ErrorDeRevu), 1) << "not posed again";
    EXPECT_EQ(Education.GetAttempts(), 1);
    EXPECT_EQ(Education.GetActiveInstance().Seed, Seed);
}

INSTANTIATE_TEST_SUITE_P(Levels, Chapter24RoversLogTest,
                         ::testing::Values(FRoversLogCase{EVlAcademicLevel::Explorador, "c24_02_reto_explorador"},
                                           FRoversLogCase{EVlAcademicLevel::Cadete, "c24_05_reto"}),
                         [](const auto& Info) { return std::string(Info.param.BeatId); });

TEST(Chapter24LevelChangeTest, RoversLogChallengeIsPosedWhateverTheLevelDoesBetweenItsBeats)
{
    const EVlAcademicLevel Levels[] = {EVlAcademicLevel::Explorador, EVlAcademicLevel::Cadete,
                                       EVlAcademicLevel::Ingeniero, EVlAcademicLevel::Imposible};
    for (const EVlAcademicLevel Early : Levels)
    {
        for (const EVlAcademicLevel Late : Levels)
        {
            SCOPED_TRACE(std::string(VlEnum::ValueName(Early)) + " then " + std::string(VlEnum::ValueName(Late)));
            FVlChapterGame Game;
            FVlFlagDriver Driver(Game);
            Game.Narrative()->RecordDecision("c24_quien_sale", "vavad_rediv");
            ASSERT_TRUE(Game.StartChapter(Cap24, Early, 600.0));
            ASSERT_GT(Driver.PlayToBeat("c24_03_salida", 20), 0);
            Game.Settings()->SetAcademicLevel(Late);
            ASSERT_GT(Driver.PlayToBeat("c24_06_registro", 40), 0) << "stopped at " << Game.Beat().ToString();
            EXPECT_TRUE(Game.Education()->IsSolved(ErrorDeRevu));
        }
    }
}

TEST_F(Chapter24Test, NewsSentWhileTheLinkIsDownLeavesWhenTheLinkComesBack)
{
    Start(EVlAcademicLevel::Cadete);
    ASSERT_GT(Driver.PlayToBeat("c24_11_enviar", 1200), 0) << "stopped at " << Game.Beat().ToString();
    // On to a moment with the Earth set and no relay overhead.
    UVlMissionClock& Clock = *Game.Clock();
    UVlCommsSubsystem& Comms = *Game.Comms();
    for (double Waited = 0.0; Comms.GetLinkMode() != EVlLinkMode::SinEnlace; Waited += 300.0)
    {
        ASSERT_LT(Waited, 3.0 * UVlMissionClock::SecondsPerSol);
        Clock.AdvanceBy(300.0, FText());
    }
    // The player sends with the clock held, so the link is still down when the beat is left.
    Clock.SetPaused(true);
    Game.Narrative()->SetFlag("c24_mensaje_enviado");
    Game.Frame();
    ASSERT_EQ(Game.Beat(), FName("c24_11_llega"));
    ASSERT_TRUE(Comms.IsQueued("marte_si_da_de_comer"));

    Clock.SetPaused(false);
    ASSERT_GT(Driver.PlayToEnd(300), 0) << "stopped at " << Game.Beat().ToString();
    EXPECT_TRUE(Comms.HasArrived("marte_si_da_de_comer"));
}

TEST_F(Chapter24Test, GoneOutCrewMemberComesBackIn)
{
    Start(EVlAcademicLevel::Cadete);
    ASSERT_GT(Driver.PlayToBeat("c24_03_caja", 40), 0);
    EXPECT_EQ(Game.Resources()->GetCrewDose(EVlCrew::VavadRediv).Location, EVlDoseLocation::SuperficieExterior);
    ASSERT_GT(Driver.PlayToBeat("c24_04_calibracion", 10), 0);
    EXPECT_EQ(Game.Resources()->GetCrewDose(EVlCrew::VavadRediv).Location, EVlDoseLocation::Habitat);
    EXPECT_EQ(Game.Narrative()->GetDecision("c24_quien_sale"), FName("vavad_rediv"));
    EXPECT_EQ(Game.Narrative()->GetVariable("c24_quien_sale"), "vavad_rediv");
}

TEST(Chapter24SkyTest, AutumnAtTheBaseOnTheChaptersSols)
{
    FVlChapterGame Game;
    UVlMissionClock& Clock = *Game.Clock();
    for (const int32_t Sol : {18, 24, 30})
    {
        const double Start = Clock.GetSolStartSeconds(Sol);
        double Highest = -90.0;
        int32_t MinutesOfDaylight = 0;
        for (double At = Start; At < Start + UVlMissionClock::SecondsPerSol; At += 60.0)
        {
            Clock.SetMissionSeconds(At);
            const double Elevation = Clock.GetSunPosition().ElevationDeg;
            Highest = std::max(Highest, Elevation);
            MinutesOfDaylight += Elevation > 0.0 ? 1 : 0;
        }
        Clock.SetMissionSeconds(Start + UVlMissionClock::SecondsPerSol / 2.0);
        EXPECT_GT(Highest, 20.0) << Sol;
        EXPECT_LT(Highest, 26.0) << Sol;
        EXPECT_GT(MinutesOfDaylight / 60.0, 9.0) << Sol;
        EXPECT_LT(MinutesOfDaylight / 60.0, 11.0) << Sol;
        EXPECT_GT(Clock.GetOneWayLightDelaySeconds() / 60.0, 16.4) << Sol;
        EXPECT_LT(Clock.GetOneWayLightDelaySeconds() / 60.0, 17.2) << Sol;
    }
}
} // namespace
