#include "Platform/SaveGame/SaveGameStore.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/Files/FileHelper.h"
#include "Platform/Files/Paths.h"
#include "Support/VlTempTree.h"

namespace
{
struct FVlTestScore
{
    int32_t Points = 0;
    std::string Who = "nadie";
    VL_RECORD(FVlTestScore, Points, Who)
};

class UVlTestScoreSave : public USaveGame
{
    VL_SAVE_GAME_BODY(UVlTestScoreSave, USaveGame, Score, Sol)
public:
    FVlTestScore Score;
    int32_t Sol = 1;
};

// Never saved by the tests before it is loaded: its registration must come from the class itself.
class UVlTestOtherSave : public USaveGame
{
    VL_SAVE_GAME_BODY(UVlTestOtherSave, USaveGame, Note)
public:
    std::string Note;
};

TUniqueObjectPtr<UVlTestScoreSave> MakeScore(int32_t Points)
{
    TUniqueObjectPtr<UVlTestScoreSave> Save = NewObject<UVlTestScoreSave>(nullptr);
    Save->Score.Points = Points;
    Save->Score.Who = "Ada";
    Save->Sol = 3;
    return Save;
}

TEST(SaveGameStore, SavedObjectsComeBackWithTheirClass)
{
    FVlTempTree Tree;
    EXPECT_FALSE(FSaveGameStore::DoesSaveGameExist("VlRanura1", 0));
    ASSERT_TRUE(FSaveGameStore::SaveGameToSlot(MakeScore(12).get(), "VlRanura1", 0));
    EXPECT_TRUE(FSaveGameStore::DoesSaveGameExist("VlRanura1", 0));
    EXPECT_TRUE(FPaths::FileExists(Tree.Path("Saved/SaveGames/VlRanura1.sav")));

    TUniqueObjectPtr<USaveGame> Loaded = FSaveGameStore::LoadGameFromSlot("VlRanura1", 0);
    const UVlTestScoreSave* Score = Cast<UVlTestScoreSave>(Loaded.get());
    ASSERT_NE(Score, nullptr);
    EXPECT_EQ(Score->Score.Points, 12);
    EXPECT_EQ(Score->Score.Who, "Ada");
    EXPECT_EQ(Score->Sol, 3);

    EXPECT_TRUE(FSaveGameStore::DeleteGameInSlot("VlRanura1", 0));
    EXPECT_FALSE(FSaveGameStore::DoesSaveGameExist("VlRanura1", 0));
    EXPECT_FALSE(FSaveGameStore::DeleteGameInSlot("VlRanura1", 0));
    EXPECT_EQ(FSaveGameStore::LoadGameFromSlot("VlRanura1", 0), nullptr);
}

TEST(SaveGameStore, ClassesAreKnownWithoutHavingBeenSaved)
{
    FVlTempTree Tree;
    Tree.WriteFile("Saved/SaveGames/Nota.sav", R"({"class":"UVlTestOtherSave","fields":{"note":"hola"}})");
    TUniqueObjectPtr<USaveGame> Loaded = FSaveGameStore::LoadGameFromSlot("Nota", 0);
    ASSERT_NE(Cast<UVlTestOtherSave>(Loaded.get()), nullptr);
    EXPECT_EQ(Cast<UVlTestOtherSave>(Loaded.get())->Note, "hola");
}

TEST(SaveGameStore, UnreadableSlotsLoadAsNothing)
{
    FVlTempTree Tree;
    struct FCase
    {
        const char* Content;
        const char* Why;
    };
    const FCase Cases[] = {
        {"garbage", "not JSON"},
        {R"({"class":"UVlNoSuchSave","fields":{}})", "unknown class"},
        {R"({"class":"UObject","fields":{}})", "not a save-game class"},
        {R"({"class":"UVlTestScoreSave"})", "no fields"},
        {R"({"class":"UVlTestScoreSave","fields":{"sol":"tres"}})", "a field of the wrong kind"},
    };
    for (const FCase& Case : Cases)
    {
        Tree.WriteFile("Saved/SaveGames/Mala.sav", Case.Content);
        EXPECT_TRUE(FSaveGameStore::DoesSaveGameExist("Mala", 0)) << Case.Why;
        EXPECT_EQ(FSaveGameStore::LoadGameFromSlot("Mala", 0), nullptr) << Case.Why;
    }
}

TEST(SaveGameStore, UnsafeSlotNamesNeverReachTheDisk)
{
    FVlTempTree Tree;
    // A file the traversal would reach if the name were used as a path.
    Tree.WriteFile("Saved/x.sav", R"({"class":"UVlTestScoreSave","fields":{}})");
    const std::string Names[] = {"../x", "a/b", "", std::string(65, 'a'), "a b", "ñ", "a.b", "..", "C:x"};
    for (const std::string& Name : Names)
    {
        EXPECT_FALSE(FSaveGameStore::IsValidSlotName(Name)) << Name;
        EXPECT_FALSE(FSaveGameStore::DoesSaveGameExist(Name, 0)) << Name;
        EXPECT_FALSE(FSaveGameStore::SaveGameToSlot(MakeScore(1).get(), Name, 0)) << Name;
        EXPECT_EQ(FSaveGameStore::LoadGameFromSlot(Name, 0), nullptr) << Name;
        EXPECT_FALSE(FSaveGameStore::DeleteGameInSlot(Name, 0)) << Name;
    }
    EXPECT_FALSE(FPaths::DirectoryExists(Tree.Path("Saved/SaveGames")));
    EXPECT_TRUE(FPaths::FileExists(Tree.Path("Saved/x.sav")));
    EXPECT_TRUE(FSaveGameStore::IsValidSlotName(std::string(64, 'a')));
    EXPECT_TRUE(FSaveGameStore::IsValidSlotName("Vl_Ranura-1"));
}

TEST(SaveGameStore, OnlyUserZeroHasSlots)
{
    FVlTempTree Tree;
    EXPECT_FALSE(FSaveGameStore::SaveGameToSlot(MakeScore(1).get(), "VlAuto", 1));
    ASSERT_TRUE(FSaveGameStore::SaveGameToSlot(MakeScore(1).get(), "VlAuto", 0));
    EXPECT_FALSE(FSaveGameStore::DoesSaveGameExist("VlAuto", 1));
    EXPECT_FALSE(FSaveGameStore::SaveGameToSlot(nullptr, "VlAuto", 0));
}

TEST(SaveGameStore, AKilledWriteLeavesTheOldSlot)
{
    FVlTempTree Tree;
    ASSERT_TRUE(FSaveGameStore::SaveGameToSlot(MakeScore(1).get(), "VlAuto", 0));
    const std::string Path = FSaveGameStore::SlotPath("VlAuto", 0);
    // What a kill in the middle of the next write leaves: a cut temporary file beside the slot.
    Tree.WriteFile("Saved/SaveGames/VlAuto.sav.tmp", R"({"class":"UVlTestScoreSave","fields":{"sco)");
    ASSERT_EQ(FFileHelper::TemporaryPathFor(Path), Tree.Path("Saved/SaveGames/VlAuto.sav.tmp"));
    TUniqueObjectPtr<USaveGame> Loaded = FSaveGameStore::LoadGameFromSlot("VlAuto", 0);
    ASSERT_NE(Cast<UVlTestScoreSave>(Loaded.get()), nullptr);
    EXPECT_EQ(Cast<UVlTestScoreSave>(Loaded.get())->Score.Points, 1);

    ASSERT_TRUE(FSaveGameStore::SaveGameToSlot(MakeScore(2).get(), "VlAuto", 0));
    Loaded = FSaveGameStore::LoadGameFromSlot("VlAuto", 0);
    EXPECT_EQ(Cast<UVlTestScoreSave>(Loaded.get())->Score.Points, 2);
}
} // namespace
