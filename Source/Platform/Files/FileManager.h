#pragma once

// Folder operations: make a folder tree, list the files of one folder, delete.

#include <string>
#include <string_view>
#include <vector>

struct FFileManager
{
    // True when the folder exists afterwards. With bTree, missing parents are made too.
    static bool MakeDirectory(std::string_view Path, bool bTree = true);

    // Names (without folder) of the regular files directly in Folder whose names match Wildcard
    // ("*" any run, "?" one character, ASCII letters compared ignoring case), sorted by byte value.
    // Empty when the folder does not exist.
    static std::vector<std::string> FindFiles(std::string_view Folder, std::string_view Wildcard);

    // Deletes a file, also a read-only one, without complaint; true when no file is there afterwards.
    static bool Delete(std::string_view Path);

    // Deletes a folder, with everything in it when bTree; true when it is gone afterwards.
    static bool DeleteDirectory(std::string_view Path, bool bTree = true);

    // Whether Name matches Wildcard as FindFiles matches it.
    static bool MatchesWildcard(std::string_view Name, std::string_view Wildcard);
};
