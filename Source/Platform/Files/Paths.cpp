#include "Platform/Files/Paths.h"

#include <filesystem>
#include <system_error>

#include "Platform/Config/CommandLine.h"

namespace fs = std::filesystem;

namespace
{
std::string& ProjectDirOverride()
{
    static std::string Folder;
    return Folder;
}

std::string WithTrailingSlash(std::string Folder)
{
    if (Folder.empty() || Folder.back() != '/')
    {
        Folder.push_back('/');
    }
    return Folder;
}

bool HoldsContent(const fs::path& Folder)
{
    std::error_code Error;
    return fs::is_directory(Folder / "Content", Error);
}

std::string DiscoverProjectDir()
{
    std::string Option;
    if (FParse::Value(FCommandLine::Get(), "ProjectDir=", Option) && !Option.empty())
    {
        return WithTrailingSlash(FPaths::ConvertRelativePathToFull(Option));
    }
    std::error_code Error;
    const fs::path Executable = fs::read_symlink("/proc/self/exe", Error);
    if (!Error)
    {
        for (fs::path Folder = Executable.parent_path(); !Folder.empty(); Folder = Folder.parent_path())
        {
            if (HoldsContent(Folder))
            {
                return WithTrailingSlash(Folder.string());
            }
            if (Folder == Folder.root_path())
            {
                break;
            }
        }
    }
    return WithTrailingSlash(FPaths::ConvertRelativePathToFull(VL_PROJECT_DIR));
}
} // namespace

std::string FPaths::ProjectDir()
{
    if (!ProjectDirOverride().empty())
    {
        return ProjectDirOverride();
    }
    // The command line and the executable do not change while the program runs.
    static const std::string Discovered = DiscoverProjectDir();
    return Discovered;
}

std::string FPaths::ProjectContentDir()
{
    return ProjectDir() + "Content/";
}

std::string FPaths::ProjectSavedDir()
{
    return ProjectDir() + "Saved/";
}

std::string FPaths::ProjectConfigDir()
{
    return ProjectDir() + "Config/";
}

void FPaths::SetProjectDir(std::string_view Folder)
{
    ProjectDirOverride() = Folder.empty() ? std::string() : WithTrailingSlash(ConvertRelativePathToFull(Folder));
}

std::string FPaths::Combine(std::initializer_list<std::string_view> Parts)
{
    std::string Result;
    for (std::string_view Part : Parts)
    {
        if (Part.empty())
        {
            continue;
        }
        if (!Result.empty())
        {
            const bool bResultSlash = Result.back() == '/';
            const bool bPartSlash = Part.front() == '/';
            if (bResultSlash && bPartSlash)
            {
                Part.remove_prefix(1);
            }
            else if (!bResultSlash && !bPartSlash)
            {
                Result.push_back('/');
            }
        }
        Result.append(Part);
    }
    return Result;
}

std::string FPaths::ConvertRelativePathToFull(std::string_view Path)
{
    fs::path Full(Path);
    if (Full.is_relative())
    {
        std::error_code Error;
        Full = fs::current_path(Error) / Full;
    }
    return Full.lexically_normal().generic_string();
}

bool FPaths::IsRelative(std::string_view Path)
{
    return fs::path(Path).is_relative();
}

std::string FPaths::GetCleanFilename(std::string_view Path)
{
    const std::size_t Slash = Path.find_last_of("/\\");
    return std::string(Slash == std::string_view::npos ? Path : Path.substr(Slash + 1));
}

std::string FPaths::GetBaseFilename(std::string_view Path)
{
    std::string Name = GetCleanFilename(Path);
    const std::size_t Dot = Name.find_last_of('.');
    if (Dot != std::string::npos && Dot > 0)
    {
        Name.resize(Dot);
    }
    return Name;
}

std::string FPaths::GetExtension(std::string_view Path)
{
    const std::string Name = GetCleanFilename(Path);
    const std::size_t Dot = Name.find_last_of('.');
    return (Dot == std::string::npos || Dot == 0) ? std::string() : Name.substr(Dot + 1);
}

std::string FPaths::GetPath(std::string_view Path)
{
    const std::size_t Slash = Path.find_last_of("/\\");
    return Slash == std::string_view::npos ? std::string() : std::string(Path.substr(0, Slash));
}

bool FPaths::FileExists(std::string_view Path)
{
    std::error_code Error;
    return fs::is_regular_file(fs::path(Path), Error);
}

bool FPaths::DirectoryExists(std::string_view Path)
{
    std::error_code Error;
    return fs::is_directory(fs::path(Path), Error);
}
