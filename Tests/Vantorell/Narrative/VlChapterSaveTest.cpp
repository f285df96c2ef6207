// The chapters across saves, loads and the chapter registry.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>

#include "Platform/SaveGame/SaveGameStore.h"
#include "Support/VlChapterDriver.h"
#include "Vantorell/Narrative/Chapters/VlChapter12.h"
#include "Vantorell/Narrative/Chapters/VlChapter24.h"
#include "Vantorell/Narrative/VlChapterRegistry.h"

namespace
{
// Plays two chapters through the game driver and checks that a save taken at a waiting beat, once
// loaded, gives back that beat and the same sections. The parameterised test saves and loads in
// the middle of play and then keeps stepping the loaded game, so later beats are reached from
// restored state. The other tests take one narrative section or snapshot and check what a load
// does with a finished chapter, a beat with a watch, and the texts and autosave of a save.
const FName Cap12("cap12");
const FName Cap24("cap24");
const char* const Slot = "VlRanura1";

// The clock's next schedule handle, or -1.
long long NextHandleOf(const std::string& ClockSection)
{
    // Static, so the pattern is compiled once and not for each beat compared.
    static const std::regex Handle("\"NextHandle\"\\s*:\\s*(\\d+)", std::regex::icase);
    std::smatch Match;
    // Only digits are captured, so a section without the field gives -1. A loaded section that
    // lost its handle then fails the comparison against one that had 0 or more.
    return std::regex_search(ClockSection, Match, Handle) ? std::stoll(Match[1].str()) : -1;
}

std::string WithoutNextHandle(const std::string& ClockSection)
{
    static const std::regex Handle("\"NextHandle\"\\s*:\\s*\\d+", std::regex::icase);
    // The match ignores case and spacing and the replacement has one fixed form, so differences in
    // how this field is written disappear as well as its number.
    return std::regex_replace(ClockSection, Handle, "\"NextHandle\":0");
}

struct FChapterCase
{
    const char* ChapterId;
    EVlAcademicLevel Level;
    // Upper bound on steps: a chapter that gets stuck leaves the loop here and fails the finished
    // check, which names the beat it stopped at.
    int32_t MaxFrames;
    // Beats that wait: the others are passed in the frame that enters them, so no save sees them.
    int32_t WaitingBeats;
};

class ChapterSaveTest : public ::testing::TestWithParam<FChapterCase>
{
};

TEST_P(ChapterSaveTest, LoadingASaveAtAnyBeatGivesBackThatBeatAndEverySection)
{
    FVlChapterGame Game;
    FVlFlagDriver Driver(Game);
    // With autosaves off, the explicit saves to Slot below are the ones this run writes.
    Game.Save()->SetAutosaveEnabled(false);
    Game.Narrative()->RecordDecision("c24_quien_sale", "vavad_rediv");
    ASSERT_TRUE(Game.StartChapter(GetParam().ChapterId, GetParam().Level, 600.0));

    std::vector<FName> Checked;
    for (int32_t Frame = 0; Frame < GetParam().MaxFrames && !Game.IsScriptFinished(); ++Frame)
    {
        const FName Beat = Game.Beat();
        // A beat may last many frames but is saved at the first one that sees it. Checked
        // therefore ends up holding distinct beats, which the final count relies on.
        if (!Beat.IsNone() && std::find(Checked.begin(), Checked.end(), Beat) == Checked.end())
        {
            Checked.push_back(Beat);
            // Captured before the save, so the comparison covers the whole trip through the slot
            // and not just the load.
            const TUniqueObjectPtr<UVlSaveGame> Before = Game.Save()->CaptureSnapshot();
            ASSERT_TRUE(Game.Save()->SaveToSlot(Slot)) << Beat.ToString();
            ASSERT_TRUE(Game.Save()->LoadFromSlot(Slot)) << Beat.ToString();
            EXPECT_EQ(Game.Beat(), Beat);
            const TUniqueObjectPtr<UVlSaveGame> After = Game.Save()->CaptureSnapshot();
            EXPECT_EQ(After->BeatId, Beat);
            // Equal sizes, plus at() finding each earlier id below, mean both snapshots hold the
            // same set of sections. The size check alone would miss a swapped id.
            ASSERT_EQ(After->Sections.size(), Before->Sections.size());
            for (const auto& [Id, Text] : Before->Sections)
            {
                const std::string& Loaded = After->Sections.at(Id);
                if (Id == FName("reloj"))
                {
                    // The handle counter may move forward during a load but must not fall back;
                    // the rest of the clock's section has to match exactly.
                    EXPECT_GE(NextHandleOf(Loaded), NextHandleOf(Text)) << Beat.ToString();
                    EXPECT_EQ(WithoutNextHandle(Loaded), WithoutNextHandle(Text)) << Beat.ToString();
                    continue;
                }
                EXPECT_EQ(Loaded, Text) << Id.ToString() << " at " << Beat.ToString();
            }
        }
        // Goes on from the loaded game, so state lost by a load can also show up as a chapter that
        // no longer reaches its end.
        Driver.Step();
    }
    EXPECT_TRUE(Game.IsScriptFinished()) << "stopped at " << Game.Beat().ToString();
    EXPECT_EQ(static_cast<int32_t>(Checked.size()), GetParam().WaitingBeats) << "every waiting beat was saved at";
}

INSTANTIATE_TEST_SUITE_P(Chapters, ChapterSaveTest,
                         ::testing::Values(FChapterCase{"cap12", EVlAcademicLevel::Cadete, 400, 15},
                                           FChapterCase{"cap24", EVlAcademicLevel::Explorador, 1200, 17}),
                         [](const ::testing::TestParamInfo<FChapterCase>& Info) {
                             // The chapter id becomes the test's suffix, which must be unique and
                             // made of letters, digits or underscores.
                             return std::string(Info.param.ChapterId);
                         });

TEST(GameChapterRegistryTest, KnowsBothChapters)
{
    EXPECT_EQ(VlChapterRegistry::Find(Cap12), UVlChapter12::StaticClass());
    EXPECT_EQ(VlChapterRegistry::Find(Cap24), UVlChapter24::StaticClass());
    EXPECT_EQ(VlChapterRegistry::Find("cap99"), nullptr);
    const std::vector<FName> Ids = VlChapterRegistry::GetChapterIds();
    // Looks for membership and not for an exact list, so further registered chapters don't break
    // the test.
    EXPECT_NE(std::find(Ids.begin(), Ids.end(), Cap12), Ids.end());
    EXPECT_NE(std::find(Ids.begin(), Ids.end(), Cap24), Ids.end());
}

TEST(ChapterSaveSectionTest, FinishedChapterIsSavedWithoutBeatAndLoadsFromItsFirstBeat)
{
    FVlChapterGame Game;
    FVlFlagDriver Driver(Game);
    ASSERT_TRUE(Game.StartChapter(Cap12, EVlAcademicLevel::Cadete, 600.0));
    ASSERT_GT(Driver.PlayToEnd(400), 0);
    const std::string Section = Game.Narrative()->SaveSectionJson();
    // The live state keeps the last beat after the end. The None found after loading therefore
    // comes from the section, not from the state before it.
    EXPECT_EQ(Game.Narrative()->GetState().BeatId, FName("c12_12_cierre"));
    const double Now = Game.Clock()->GetMissionSeconds();

    ASSERT_TRUE(Game.Narrative()->LoadSectionJson(Section));
    EXPECT_EQ(Game.Narrative()->GetCurrentChapterId(), Cap12);
    EXPECT_TRUE(Game.Narrative()->GetState().BeatId.IsNone());
    EXPECT_EQ(Game.Beat(), FName("c12_00_musica"));
    // Begin state would move the clock, so an unchanged time shows that loading went past it even
    // though the script is back at its first beat.
    EXPECT_DOUBLE_EQ(Game.Clock()->GetMissionSeconds(), Now) << "no start state on a load";
}

TEST(ChapterSaveSectionTest, ChapterSavedAtTheThreeSolsComesBackThereWithItsWatch)
{
    FVlChapterGame Game;
    ASSERT_TRUE(Game.StartChapter(Cap24, EVlAcademicLevel::Cadete, 1.0));
    ASSERT_TRUE(Game.Script()->GoToBeat("c24_09_tres_soles"));
    Game.Frame();
    const std::string Section = Game.Narrative()->SaveSectionJson();

    // Another chapter runs in between, so the load has to bring chapter 24's script back instead
    // of finding it still current.
    ASSERT_TRUE(Game.Narrative()->StartChapter(Cap12));
    ASSERT_TRUE(Game.Narrative()->LoadSectionJson(Section));
    auto* Chapter = Cast<UVlChapter24>(Game.Script());
    ASSERT_NE(Chapter, nullptr);
    EXPECT_EQ(Game.Beat(), FName("c24_09_tres_soles"));
    // Loading places the script at the beat without running its entry. The heater watch belongs to
    // that entry, so it starts with the next frame.
    EXPECT_FALSE(Chapter->IsBeatEntered());
    EXPECT_FALSE(Chapter->IsHeaterWatchActive());
    Game.Frame();
    EXPECT_TRUE(Chapter->IsBeatEntered());
    EXPECT_TRUE(Chapter->IsHeaterWatchActive());
}

TEST(ChapterSaveSectionTest, SaveOfAChapterNamesItsTitleAndBeat)
{
    FVlChapterGame Game;
    FVlFlagDriver Driver(Game);
    ASSERT_TRUE(Game.StartChapter(Cap24, EVlAcademicLevel::Cadete, 600.0));
    Game.Frame();
    const TUniqueObjectPtr<UVlSaveGame> Saved = Game.Save()->CaptureSnapshot();
    EXPECT_EQ(Saved->ChapterId, Cap24);
    EXPECT_EQ(Saved->BeatId, FName("c24_01_tablero"));
    EXPECT_EQ(Saved->Description.ToString(), Game.Narrative()->GetChapterTitle(Cap24).ToString() + " · c24_01_tablero");

    // Completing a guide step writes the autosave, at the beat that follows.
    ASSERT_FALSE(Game.Save()->DoesSlotExist(UVlSaveSubsystem::AutosaveSlot));
    Driver.Step();
    ASSERT_TRUE(Game.Save()->DoesSlotExist(UVlSaveSubsystem::AutosaveSlot));
    const TUniqueObjectPtr<UVlSaveGame> Autosave = Game.Save()->PeekSlot(UVlSaveSubsystem::AutosaveSlot);
    ASSERT_NE(Autosave, nullptr);
    EXPECT_EQ(Autosave->ChapterId, Cap24);
}
} // namespace
