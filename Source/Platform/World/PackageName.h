#pragma once

// Map packages of the game ("/Game/Maps/L_Menu") and the level files behind them: the package root
// "/Game/" is the project's content folder and a map is "<content>/Maps/<name>.json" under it.

#include <string>
#include <string_view>

struct FPackageName
{
    // The level file of a package; empty for a name outside "/Game/" or one that could leave the
    // content folder (empty parts, ".", "..", back-slashes, drive letters).
    static std::string GetLevelFilePath(std::string_view PackageName);

    // The content file of a package without its extension ("/Game/REVU/Mallas/SM_Cuerpo.SM_Cuerpo"
    // -> "<content>/REVU/Mallas/SM_Cuerpo"); empty under the same rules as GetLevelFilePath.
    static std::string GetContentFileBase(std::string_view PackageName);

    // A level file exists for the package.
    static bool DoesPackageExist(std::string_view PackageName);

    // "/Game/Maps/L_Menu" -> "L_Menu".
    static std::string GetShortName(std::string_view PackageName);
};
