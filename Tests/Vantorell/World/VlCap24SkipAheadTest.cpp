#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "VlCap24TestGame.h"

namespace
{
const FName Cap24("cap24");

TEST(Cap24SkipAhead, PlaysToABeatAndOnToTheGreenhouse)
{
    FVlCap24Game Game;
    ASSERT_TRUE(Game.Start());
    EXPECT_TRUE(Game.SkipTo("c24_07_lavar"));
    EXPECT_EQ(Game.Page(VlNames::Station::EstacionLavado), "lavar");
    EXPECT_TRUE(Game.SkipTo("c24_09_tres_soles"));
    EXPECT_TRUE(Game.Narrative()->HasFlag("c24_lavados_elegidos"));
    EXPECT_EQ(Game.Narrative()->GetNumber("c24_lavados", 0.0), 3.0);
    EXPECT_EQ(Game.Narrative()->GetDecision("c24_bus_calentador_final"), FName("A"));
}

TEST(Cap24SkipAhead, WithNoPassesItOnlyReportsWhereTheStoryIs)
{
    FVlCap24Game Game;
    ASSERT_TRUE(Game.Start());
    const double Before = Game.Now();
    EXPECT_TRUE(Game.SkipTo("c24_01_tablero", 0));
    EXPECT_FALSE(Game.SkipTo("c24_07_lavar", 0));
    EXPECT_FALSE(Game.SkipTo("c24_07_lavar", -5));
    EXPECT_EQ(Game.Beat(), FName("c24_01_tablero"));
    EXPECT_EQ(Game.Now(), Before);
    EXPECT_FALSE(Game.SkipTo("no_existe", 50)) << "a beat that never comes";
}

TEST(Cap24SkipAhead, TheSproutsContemplationIsSkippedAndTheEndHasNothingLeftToDo)
{
    FVlCap24Game Game;
    ASSERT_TRUE(Game.Start());
    ASSERT_TRUE(Game.SkipTo("c24_10_brote"));
    EXPECT_TRUE(VlCap24Play::AutoPlayStep(Game.Game()));
    EXPECT_TRUE(Game.Narrative()->HasFlag("contemplar_saltar"));
    ASSERT_TRUE(VlCap24Play::SkipToBeat(Game.Game(), FName(), 900));
    EXPECT_FALSE(VlCap24Play::AutoPlayStep(Game.Game()));
}

TEST(Cap24SkipAhead, ALinkThatComesBackLetsTheChapterEnd)
{
    FVlCap24Game Game;
    ASSERT_TRUE(Game.Start());
    ASSERT_TRUE(Game.SkipTo("c24_11_enviar"));
    // Only the relay carries the link now; wait for a moment when it is out of sight.
    Game.Comms()->SetAntennaInstalled(false);
    for (int32_t Minute = 0; Minute < 2000 && Game.Comms()->GetLinkMode() != EVlLinkMode::SinEnlace; ++Minute)
    {
        Game.Clock()->AdvanceBy(60.0, FText());
    }
    ASSERT_EQ(Game.Comms()->GetLinkMode(), EVlLinkMode::SinEnlace);
    ASSERT_TRUE(VlCap24Play::SkipToBeat(Game.Game(), FName(), 900)) << "stopped at " << Game.Beat().ToString();
    EXPECT_TRUE(Game.Comms()->HasArrived("marte_si_da_de_comer"));
}

class Cap24SkipAheadLevelTest : public ::testing::TestWithParam<EVlAcademicLevel>
{
};

TEST_P(Cap24SkipAheadLevelTest, PlaysTheWholeChapterAsAPlayerWould)
{
    FVlCap24Game Game;
    ASSERT_TRUE(Game.Start(GetParam()));
    ASSERT_TRUE(VlCap24Play::SkipToBeat(Game.Game(), FName(), 900)) << "stopped at " << Game.Beat().ToString();
    EXPECT_TRUE(Game.Narrative()->IsChapterFinished(Cap24));
    EXPECT_TRUE(Game.Comms()->HasArrived("marte_si_da_de_comer"));
    EXPECT_TRUE(Game.Education()->IsSolved("error_de_revu"));
    EXPECT_TRUE(Game.Education()->IsSolved("curva_calibracion"));
    EXPECT_EQ(VlCap24Play::GetRestartCount(Game.Game()), 0) << "the heater on bus A comes through";
    EXPECT_EQ(VlCap24Play::GetSolsSurvived(Game.Game()), 3);
    EXPECT_TRUE(Game.Events().RestartHints.empty());
}

INSTANTIATE_TEST_SUITE_P(Levels, Cap24SkipAheadLevelTest,
                         ::testing::Values(EVlAcademicLevel::Explorador, EVlAcademicLevel::Cadete,
                                           EVlAcademicLevel::Ingeniero, EVlAcademicLevel::Imposible));

TEST(Cap24SkipAhead, AfterChapterTwelveAnExplorerRunsChapterTwentyFourToItsEnd)
{
    FVlCap24Game Game;
    FVlFlagDriver Driver(Game);
    Game.Settings()->SetAcademicLevel(EVlAcademicLevel::Explorador);
    ASSERT_TRUE(Game.StartChapter(VlNames::Chapter::Cap12, EVlAcademicLevel::Explorador, 600.0));
    ASSERT_GT(Driver.PlayToEnd(2000), 0);
    ASSERT_TRUE(Game.Start(EVlAcademicLevel::Explorador));
    ASSERT_TRUE(VlCap24Play::SkipToBeat(Game.Game(), FName(), 900)) << "stopped at " << Game.Beat().ToString();
    EXPECT_TRUE(Game.Education()->IsSolved("error_de_revu"));
}

// A save made at every beat the chapter passes gives back the same pages, and the rest of the
// chapter can be played from it to the end.
TEST(Cap24SkipAhead, EveryBeatSavedLoadsItsPagesAndPlaysOnToTheEnd)
{
    FVlCap24Game Game;
    ASSERT_TRUE(Game.Start());
    UGameInstance* GI = Game.Game();
    UVlNarrativeSubsystem& Story = *Game.Narrative();
    struct FSaved
    {
        std::string Slot;
        FName Beat;
        std::map<std::string, std::string> Pages;
    };
    std::vector<FSaved> Saves;
    for (int32_t Pass = 0; Pass < 900 && !Game.IsScriptFinished(); ++Pass)
    {
        Story.Tick(0.0f);
        if (!Game.IsScriptFinished() && (Saves.empty() || Saves.back().Beat != Game.Beat()))
        {
            const std::string Slot = "beat_" + std::to_string(Saves.size());
            ASSERT_TRUE(Game.Save()->SaveToSlot(Slot));
            Saves.push_back({Slot, Game.Beat(), Game.Pages()});
        }
        Story.Tick(VlCap24Play::AutoPlayStep(GI) ? 0.0f : 1.0f);
    }
    ASSERT_TRUE(Game.IsScriptFinished());
    ASSERT_GE(Saves.size(), 15u);

    for (const FSaved& Saved : Saves)
    {
        ASSERT_TRUE(Game.Save()->LoadFromSlot(Saved.Slot)) << Saved.Beat.ToString();
        EXPECT_EQ(Game.Beat(), Saved.Beat);
        EXPECT_EQ(Game.Pages(), Saved.Pages) << Saved.Beat.ToString();
        EXPECT_TRUE(VlCap24Play::SkipToBeat(GI, FName(), 900))
            << "from " << Saved.Beat.ToString() << ": stopped at " << Game.Beat().ToString();
    }
}
} // namespace
