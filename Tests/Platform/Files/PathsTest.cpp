/*
 * Checks how paths are built, split and normalised, with forward slashes throughout and a trailing
 * slash on project folders. Only the first test depends on a project tree; the paths in the others
 * need not exist.
 */
#include "Platform/Files/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Support/VlTempTree.h"

namespace
{
TEST(Paths, ProjectFoldersFollowTheChosenProject)
{
    // The tree has to exist before the project folders are asked for, because the expected values
    // are derived from it.
    FVlTempTree Tree;
    const std::string Root = std::filesystem::path(Tree.Path("Content")).parent_path().generic_string();
    EXPECT_EQ(FPaths::ProjectDir(), Root + "/");
    EXPECT_EQ(FPaths::ProjectContentDir(), Root + "/Content/");
    EXPECT_EQ(FPaths::ProjectSavedDir(), Root + "/Saved/");
    EXPECT_EQ(FPaths::ProjectConfigDir(), Root + "/Config/");
}

TEST(Paths, CombineJoinsWithOneSlash)
{
    EXPECT_EQ(FPaths::Combine("a", "b", "c.json"), "a/b/c.json");
    EXPECT_EQ(FPaths::Combine("a/", "/b"), "a/b");
    // An empty part adds no second slash, and the leading slash of an absolute path is kept.
    EXPECT_EQ(FPaths::Combine("/root/", "", "x"), "/root/x");
    EXPECT_EQ(FPaths::Combine(std::string("Content/"), "Datos"), "Content/Datos");
}

TEST(Paths, FileNameParts)
{
    EXPECT_EQ(FPaths::GetCleanFilename("a/b/FLR_2017-09-04_2017-09-16.json"), "FLR_2017-09-04_2017-09-16.json");
    // Only the last extension is removed, so "c.tar.gz" gives "c.tar".
    EXPECT_EQ(FPaths::GetBaseFilename("a/b/c.tar.gz"), "c.tar");
    EXPECT_EQ(FPaths::GetBaseFilename("noext"), "noext");
    // The dot belongs to a folder name, so it does not start an extension.
    EXPECT_EQ(FPaths::GetExtension("a.b/c"), "");
    EXPECT_EQ(FPaths::GetExtension("x/c.json"), "json");
    EXPECT_EQ(FPaths::GetPath("a/b/c.json"), "a/b");
    EXPECT_EQ(FPaths::GetPath("c.json"), "");
}

TEST(Paths, FullPathsAreAbsoluteAndNormalised)
{
    EXPECT_EQ(FPaths::ConvertRelativePathToFull("/a/./b/../c"), "/a/c");
    const std::string Full = FPaths::ConvertRelativePathToFull("x/y");
    EXPECT_FALSE(FPaths::IsRelative(Full));
    // The beginning depends on the working directory, so only the ending is compared.
    EXPECT_TRUE(Full.ends_with("/x/y"));
}
} // namespace
