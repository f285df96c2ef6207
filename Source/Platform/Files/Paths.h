#pragma once

// Folders of the project and helpers on path text. Paths are UTF-8 strings with "/" separators;
// the folder functions return absolute paths that end with "/".
//
// The project folder is the folder that holds "Content/". It comes, first found wins, from
// SetProjectDir (tests and tools), the command-line option "-ProjectDir=PATH", the folders above
// the running executable, and the source tree the program was built from.

#include <initializer_list>
#include <string>
#include <string_view>

struct FPaths
{
    static std::string ProjectDir();
    static std::string ProjectContentDir(); // <project>/Content/
    static std::string ProjectSavedDir();   // <project>/Saved/
    static std::string ProjectConfigDir();  // <project>/Config/

    // Makes Folder the project folder until the next call; an empty Folder goes back to discovery.
    static void SetProjectDir(std::string_view Folder);

    // Joins the parts with one "/" between them; empty parts are skipped.
    static std::string Combine(std::initializer_list<std::string_view> Parts);
    template <typename... TParts>
    static std::string Combine(const TParts&... Parts)
    {
        return Combine({std::string_view(Parts)...});
    }

    // An absolute, lexically normalised path ("a/./b/../c" -> "<cwd>/a/c"); a relative path is taken
    // from the current folder.
    static std::string ConvertRelativePathToFull(std::string_view Path);
    static bool IsRelative(std::string_view Path);

    static std::string GetCleanFilename(std::string_view Path); // "a/b/c.json" -> "c.json"
    static std::string GetBaseFilename(std::string_view Path);  // "a/b/c.json" -> "c"
    static std::string GetExtension(std::string_view Path);     // "a/b/c.json" -> "json"
    static std::string GetPath(std::string_view Path);          // "a/b/c.json" -> "a/b"

    static bool FileExists(std::string_view Path);      // a regular file
    static bool DirectoryExists(std::string_view Path);
};
