// The notebook's pages, cards and studies as the game ships them and as odd files give them.

#include "Vantorell/UI/VlNotebookData.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Platform/Core/Log.h"
#include "Support/VlTempTree.h"
#include "Vantorell/World/VlCap24TestGame.h"

namespace
{
// Parses JSON written inside a test. Bad text is recorded as a failure and an empty value is
// returned, so the test goes on without reading an empty optional; a fatal ASSERT cannot be used
// in a function that returns a value.
VlJson::FValue Json(std::string_view Text)
{
    std::optional<VlJson::FValue> Value = VlJson::Parse(Text);
    EXPECT_TRUE(Value.has_value()) << Text;
    return Value.value_or(VlJson::FValue());
}

// Turns names into strings in the same order, so the comparisons below check order and duplicates
// as well as content.
std::vector<std::string> Ids(const std::vector<FName>& Names)
{
    std::vector<std::string> Out;
    for (const FName Name : Names)
    {
        Out.push_back(Name.ToString());
    }
    return Out;
}
} // namespace

TEST(NotebookData, TheShippedPagesCardsAndStudiesAreThere)
{
    const FVlNotebookPage* Cap12 = VlBoardModel::FindNotebookPage("cuaderno_cap12");
    const FVlNotebookPage* Cap24 = VlBoardModel::FindNotebookPage("cuaderno_cap24");
    ASSERT_NE(Cap12, nullptr);
    ASSERT_NE(Cap24, nullptr);
    EXPECT_EQ(Cap24->Chapter, FName("cap24"));
    for (const FVlNotebookPage* Page : {Cap12, Cap24})
    {
        // A set, because several sections may share a level and should count once. Sections
        // without a level are passed over, since their Level field says nothing.
        std::set<EVlAcademicLevel> Levels;
        for (const FVlNotebookSection& Section : Page->Sections)
        {
            if (Section.bHasLevel)
            {
                Levels.insert(Section.Level);
            }
        }
        EXPECT_EQ(Levels.size(), 4u) << Page->Id.ToString() << ": a part for every academic level";
    }
    EXPECT_EQ(VlBoardModel::FindNotebookPage("no_existe"), nullptr);

    // Cards are looked up by the bare chapter number, "24", whereas pages carry the chapter id
    // "cap24".
    const std::vector<FVlCsaCard> Cards24 = VlBoardModel::GetCsaCardsForChapter("24");
    ASSERT_FALSE(Cards24.empty());
    for (const FVlCsaCard& Card : VlBoardModel::GetCsaCards())
    {
        EXPECT_FALSE(Card.SourceTitle.IsEmpty()) << Card.Id.ToString();
        // Finding the prefix at position 0 means that the address starts with it.
        EXPECT_EQ(Card.SourceUrl.rfind("https://", 0), 0u) << Card.Id.ToString();
    }
    EXPECT_LT(VlBoardModel::GetCsaCardsForChapter("12").size(), Cards24.size());
    EXPECT_TRUE(VlBoardModel::GetCsaCardsForChapter("7").empty());
    EXPECT_EQ(VlBoardModel::GetCsaCredit().ToString(), "Credit: Canadian Space Agency");
    EXPECT_EQ(VlBoardModel::GetOsdrStudies().size(), 2u) << "the radish studies, not the lettuce";
}

TEST(NotebookData, SectionsTakeTheirLevelFromTheirHeadingAndText)
{
    // The J delimiter is needed: the text holds labels such as "(TABLA)", whose closing bracket
    // and quote would end a plain raw string early. Odd entries are mixed in at each level (pages,
    // sections, items, level lists) to show that a bad one is skipped without losing its
    // neighbours.
    const VlJson::FValue Root = Json(R"J({"paginas": [
        7,
        {"id": "p", "capitulo": "cap24", "titulo": "T",
         "contenido_por_nivel": {
             "cadete": [{"etiqueta": "(TABLA)", "texto": "Uno"}, {"etiqueta": "Dos", "texto": "b"}],
             "explorador": [{"etiqueta": "dos", "texto": "B"}],
             "imposible": [{"etiqueta": "dos", "texto": "B"}, "suelto"],
             "ingeniero": [{"etiqueta": "Nadie", "texto": "ninguna sección"}]},
         "secciones": [
             {"etiqueta": "(TABLA)", "texto": "Uno", "items": ["a", 3, "b"]},
             {"etiqueta": "Dos", "texto": "b"},
             {"etiqueta": "(suelto)", "texto": "Tres"},
             "no es una sección"]},
        {"titulo": "sin id"}]})J");
    const std::vector<FVlNotebookPage> Pages = VlBoardModel::ReadNotebookPages(Root);
    ASSERT_EQ(Pages.size(), 2u) << "the number is skipped";
    // A page without an id is still kept, with an empty name; only entries that are not objects
    // are dropped.
    EXPECT_TRUE(Pages[1].Id.IsNone());
    const std::vector<FVlNotebookSection>& Sections = Pages[0].Sections;
    ASSERT_EQ(Sections.size(), 3u);

    EXPECT_TRUE(Sections[0].Heading.IsEmpty()) << "a marker in capitals is still a marker";
    EXPECT_TRUE(Sections[0].bHasLevel) << "its level key keeps the marker as written";
    EXPECT_EQ(Sections[0].Level, EVlAcademicLevel::Cadete);
    // Of "a", 3 and "b" only the strings survive, and they close up, so "b" moves to index 1.
    ASSERT_EQ(Sections[0].Items.size(), 2u);
    EXPECT_EQ(Sections[0].Items[1].ToString(), "b");

    // Level entries match a section on label and text together, ignoring case: "Dos" with "b" is
    // also found as "dos" with "B". It is listed under cadete, explorador and imposible, and the
    // last of these applies.
    EXPECT_EQ(Sections[1].Heading.ToString(), "Dos");
    EXPECT_TRUE(Sections[1].bHasLevel);
    EXPECT_EQ(Sections[1].Level, EVlAcademicLevel::Imposible) << "the last level listing a key wins";
    // No level entry has this section's text, and the loose string "suelto" in the imposible list
    // is not an entry, so it gives no level.
    EXPECT_FALSE(Sections[2].bHasLevel);

    // A root that is not an object, or a "paginas" that is not an array, gives no pages instead of
    // an error.
    EXPECT_TRUE(VlBoardModel::ReadNotebookPages(Json("[]")).empty());
    EXPECT_TRUE(VlBoardModel::ReadNotebookPages(Json(R"J({"paginas": {}})J")).empty());
}

