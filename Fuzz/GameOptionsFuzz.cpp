// The program's arguments as the game reads them: the first map and the start switches, then the
// chapter, slot, map and other options from the command line and the map's travel options. The
// input's lines are the arguments. Map packages that come from them never name a level file
// outside the content folder's maps.

#include "Platform/Config/CommandLine.h"
#include "Platform/Files/Paths.h"
#include "Platform/World/PackageName.h"
#include "Vantorell/Core/VlGameOptions.h"
#include "Vantorell/Core/VlStartOptions.h"
#include "Support/FuzzSupport.h"

#include <string>
#include <vector>

namespace
{
void CheckMapPackage(std::string_view Package)
{
    const std::string Path = FPackageName::GetLevelFilePath(Package);
    if (Path.empty())
    {
        return;
    }
    const std::string MapsFolder = FPaths::ProjectContentDir() + "Maps/";
    VlFuzz::Check(Path.starts_with(MapsFolder), "a map's level file lies in the maps folder");
    VlFuzz::Check(Path.find("/../") == std::string::npos && Path.find("/./") == std::string::npos &&
                      Path.find('\\') == std::string::npos,
                  "a map's level file path never climbs out");
    FPackageName::DoesPackageExist(Package);
    FPackageName::GetShortName(Package);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string_view Text = VlFuzz::AsText(Data, Size);
    if (Text.find('\0') != std::string_view::npos)
    {
        return 0; // arguments are C strings
    }
    FPaths::SetProjectDir(VlFuzz::ScratchDir().string());
    std::vector<std::string> Arguments;
    for (std::string_view Part : VlFuzz::SplitParts(Text, '\n'))
    {
        Arguments.emplace_back(Part);
    }
    const FVlStartOptions Start = VlStartOptions::Read(Arguments);

    std::vector<const char*> Pointers = {"vantorell"};
    for (const std::string& Argument : Start.CommandLineArguments)
    {
        Pointers.push_back(Argument.c_str());
    }
    FCommandLine::SetFromArguments(static_cast<int>(Pointers.size()), Pointers.data());
    const std::string CommandLine = FCommandLine::Get();
    const size_t Mark = Start.MapUrl.find('?');
    const std::string_view Map = std::string_view(Start.MapUrl).substr(0, Mark);
    const std::string_view Url = Mark == std::string::npos ? std::string_view() : std::string_view(Start.MapUrl).substr(Mark + 1);

    VlGameOptions::ChooseChapter(CommandLine, Url, FName("cap12"));
    VlGameOptions::ChooseSlot(CommandLine, Url);
    for (std::string_view Key : {VlGameOptions::PlayerStart, VlGameOptions::AcademicLevel, VlGameOptions::JumpTo,
                                 VlGameOptions::Tour, VlGameOptions::TourHold, VlGameOptions::MenuPage})
    {
        VlGameOptions::GetValue(CommandLine, Key);
        VlGameOptions::HasValue(CommandLine, Key);
    }
    CheckMapPackage(Map);
    CheckMapPackage(VlGameOptions::MenuMap(CommandLine));
    CheckMapPackage(VlGameOptions::Cap12Map(CommandLine));
    CheckMapPackage(VlGameOptions::Cap24Map(CommandLine));
    FCommandLine::Set("");
    FPaths::SetProjectDir("");
    return 0;
}
