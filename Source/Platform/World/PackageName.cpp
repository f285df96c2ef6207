#include "Platform/World/PackageName.h"

#include "Platform/Core/StringUtil.h"
#include "Platform/Files/Paths.h"

namespace
{
constexpr std::string_view GameRoot = "/Game/";

bool IsSafePart(std::string_view Part)
{
    if (Part.empty() || Part == "." || Part == "..")
    {
        return false;
    }
    for (const char Character : Part)
    {
        if (Character == '\\' || Character == ':' || Character == '\0')
        {
            return false;
        }
    }
    return true;
}
} // namespace

std::string FPackageName::GetLevelFilePath(std::string_view PackageName)
{
    const std::string Base = GetContentFileBase(PackageName);
    return Base.empty() ? Base : Base + ".json";
}

std::string FPackageName::GetContentFileBase(std::string_view PackageName)
{
    if (!VlString::StartsWithIgnoreCase(PackageName, GameRoot))
    {
        return {};
    }
    std::string_view Rest = PackageName.substr(GameRoot.size());
    // "/Game/Maps/L_Menu.L_Menu" names the same map as its package.
    if (const size_t Dot = Rest.rfind('.'); Dot != std::string_view::npos && Rest.find('/', Dot) == std::string_view::npos)
    {
        Rest = Rest.substr(0, Dot);
    }
    size_t Start = 0;
    while (Start <= Rest.size())
    {
        const size_t Slash = Rest.find('/', Start);
        const std::string_view Part = Rest.substr(Start, Slash == std::string_view::npos ? std::string_view::npos : Slash - Start);
        if (!IsSafePart(Part))
        {
            return {};
        }
        if (Slash == std::string_view::npos)
        {
            break;
        }
        Start = Slash + 1;
    }
    return FPaths::ProjectContentDir() + std::string(Rest);
}

bool FPackageName::DoesPackageExist(std::string_view PackageName)
{
    const std::string Path = GetLevelFilePath(PackageName);
    return !Path.empty() && FPaths::FileExists(Path);
}

std::string FPackageName::GetShortName(std::string_view PackageName)
{
    const size_t Slash = PackageName.find_last_of('/');
    std::string_view Name = Slash == std::string_view::npos ? PackageName : PackageName.substr(Slash + 1);
    if (const size_t Dot = Name.find('.'); Dot != std::string_view::npos)
    {
        Name = Name.substr(0, Dot);
    }
    return std::string(Name);
}
