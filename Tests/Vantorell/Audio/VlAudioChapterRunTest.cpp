// The director over full runs of both chapters: every sound the story asks for is in the
// catalogue and has its placeholder, and the music moves through the chapter's states in order.

#include "VlAudioTestWorld.h"

#include "Platform/Files/Paths.h"
#include "Vantorell/Audio/VlAudioCatalog.h"
#include "Vantorell/Audio/VlStorySounds.h"
#include "Vantorell/Narrative/VlChapterScript.h"

#include <set>

namespace
{
// True when Wanted appears in History in this order, other states allowed between.
bool ContainsInOrder(const std::vector<EVlMusicState>& History, const std::vector<EVlMusicState>& Wanted)
{
    size_t Next = 0;
    for (const EVlMusicState State : History)
    {
        if (Next < Wanted.size() && State == Wanted[Next])
        {
            ++Next;
        }
    }
    return Next == Wanted.size();
}

std::string HistoryText(const std::vector<EVlMusicState>& History)
{
    std::string Text;
    for (const EVlMusicState State : History)
    {
        Text += VlMusic::GetMusicStateName(State) + " ";
    }
    return Text;
}

class VlAudioChapterRunTest : public VlAudioDirectorTest
{
protected:
    void PlayThrough(FName Chapter, int32_t MaxFrames, double MissionSecondsPerFrame)
    {
        if (Chapter == FName("cap24"))
        {
            Game->Narrative()->RecordDecision("c24_quien_sale", "vavad_rediv");
            Game->Narrative()->SetNumber("c24_lavados", 3.0);
        }
        ASSERT_TRUE(Game->StartChapter(Chapter, EVlAcademicLevel::Cadete, MissionSecondsPerFrame));
        Flags = Game->Script()->GetChapterFlags();
        Beats = Game->Script()->GetBeatIds();
        // A player takes a while over each step: the driver acts once every twelve seconds, so the
        // music's quantised changes reach their boundaries as they would in play.
        FVlFlagDriver Driver(*Game);
        int32_t Acts = 0;
        while (!Game->IsScriptFinished() && Acts++ < MaxFrames)
        {
            Driver.Act();
            for (int32_t Frame = 0; Frame < 12; ++Frame)
            {
                Game->Frame(1.0f);
            }
        }
        ASSERT_TRUE(Game->IsScriptFinished()) << "stopped at " << Game->Beat().ToString();
        // The music's last changes wait for their musical boundaries.
        for (int32_t Frame = 0; Frame < 120; ++Frame)
        {
            Game->Frame(1.0f);
        }
    }

    void ExpectEveryRequestHasItsPlaceholder() const
    {
        EXPECT_TRUE(Director->GetMissingCues().empty());
        const std::set<FName> Distinct(Director->GetRequestedCues().begin(), Director->GetRequestedCues().end());
        EXPECT_FALSE(Distinct.empty());
        for (const FName Cue : Distinct)
        {
            const FVlAudioCue* Row = VlAudioCatalog::FindAudioCue(Cue);
            ASSERT_NE(Row, nullptr) << Cue.ToString();
            const std::string Path = VlAudioCatalog::MakeAudioAssetPath(*Row);
            EXPECT_TRUE(FPaths::FileExists(FSoundAssets::ResolveFile(Path, "ogg")) ||
                        FPaths::FileExists(FSoundAssets::ResolveFile(Path, "wav")))
                << Cue.ToString();
        }
    }

    void ExpectEveryBeatHasAStateWithItsSounds() const
    {
        for (const FName Beat : Beats)
        {
            const std::optional<EVlMusicState> State = VlMusic::GetBeatMusicState(Beat);
            ASSERT_TRUE(State.has_value()) << Beat.ToString();
            const FName Track = VlMusic::GetMusicTrack(*State);
            EXPECT_TRUE(Track.IsNone() || VlAudioCatalog::FindAudioCue(Track) != nullptr) << Beat.ToString();
            const FName Loop = VlStorySounds::GetBeatLoop(Beat);
            EXPECT_TRUE(Loop.IsNone() || VlAudioCatalog::FindAudioCue(Loop) != nullptr) << Beat.ToString();
        }
    }

    std::vector<FName> Flags;
    std::vector<FName> Beats;
};
} // namespace

TEST_F(VlAudioChapterRunTest, ChapterTwelveAsksOnlyForKnownSoundsAndWalksItsMusic)
{
    // A minute of mission time a second: the message to Earth travels long enough for the wait music.
    PlayThrough("cap12", 4000, 60.0);
    ExpectEveryRequestHasItsPlaceholder();
    ExpectEveryBeatHasAStateWithItsSounds();
    const std::vector<EVlMusicState>& History = Director->GetMusicHistory();
    EXPECT_TRUE(ContainsInOrder(History, {EVlMusicState::Exploracion, EVlMusicState::Alba, EVlMusicState::Apuntar,
                                          EVlMusicState::Espera1, EVlMusicState::Respuesta, EVlMusicState::Correo,
                                          EVlMusicState::Silencio}))
        << HistoryText(History);
}

TEST_F(VlAudioChapterRunTest, ChapterTwentyFourAsksOnlyForKnownSoundsAndWalksItsMusic)
{
    PlayThrough("cap24", 1200, 600.0);
    ExpectEveryRequestHasItsPlaceholder();
    ExpectEveryBeatHasAStateWithItsSounds();
    EXPECT_TRUE(ContainsInOrder(Director->GetMusicHistory(), {EVlMusicState::Laboratorio, EVlMusicState::PrimerBrote}))
        << HistoryText(Director->GetMusicHistory());
}

TEST_F(VlAudioChapterRunTest, FlagsWithASoundAreFlagsOfTheChapters)
{
    std::set<FName> Declared;
    for (const FName Chapter : {FName("cap12"), FName("cap24")})
    {
        ASSERT_TRUE(Game->Narrative()->StartChapter(Chapter));
        for (const FName Flag : Game->Script()->GetChapterFlags())
        {
            Declared.insert(Flag);
        }
    }
    for (const FName Flag : VlStorySounds::GetFlagCueNames())
    {
        EXPECT_TRUE(Declared.count(Flag) == 1) << Flag.ToString();
    }
}
