#include "Platform/Files/FileManager.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
char LowerAscii(char C)
{
    return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}
} // namespace

bool FFileManager::MakeDirectory(std::string_view Path, bool bTree)
{
    std::error_code Error;
    const fs::path Folder(Path);
    if (fs::is_directory(Folder, Error))
    {
        return true;
    }
    if (bTree)
    {
        fs::create_directories(Folder, Error);
    }
    else
    {
        fs::create_directory(Folder, Error);
    }
    return fs::is_directory(Folder, Error);
}

std::vector<std::string> FFileManager::FindFiles(std::string_view Folder, std::string_view Wildcard)
{
    std::vector<std::string> Names;
    std::error_code Error;
    fs::directory_iterator Iterator(fs::path(Folder), Error);
    if (Error)
    {
        return Names;
    }
    for (const fs::directory_entry& Entry : Iterator)
    {
        std::error_code EntryError;
        if (!Entry.is_regular_file(EntryError))
        {
            continue;
        }
        std::string Name = Entry.path().filename().string();
        if (MatchesWildcard(Name, Wildcard))
        {
            Names.push_back(std::move(Name));
        }
    }
    std::sort(Names.begin(), Names.end());
    return Names;
}

bool FFileManager::Delete(std::string_view Path)
{
    std::error_code Error;
    const fs::path File(Path);
    if (fs::is_directory(File, Error))
    {
        return false;
    }
    // Removing a directory entry needs write permission on the folder, not on the file, so a
    // read-only file goes like any other.
    fs::remove(File, Error);
    return !fs::exists(fs::symlink_status(File, Error));
}

bool FFileManager::DeleteDirectory(std::string_view Path, bool bTree)
{
    std::error_code Error;
    const fs::path Folder(Path);
    if (bTree)
    {
        fs::remove_all(Folder, Error);
    }
    else
    {
        fs::remove(Folder, Error);
    }
    return !fs::exists(fs::symlink_status(Folder, Error));
}

bool FFileManager::MatchesWildcard(std::string_view Name, std::string_view Wildcard)
{
    // Iterative match with one backtrack point for the last "*": linear in practice.
    std::size_t N = 0;
    std::size_t W = 0;
    std::size_t StarW = std::string_view::npos;
    std::size_t StarN = 0;
    while (N < Name.size())
    {
        if (W < Wildcard.size() && (Wildcard[W] == '?' || LowerAscii(Wildcard[W]) == LowerAscii(Name[N])))
        {
            ++N;
            ++W;
        }
        else if (W < Wildcard.size() && Wildcard[W] == '*')
        {
            StarW = W++;
            StarN = N;
        }
        else if (StarW != std::string_view::npos)
        {
            W = StarW + 1;
            N = ++StarN;
        }
        else
        {
            return false;
        }
    }
    while (W < Wildcard.size() && Wildcard[W] == '*')
    {
        ++W;
    }
    return W == Wildcard.size();
}
