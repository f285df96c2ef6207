/*
 * Turns the command line and a travel's URL options into the choices that start a level: chapter,
 * save slot, switches and map package. The functions keep no state and read the text afresh on
 * each call, so they can run in any order. Chapter and slot take the travel option first and let
 * the command line overwrite it; the three map functions share one search that differs only in key
 * and candidates.
 */
#include "Vantorell/Core/VlGameOptions.h"

#include "Platform/Config/CommandLine.h"
#include "Platform/Config/UrlOptions.h"
#include "Platform/Core/StringUtil.h"
#include "Platform/World/PackageName.h"

#include <algorithm>
#include <initializer_list>

namespace
{
// The override when given and not empty, else the first existing candidate, else the game's map.
std::string ChooseMap(std::string_view CommandLine, std::string_view OverrideKey,
                      std::initializer_list<std::string_view> Candidates, std::string_view GameMap)
{
    std::string Override;
    // An override is returned without checking that its package exists; an empty one counts as not
    // given.
    if (FParse::Value(CommandLine, OverrideKey, Override) && !Override.empty())
    {
        return Override;
    }
    for (std::string_view Candidate : Candidates)
    {
        if (FPackageName::DoesPackageExist(Candidate))
        {
            return std::string(Candidate);
        }
    }
    return std::string(GameMap);
}
} // namespace

FName VlGameOptions::ChooseChapter(std::string_view CommandLine, std::string_view UrlOptions, FName LevelDefault)
{
    std::string Chosen = FUrlOptions::ParseOption(UrlOptions, UrlChapter);
    // The result is kept because an empty value must still win: "VlCapitulo=" over a travel option
    // of cap24 gives no chapter, not the level's default.
    const bool bOnCommandLine = FParse::Value(CommandLine, Chapter, Chosen);
    if (bOnCommandLine || !Chosen.empty())
    {
        return FName(Chosen);
    }
    return LevelDefault;
}

std::string VlGameOptions::ChooseSlot(std::string_view CommandLine, std::string_view UrlOptions)
{
    std::string Chosen = FUrlOptions::ParseOption(UrlOptions, UrlSlot);
    // The result can be ignored: an absent key leaves the travel option in Chosen.
    FParse::Value(CommandLine, Slot, Chosen);
    return Chosen;
}

std::string VlGameOptions::GetValue(std::string_view CommandLine, std::string_view Key)
{
    std::string Value;
    FParse::Value(CommandLine, Key, Value);
    return Value;
}

bool VlGameOptions::HasValue(std::string_view CommandLine, std::string_view Key)
{
    std::string Ignored;
    return FParse::Value(CommandLine, Key, Ignored);
}

bool VlGameOptions::HasSwitch(std::string_view CommandLine, std::string_view Switch)
{
    if (FParse::Param(CommandLine, Switch))
    {
        return true;
    }
    // Param needs the dash, so bare switches are sought as whole words between blanks;
    // "VlTourStay" is not found inside a longer word.
    size_t Index = 0;
    while (Index < CommandLine.size())
    {
        const size_t Start = CommandLine.find_first_not_of(" \t", Index);
        if (Start == std::string_view::npos)
        {
            break;
        }
        // The last word has no blank after it; the minimum turns npos into the text's length,
        // which also ends the loop.
        const size_t End = std::min(CommandLine.find_first_of(" \t", Start), CommandLine.size());
        if (VlString::EqualsIgnoreCase(CommandLine.substr(Start, End - Start), Switch))
        {
            return true;
        }
        Index = End;
    }
    return false;
}

bool VlGameOptions::RunsUntilExit(std::string_view CommandLine)
{
    return HasValue(CommandLine, Capture) || (HasSwitch(CommandLine, AutoCards) && HasValue(CommandLine, JumpTo));
}

std::string VlGameOptions::MenuMap(std::string_view CommandLine)
{
    return ChooseMap(CommandLine, MenuMapOverride, {"/Game/Maps/L_Menu"}, "/Game/Maps/L_Menu");
}

std::string VlGameOptions::Cap12Map(std::string_view CommandLine)
{
    return ChooseMap(CommandLine, Cap12MapOverride, {"/Game/Maps/Pruebas/L_PruebaRevu", "/Game/Maps/L_Redaved_Cap12"},
                     "/Game/Maps/L_Redaved_Cap12");
}

std::string VlGameOptions::Cap24Map(std::string_view CommandLine)
{
    // Order decides: here the test map is reached only when the game's map does not exist, the
    // reverse of chapter 12.
    return ChooseMap(CommandLine, Cap24MapOverride, {"/Game/Maps/L_Habitat_Cap24", "/Game/Maps/Pruebas/L_PruebaHabitat"},
                     "/Game/Maps/L_Habitat_Cap24");
}
