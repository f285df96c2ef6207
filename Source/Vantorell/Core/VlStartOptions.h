#pragma once

// What the program reads of its own arguments: the first map, the headless switch and the frame
// limit. Everything else is left on the command line for the game to read.
//
//   vantorell [map[?options]] [-headless] [-frames=N] [game options...]

#include <cstdint>
#include <string>
#include <vector>

struct FVlStartOptions
{
    // The map (with travel options) to open first; the menu map when the arguments name none.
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
} // namespace VlStartOptions
