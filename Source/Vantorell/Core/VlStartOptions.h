#pragma once

// What the program reads of its own arguments: the first map, the headless switch and the frame
// limit. Everything else is left on the command line for the game to read.
//
//   vantorell [map[?options]] [-headless] [-frames=N] [game options...]
//
// Reading the arguments looks at no file: the project folder ("-ProjectDir=") is fixed the first
// time a path is asked for, so the program sets the command line before FirstMap looks a map up.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct FVlStartOptions
{
    // The map (with travel options) the arguments name first; empty when they name none.
    std::string MapUrl;
    // No window, fixed frame time.
    bool bHeadless = false;
    // Exit after this many frames; 0 for no limit.
    int32_t Frames = 0;
    // The arguments for the command line: all of them but the map.
    std::vector<std::string> CommandLineArguments;
};

namespace VlStartOptions
{
// Arguments without the program's name. The first one names the map when it is neither a switch
// ("-...") nor an option ("Key=Value"; an "=" before any "?").
FVlStartOptions Read(const std::vector<std::string>& Arguments);

// The map to open first: the one the arguments name, else the menu map of the command line (its
// override, else the first that exists). Looks in the project folder, so call it only once the
// command line is set.
std::string FirstMap(const FVlStartOptions& Options, std::string_view CommandLine);
} // namespace VlStartOptions
