#include "Vantorell/Narrative/Chapters/VlChapter12.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Core/Log.h"
#include "Support/VlChapterDriver.h"
#include "Vantorell/Core/VlNames.h"

namespace
{
const FName Cap12("cap12");

// Chapter 12 started at Cadete; one frame of one second moves MissionSecondsPerFrame.
class Chapter12Test : public ::testing::Test
{
protected:
    void Start(double MissionSecondsPerFrame = 600.0)
    {
        ASSERT_TRUE(Game.StartChapter(Cap12, EVlAcademicLevel::Cadete, MissionSecondsPerFrame));
    }

    double SunElevationAt(double MissionSeconds) const
    {
        UVlMissionClock& Clock = *Game.Clock();
        const double Now = Clock.GetMissionSeconds();
        Clock.SetMissionSeconds(MissionSeconds);
        const double Elevation = Clock.GetSunPosition().ElevationDeg;
        Clock.SetMissionSeconds(Now);
        return Elevation;
    }

    FVlChapterGame Game;
    FVlFlagDriver Driver{Game};
};

TEST_F(Chapter12Test, PlaysFromStartToEndWithTheLinkEstablished)
{
    Start();
    EXPECT_EQ(Game.Narrative()->GetCurrentChapterId(), Cap12);

    const int32_t Frames = Driver.PlayToEnd(400);
    ASSERT_GT(Frames, 0) << "stopped at " << Game.Beat().ToString();
    EXPECT_TRUE(Game.Narrative()->HasFlag("c12_enlace_establecido"));
    EXPECT_TRUE(Game.Comms()->HasArrived(VlNames::Message::AquiBaseRedaved)) << "first message delivered at Earth";
    EXPECT_TRUE(Game.Comms()->HasArrived(VlNames::Message::RespuestaControlCap12)) << "reply arrived on Mars";
    EXPECT_TRUE(Game.Events().RestartHints.empty());
    EXPECT_TRUE(Game.Education()->IsPageUnlocked("cuaderno_cap12"));
    EXPECT_TRUE(Game.Events().HeardCue("Tablero", "instantanea"));

    // The chapter is finished once: further frames announce nothing more.
    EXPECT_TRUE(Game.Narrative()->IsChapterFinished(Cap12));
    for (int32_t Frame = 0; Frame < 5; ++Frame)
    {
        Game.Frame();
    }
    EXPECT_EQ(Game.Events().Finished, std::vector<FName>{Cap12});
}

TEST_F(Chapter12Test, StartsAtNightBeforeTheBlueDawn)
{
    Start();
    EXPECT_LT(Game.Clock()->GetSunPosition().ElevationDeg, -8.0);
    const UVlNarrativeSubsystem& Story = *Game.Narrative();
    const double BlueStart = Story.GetNumber("c12_alba_inicio_s", -1.0);
    // Story numbers keep six decimals.
    EXPECT_NEAR(Game.Clock()->GetMissionSeconds(), BlueStart - 3600.0, 1e-5);
    EXPECT_LT(BlueStart, Story.GetNumber("c12_alba_s", -1.0));
    EXPECT_LT(Story.GetNumber("c12_alba_s", -1.0), Story.GetNumber("c12_alba_fin_s", -1.0));
    EXPECT_LT(Story.GetNumber("c12_alba_fin_s", -1.0), Story.GetNumber("c12_salida_sol_s", -1.0));
    EXPECT_FALSE(Game.Comms()->IsAntennaInstalled());
    EXPECT_EQ(Game.Resources()->GetScenario(), Cap12);
    EXPECT_TRUE(Game.Events().HeardCue("SetSky", "noche_fin"));
}

TEST_F(Chapter12Test, DawnContemplationShowsTheEarthHighInTheEast)
{
    Start();
    for (const char* Flag :
         {"c12_visor_listo", "c12_mirar_listo", "c12_kit_entregado", "c12_lastre_listo", "c12_mastil_izado"})
    {
        Game.Narrative()->SetFlag(Flag);
        Game.Frame();
    }
    for (int32_t Frame = 0; Frame < 20 && Game.Beat() != FName("c12_06_contemplar"); ++Frame)
    {
        Game.Frame();
    }
    ASSERT_EQ(Game.Beat(), FName("c12_06_contemplar"));
    EXPECT_TRUE(Game.Comms()->IsAntennaInstalled());
    EXPECT_TRUE(Game.Events().HeardCue("Transicion", "trabajo_revu")) << "the early player is brought to the dawn";

    const double Now = Game.Clock()->GetMissionSeconds();
    const double Sun = Game.Clock()->GetSunPosition().ElevationDeg;
    EXPECT_GT(Sun, -8.0);
    EXPECT_LT(Sun, -4.0);
    EXPECT_GT(SunElevationAt(Now + 600.0), Sun) << "rising";
    const FVlSkyPosition Earth = Game.Clock()->GetEarthPosition();
    EXPECT_GT(Earth.ElevationDeg, 20.0);
    EXPECT_GT(Earth.AzimuthDeg, 45.0);
    EXPECT_LT(Earth.AzimuthDeg, 135.0);

    // Skipping opens the aiming challenge at the Earth's place of that moment.
    Game.Narrative()->SetFlag("contemplar_saltar");
    Game.Frame();
    EXPECT_EQ(Game.Beat(), FName("c12_07_apuntar"));
    EXPECT_FALSE(Game.Narrative()->HasFlag("contemplar_saltar"));
    ASSERT_TRUE(Game.Education()->HasActiveChallenge());
    const FVlChallengeInstance Aim = Game.Education()->GetActiveInstance();
    EXPECT_EQ(Aim.ChallengeId, FName("apuntar_y_esperar"));
    const FVlSkyPosition EarthNow = Game.Clock()->GetEarthPosition();
    EXPECT_NEAR(Aim.ExpectedNumber, EarthNow.AzimuthDeg, 1e-6);
    EXPECT_NEAR(Aim.ExpectedNumber2, EarthNow.ElevationDeg, 1e-6);
}

TEST_F(Chapter12Test, SunriseSkyComesAtTheSunrise)
{
    Start(60.0);
    ASSERT_GT(Driver.PlayToBeat("c12_06_contemplar", 50), 0);
    const double Sunrise = Game.Narrative()->GetNumber("c12_salida_sol_s", -1.0);
    EXPECT_FALSE(Game.Events().HeardCue("SetSky", "amanecer"));
    Game.Clock()->AdvanceTo(Sunrise + 1.0, FText());
    EXPECT_TRUE(Game.Events().HeardCue("SetSky", "alba_azul"));
    EXPECT_TRUE(Game.Events().HeardCue("SetSky", "amanecer"));
}

TEST_F(Chapter12Test, SunriseSkyDoesNotComeInsideTheNextChapter)
{
    Start(60.0);
    ASSERT_GT(Driver.PlayToBeat("c12_06_contemplar", 50), 0);
    const int32_t Scheduled = Game.Clock()->NumScheduled();
    // Chapter 24 starts sols later: the sunrise of chapter 12 would be long due there.
    ASSERT_TRUE(Game.Narrative()->StartChapter("cap24"));
    EXPECT_LT(Game.Clock()->NumScheduled(), Scheduled);
    Game.Clock()->AdvanceBy(3600.0, FText());
    EXPECT_FALSE(Game.Events().HeardCue("SetSky", "amanecer"));
}

TEST_F(Chapter12Test, FirstMessageIsQueuedOnceWhenTheSendBeatIsEnteredAgain)
{
    Start();
    ASSERT_GT(Driver.PlayToBeat("c12_08_enviar", 60), 0);
    Game.Frame();
    ASSERT_TRUE(Game.Script()->GoToBeat("c12_08_enviar"));
    Game.Frame();
    int32_t Queued = 0;
    for (const FVlCommsMessage& Message : Game.Comms()->GetLog())
    {
        Queued += Message.Tag == VlNames::Message::AquiBaseRedaved ? 1 : 0;
    }
    EXPECT_EQ(Queued, 1);
}

TEST_F(Chapter12Test, LatePlayerIsWarnedAndNotMovedBack)
{
    Start(1.0);
    const double BlueEnd = Game.Narrative()->GetNumber("c12_alba_fin_s", -1.0);
    ASSERT_GT(Game.Clock()->AdvanceTo(BlueEnd + 600.0, FText()), 0.0);
    FLogCapture Log(false);
    ASSERT_TRUE(Game.Script()->GoToBeat("c12_06_alba"));
    Game.Frame();
    EXPECT_GE(Game.Clock()->GetMissionSeconds(), BlueEnd + 600.0);
    EXPECT_FALSE(Game.Events().HeardCue("Transicion", "trabajo_revu"));
    EXPECT_TRUE(Game.Events().HeardCue("SetSky", "alba_azul"));
    int32_t Warnings = 0;
    for (const FCapturedLogMessage& Message : Log.Messages())
    {
        const bool bLate = Message.Message.find("despues del alba azul") != std::string::npos;
        Warnings += bLate && Message.Category == "LogTemp" && Message.Verbosity == ELogVerbosity::Warning ? 1 : 0;
    }
    EXPECT_EQ(Warnings, 1);
}

TEST_F(Chapter12Test, StrongestFlareStartsTwentyMinutesAfterTheDawn)
{
    Start();
    const UVlSpaceWeatherSubsystem& SpaceWeather = *Game.SpaceWeather();
    const FVlSpaceWeatherEvent* Strongest = nullptr;
    const std::vector<FVlSpaceWeatherEvent> Flares = SpaceWeather.GetEventsOfKind(EVlSpaceWeatherKind::Fulguracion);
    for (const FVlSpaceWeatherEvent& Flare : Flares)
    {
        if (Flare.FlareFlux_WPerM2 > (Strongest != nullptr ? Strongest->FlareFlux_WPerM2 : 0.0))
        {
            Strongest = &Flare;
        }
    }
    ASSERT_NE(Strongest, nullptr) << "the shipped window has flares";
    const double Dawn = Game.Narrative()->GetNumber("c12_alba_s", -1.0);
    EXPECT_NEAR(SpaceWeather.UtcToMissionSeconds(Strongest->StartUtc), Dawn + 1200.0, 1e-3);
}

TEST(Chapter12DawnTest, CrossingsOfTheSunComeInRisingOrder)
{
    FVlChapterGame Game;
    const FVlDawnTimes Dawn = UVlChapter12::FindDawnTimes(*Game.Clock());
    EXPECT_FALSE(Dawn.bFallback);
    EXPECT_GT(Dawn.BlueStartSeconds, UVlChapter12::DawnSearchFromSeconds);
    EXPECT_LT(Dawn.BlueStartSeconds, Dawn.DawnSeconds);
    EXPECT_LT(Dawn.DawnSeconds, Dawn.BlueEndSeconds);
    EXPECT_LT(Dawn.BlueEndSeconds, Dawn.SunriseSeconds);
}

TEST(Chapter12DawnTest, MissingCrossingFallsBackToFixedLocalHoursOfOneNight)
{
    // A day of 24 hours of 3600 s stands in for the sol.
    constexpr double Day = 86400.0;
    const auto FindHour = [](double Hour, double FromSeconds) {
        const double SameDay = std::floor(FromSeconds / Day) * Day + Hour * 3600.0;
        return SameDay > FromSeconds ? SameDay : SameDay + Day;
    };
    struct FCase
    {
        double FailingElevation;
        double SearchFrom;
        double NightStart;
        const char* Why;
    };
    const FCase Cases[] = {
        {-8.0, 1000.0, 0.0, "the first search finds nothing"},
        {-6.0, 1000.0, 0.0, "a later search finds nothing"},
        {-4.0, 1000.0, 0.0, "a later search finds nothing"},
        {0.0, 1000.0, 0.0, "the sunrise is not found"},
        {-8.0, 5.2 * 3600.0, Day, "searched from inside the hours: all four in the next night"},
    };
    for (const FCase& Case : Cases)
    {
        FLogCapture Log(false);
        const auto FindRising = [&Case](double ElevationDeg, double FromSeconds) {
            return ElevationDeg == Case.FailingElevation ? -1.0 : FromSeconds + 100.0;
        };
        const FVlDawnTimes Dawn = UVlChapter12::FindDawnTimes(FindRising, FindHour, Case.SearchFrom);
        EXPECT_TRUE(Dawn.bFallback) << Case.Why;
        EXPECT_DOUBLE_EQ(Dawn.BlueStartSeconds, Case.NightStart + 5.0 * 3600.0) << "05:00, " << Case.Why;
        EXPECT_DOUBLE_EQ(Dawn.DawnSeconds, Case.NightStart + 5.25 * 3600.0) << "05:15, " << Case.Why;
        EXPECT_DOUBLE_EQ(Dawn.BlueEndSeconds, Case.NightStart + 5.5 * 3600.0) << "05:30, " << Case.Why;
        EXPECT_DOUBLE_EQ(Dawn.SunriseSeconds, Case.NightStart + 6.0 * 3600.0) << "06:00, " << Case.Why;
        EXPECT_EQ(Log.Count(ELogVerbosity::Error), 1) << Case.Why;
    }
}
} // namespace
