/*
 * Runs file reading, writing, listing and deleting on real folders, with a separate FVlTempTree
 * for each test that touches the disk. Writing is treated as two steps: content goes to a
 * temporary file named by TemporaryPathFor, and a rename then puts it in place, so the target
 * holds either the old content or the new. The other tests fix the results for awkward input, such
 * as byte order marks, mixed line endings and absent folders.
 */
#include "Platform/Files/FileHelper.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/Files/FileManager.h"
#include "Platform/Files/Paths.h"
#include "Support/VlTempTree.h"

namespace
{
TEST(FileHelper, ReadingDropsTheByteOrderMark)
{
    FVlTempTree Tree(false);
    // The literal starts with the three bytes of the UTF-8 byte order mark. The brace is not a hex
    // digit, so it ends the last escape without splitting the string.
    const std::string Path = Tree.WriteFile("a.json", "\xEF\xBB\xBF{\"a\":1}");
    std::string Text = "unchanged";
    ASSERT_TRUE(FFileHelper::LoadFileToString(Text, Path));
    EXPECT_EQ(Text, "{\"a\":1}");

    EXPECT_FALSE(FFileHelper::LoadFileToString(Text, Tree.Path("missing.txt")));
    // The path here is the tree's own folder, which exists but cannot be read as a file.
    EXPECT_FALSE(FFileHelper::LoadFileToString(Text, Tree.Path()));
    // Failed loads leave the output string as it was, so a caller keeps its earlier content.
    EXPECT_EQ(Text, "{\"a\":1}");
}

TEST(FileHelper, LinesLoseTheirEndings)
{
    FVlTempTree Tree(false);
    std::vector<std::string> Lines;
    // CRLF and LF endings are mixed here. The blank line is kept as an empty entry, while the
    // final newline does not start a fifth one.
    ASSERT_TRUE(FFileHelper::LoadFileToStringArray(Lines, Tree.WriteFile("a.csv", "uno\r\n\r\ndos\ntres\n")));
    EXPECT_EQ(Lines, (std::vector<std::string>{"uno", "", "dos", "tres"}));
    // The same array is reused, which shows that a load replaces its content. A last line without
    // an ending still counts.
    ASSERT_TRUE(FFileHelper::LoadFileToStringArray(Lines, Tree.WriteFile("b.csv", "solo")));
    EXPECT_EQ(Lines, (std::vector<std::string>{"solo"}));
}

TEST(FileHelper, WritingMakesFoldersAndReplacesTheFileWhole)
{
    FVlTempTree Tree(false);
    const std::string Path = Tree.Path("Saved/DatosReales/donki/FLR_a_b.json");
    // None of the folders in the path exist yet, so the save has to create them.
    ASSERT_TRUE(FFileHelper::SaveStringToFile("[]", Path));
    ASSERT_TRUE(FFileHelper::SaveStringToFile("[1]", Path));
    std::string Text;
    ASSERT_TRUE(FFileHelper::LoadFileToString(Text, Path));
    EXPECT_EQ(Text, "[1]");
    // A successful save leaves no temporary file, since the rename moves it onto the target.
    EXPECT_FALSE(FPaths::FileExists(FFileHelper::TemporaryPathFor(Path)));
}

TEST(FileHelper, AnInterruptedWriteLeavesTheOldContent)
{
    FVlTempTree Tree(false);
    const std::string Path = Tree.Path("slot.sav");
    ASSERT_TRUE(FFileHelper::SaveStringToFile("old", Path));
    // A process killed mid-write leaves only a partial temporary file behind.
    Tree.WriteFile("slot.sav.tmp", "new but cut sh");
    std::string Text;
    ASSERT_TRUE(FFileHelper::LoadFileToString(Text, Path));
    EXPECT_EQ(Text, "old");
    // The next write is not confused by the leftover.
    ASSERT_TRUE(FFileHelper::SaveStringToFile("new", Path));
    ASSERT_TRUE(FFileHelper::LoadFileToString(Text, Path));
    EXPECT_EQ(Text, "new");
}

TEST(FileHelper, AFailedWriteKeepsTheTarget)
{
    FVlTempTree Tree(false);
    const std::string Path = Tree.WriteFile("keep.txt", "kept");
    // A folder where the temporary file should go makes the write fail before the rename.
    std::filesystem::create_directories(FFileHelper::TemporaryPathFor(Path));
    // The save reports the failure and never reaches the rename, which is the only step that
    // changes the target.
    EXPECT_FALSE(FFileHelper::SaveStringToFile("lost", Path));
    std::string Text;
    ASSERT_TRUE(FFileHelper::LoadFileToString(Text, Path));
    EXPECT_EQ(Text, "kept");
}

TEST(FileManager, ListsMatchingFilesOfOneFolderSorted)
{
    FVlTempTree Tree(false);
    Tree.WriteFile("donki/FLR_b.json", "");
    Tree.WriteFile("donki/flr_a.JSON", "");
    Tree.WriteFile("donki/CME_a.json", "");
    Tree.WriteFile("donki/sub/FLR_c.json", "");
    std::filesystem::create_directories(Tree.Path("donki/FLR_dir.json"));
    // Matching ignores case but sorting does not: "F" comes before "f" in byte order, so FLR_b
    // precedes flr_a. The file in the subfolder and the folder named FLR_dir.json are both left
    // out.
    EXPECT_EQ(FFileManager::FindFiles(Tree.Path("donki"), "FLR_*.json"),
              (std::vector<std::string>{"FLR_b.json", "flr_a.JSON"}));
    // Even "*" counts just the three files directly in the folder, not its two subfolders.
    EXPECT_EQ(FFileManager::FindFiles(Tree.Path("donki"), "*").size(), 3u);
    EXPECT_TRUE(FFileManager::FindFiles(Tree.Path("nothing"), "*").empty());
}

TEST(FileManager, WildcardMatching)
{
    EXPECT_TRUE(FFileManager::MatchesWildcard("a.json", "*.json"));
    EXPECT_TRUE(FFileManager::MatchesWildcard("ab", "a?"));
    // The pattern must cover the whole name; "a?" stands for exactly two characters, so the "c" is
    // left over.
    EXPECT_FALSE(FFileManager::MatchesWildcard("abc", "a?"));
    EXPECT_TRUE(FFileManager::MatchesWildcard("x_y_z.json", "*_*_*.json"));
    EXPECT_FALSE(FFileManager::MatchesWildcard("a.jsonx", "*.json"));
    // A star may stand for no characters at all.
    EXPECT_TRUE(FFileManager::MatchesWildcard("", "*"));
}

TEST(FileManager, DeletesQuietlyAndMakesTrees)
{
    FVlTempTree Tree(false);
    const std::string Path = Tree.WriteFile("QA/shot.png", "x");
    // Leaves the file read-only. On Linux deletion depends on the folder's permissions, not the
    // file's.
    std::filesystem::permissions(Path, std::filesystem::perms::owner_read);
    EXPECT_TRUE(FFileManager::Delete(Path));
    EXPECT_FALSE(FPaths::FileExists(Path));
    EXPECT_TRUE(FFileManager::Delete(Path)) << "already gone counts as deleted";

    EXPECT_TRUE(FFileManager::MakeDirectory(Tree.Path("a/b/c")));
    EXPECT_TRUE(FPaths::DirectoryExists(Tree.Path("a/b/c")));
    // With the last argument false, missing parents are not created, and "x" does not exist.
    EXPECT_FALSE(FFileManager::MakeDirectory(Tree.Path("x/y"), false));
    // The folder still holds b/c, so the deletion has to be recursive.
    EXPECT_TRUE(FFileManager::DeleteDirectory(Tree.Path("a")));
    EXPECT_FALSE(FPaths::DirectoryExists(Tree.Path("a")));
}
} // namespace