TEST(NotebookData, OnlyStudiesOfRadishPlantGrowthAreKept)
{
    // Both terms are required, in either order and any case. A passes in capitals and E despite
    // the number among its terms; B has only one term, C has none, and D gives a string where an
    // array is expected.
    const VlJson::FValue Root = Json(R"J([
        {"osd_id": "A", "title": "caso", "url": "u", "matched_terms": ["RADISH", "Plant Growth"]},
        {"osd_id": "B", "matched_terms": ["radish"]},
        {"osd_id": "C"},
        {"osd_id": "D", "matched_terms": "radish, plant growth"},
        ["no es un estudio"],
        {"osd_id": "E", "matched_terms": ["plant growth", 4, "radish"]}])J");
    const std::vector<FVlOsdrStudy> Studies = VlBoardModel::ReadOsdrStudies(Root);
    ASSERT_EQ(Studies.size(), 2u);
    EXPECT_EQ(Studies[0].OsdId, "A");
    EXPECT_EQ(Studies[0].Title.ToString(), "caso");
    EXPECT_EQ(Studies[1].OsdId, "E");
    EXPECT_TRUE(VlBoardModel::ReadOsdrStudies(Json("{}")).empty());

    // Cards follow the same leniency: the number 12 is dropped from the chapters while the string
    // "12" stays, null is skipped, and an empty object still makes a card with empty fields.
    const std::vector<FVlCsaCard> Cards = VlBoardModel::ReadCsaCards(
        Json(R"J([{"id": "x", "capitulos": ["24", 12, "12"], "fuente_url": "https://a"}, null, {}])J"));
    ASSERT_EQ(Cards.size(), 2u);
    EXPECT_EQ(Cards[0].Chapters, (std::vector<std::string>{"24", "12"}));
    EXPECT_TRUE(Cards[1].Title.IsEmpty());
}

TEST(NotebookData, AMissingCardFileIsLoggedAndTheRestStillLoads)
{
    // Only two of the three data files are written. The card file is absent and the study file is
    // present but unreadable, so one load covers both kinds of failure.
    FVlTempTree Project;
    Project.WriteFile("Content/Datos/Narrativa/cuaderno.json", R"J({"paginas": [{"id": "a"}]})J");
    Project.WriteFile("Content/Datos/NASA/osdr/osdr_index.json", "esto no es JSON");
    FLogCapture Log(false);
    const FVlNotebookData Data = VlBoardModel::LoadNotebookData();
    EXPECT_EQ(Data.Pages.size(), 1u);
    EXPECT_TRUE(Data.Cards.empty());
    EXPECT_TRUE(Data.Studies.empty());
    EXPECT_TRUE(Log.Contains("Cuaderno: no se pudo leer " + Project.Path("Content/Datos/CSA/csa_tarjetas.json"),
                             ELogVerbosity::Warning));
    EXPECT_EQ(Log.Count(ELogVerbosity::Warning), 1) << "a file that is not JSON is quiet";
    EXPECT_TRUE(Log.Contains("Cuaderno: 1 paginas, 0 tarjetas de la CSA, 0 estudios de OSDR", ELogVerbosity::Log));
}

TEST(NotebookData, ChapterPagesUnlockWithTheStoryAndChallengePagesWithTheirChallenges)
{
    FVlChapterGame Game;
    // Without a game instance the chapter 12 page is still listed, so it depends on no saved
    // progress.
    EXPECT_EQ(Ids(VlBoardModel::GetUnlockedNotebookPages(nullptr)), (std::vector<std::string>{"cuaderno_cap12"}));
    Game.Education()->UnlockNotebookPage("no_existe");
    // This page is already open without being unlocked, so unlocking it must not list it twice.
    Game.Education()->UnlockNotebookPage("cuaderno_cap12");
    EXPECT_EQ(Ids(VlBoardModel::GetUnlockedNotebookPages(Game.Game())), (std::vector<std::string>{"cuaderno_cap12"}))
        << "before chapter 24, and a page id without a page is left out";
    Game.Education()->UnlockNotebookPage("cuaderno_cap24");
    EXPECT_EQ(Ids(VlBoardModel::GetUnlockedNotebookPages(Game.Game())),
              (std::vector<std::string>{"cuaderno_cap12", "cuaderno_cap24"}))
        << "a solved challenge's page";

    // A separate game in which no page is unlocked by hand, so the chapter 24 page can only come
    // from the running chapter.
    FVlCap24Game Running;
    ASSERT_TRUE(Running.Start());
    EXPECT_EQ(Ids(VlBoardModel::GetUnlockedNotebookPages(Running.Game())),
              (std::vector<std::string>{"cuaderno_cap12", "cuaderno_cap24"}))
        << "chapter 24 running";
}
