/*
 * Covers the beats that reach past the narrative service: advancing the mission clock and waiting
 * for a message. The fixture creates clock and communications but no settings or mission, so the
 * same script shows both found and absent services. Messages travel in mission time, which is why
 * the message test moves the clock instead of ticking for longer. The last test runs without
 * either service.
 */
#include "Vantorell/Narrative/VlChapterScript.h"

#include <gtest/gtest.h>

#include "VlStoryTestSupport.h"

namespace
{
class ChapterServiceBeatsTest : public ::testing::Test
{
protected:
    FVlStoryGame Game{FVlStoryGame::FOptions{.bSettings = false, .bMission = false, .bClockAndComms = true}};

    UVlNarrativeSubsystem& Narrative() const { return *Game.Narrative(); }
    UVlChapterScript& Script() const { return *Narrative().GetCurrentScript(); }
};

TEST_F(ChapterServiceBeatsTest, ScriptReachesTheServicesOfItsGameInstance)
{
    ASSERT_TRUE(Game.StartTestChapter([](UVlTestChapter&) {}));
    EXPECT_EQ(Script().GetMissionClock(), Game.Clock());
    EXPECT_EQ(Script().GetCommsSubsystem(), Game.Comms());
    // Services this game was not given come back as null, so callers have to check before use.
    EXPECT_EQ(Script().GetMissionSubsystem(), nullptr);
    EXPECT_EQ(Script().GetResourceSubsystem(), nullptr);
    EXPECT_EQ(Script().GetSpaceWeatherSubsystem(), nullptr);
    EXPECT_EQ(Script().GetEducationSubsystem(), nullptr);

    // A script without an outer object belongs to no game and finds no services at all.
    TUniqueObjectPtr<UVlTestChapter> Orphan = NewObject<UVlTestChapter>(nullptr);
    EXPECT_EQ(Orphan->GetMissionClock(), nullptr);
    EXPECT_EQ(Orphan->GetCommsSubsystem(), nullptr);
}

TEST_F(ChapterServiceBeatsTest, ClockBeatAdvancesMissionTimeOnEntry)
{
    // Read before the chapter starts, so the final sum also shows that neither the start nor the
    // tick adds mission time of its own.
    const double Start = Game.Clock()->GetMissionSeconds();
    ASSERT_TRUE(Game.StartTestChapter(
        [](UVlTestChapter& Chapter) { Chapter.AddClockBeat("avance", 600.0, FText::FromString("Trabajo")); }));
    Narrative().Tick(0.1f);
    EXPECT_DOUBLE_EQ(Game.Clock()->GetMissionSeconds(), Start + 600.0);
    EXPECT_TRUE(Script().IsFinished());
}

TEST_F(ChapterServiceBeatsTest, MessageBeatWaitsForTheTaggedMessageToArrive)
{
    ASSERT_TRUE(
        Game.StartTestChapter([](UVlTestChapter& Chapter) { Chapter.AddWaitMessageBeat("llega", "prueba_msg"); }));
    // Enters the beat before the message exists, so the wait has to notice an arrival that comes
    // later.
    Narrative().Tick(0.1f);
    Game.Comms()->SendFromEarth(EVlMessagePriority::Personal, "dazire_di_rizur", "prueba_msg", FText::FromString("A"),
                                FText::FromString("B"), 0.0);
    Narrative().Tick(0.1f);
    EXPECT_FALSE(Script().IsFinished()) << "still in flight";

    // One light delay brings the message in; the extra 60 s keeps the check clear of the exact
    // moment of arrival.
    Game.Clock()->AdvanceBy(Game.Clock()->GetOneWayLightDelaySeconds() + 60.0, FText::FromString("Espera"));
    ASSERT_TRUE(Game.Comms()->HasArrived("prueba_msg"));
    Narrative().Tick(0.1f);
    EXPECT_TRUE(Script().IsFinished());
}

TEST(ChapterServiceBeatsAlone, MessageBeatWithoutCommunicationsNeverCompletes)
{
    FVlStoryGame Game(FVlStoryGame::FOptions{.bSettings = false, .bMission = false});
    ASSERT_TRUE(Game.StartTestChapter([](UVlTestChapter& Chapter) {
        Chapter.AddWaitMessageBeat("llega", "prueba_msg");
        Chapter.AddClockBeat("avance", 600.0, FText::FromString("Trabajo"));
    }));
    for (int32_t Frame = 0; Frame < 5; ++Frame)
    {
        Game.Frame(1.0f);
    }
    // With no communications nothing can arrive, so the beat waits however many frames pass. The
    // jump below is the way on to the clock beat.
    EXPECT_EQ(Game.Narrative()->GetCurrentBeatId(), FName("llega"));
    ASSERT_TRUE(Game.Narrative()->GetCurrentScript()->GoToBeat("avance"));
    EXPECT_TRUE(Game.Narrative()->GetCurrentScript()->Tick(0.1f)) << "the clock beat does nothing without a clock";
}
} // namespace
