/*
 * Checks how start arguments turn into an FVlStartOptions and which map opens first. Argument
 * lists go through Read, whose map, headless flag, frame limit and remaining command line are
 * compared row by row. The second test passes Read's result on to FirstMap with a command line
 * text, which supplies the menu map when no map was named.
 */
#include "Vantorell/Core/VlStartOptions.h"

#include "Support/VlTempTree.h"

#include <gtest/gtest.h>

namespace
{
struct FStartCase
{
    std::vector<std::string> Arguments;
    const char* Map;
    bool bHeadless;
    // 0 means no limit; "-frames=-5" also expects 0, so a negative count must not get through.
    int32_t Frames;
    // Read takes a leading map out of this list: three arguments starting with a package leave 2,
    // while four starting with an option leave 4.
    size_t CommandLineArguments;
    const char* Why;
};
} // namespace

TEST(VlStartOptions, FirstArgumentNamesTheMapUnlessItIsAnOption)
{
    FVlTempTree Tree;
    const FStartCase Cases[] = {
        {{}, "", false, 0, 0, "no arguments: no map"},
        {{"VlCapitulo=cap12", "VlSaltarA=fin", "-headless", "-frames=2000"}, "", true, 2000, 4,
         "an option first is no map"},
        {{"/Game/Maps/L_Redaved_Cap12", "-headless", "-frames=300"}, "/Game/Maps/L_Redaved_Cap12", true, 300, 2,
         "a package first is the map and leaves the command line"},
        {{"L_Habitat_Cap24?VlCapitulo=cap24?VlCargar=VlRanura1"}, "L_Habitat_Cap24?VlCapitulo=cap24?VlCargar=VlRanura1",
         false, 0, 0, "a map with travel options"},
        {{"-headless", "/Game/Maps/L_Redaved_Cap12"}, "", true, 0, 2, "only the first argument names a map"},
        {{"-frames=0"}, "", false, 0, 1, "no limit for zero frames"},
        {{"-frames=-5", "VlMapaMenu=/Game/Maps/L_Otro"}, "", false, 0, 2, "a menu map override is no map"},
    };
    for (const FStartCase& Case : Cases)
    {
        const FVlStartOptions Options = VlStartOptions::Read(Case.Arguments);
        EXPECT_EQ(Options.MapUrl, Case.Map) << Case.Why;
        EXPECT_EQ(Options.bHeadless, Case.bHeadless) << Case.Why;
        EXPECT_EQ(Options.Frames, Case.Frames) << Case.Why;
        EXPECT_EQ(Options.CommandLineArguments.size(), Case.CommandLineArguments) << Case.Why;
    }
}

TEST(VlStartOptions, FirstMapIsTheNamedOneElseTheCommandLinesMenu)
{
    FVlTempTree Tree;
    const struct
    {
        std::vector<std::string> Arguments;
        const char* CommandLine;
        const char* Map;
    } Cases[] = {
        {{}, "", "/Game/Maps/L_Menu"},
        {{"-headless"}, "-headless VlMapaMenu=/Game/Maps/L_Otro", "/Game/Maps/L_Otro"},
        {{"/Game/Maps/L_Redaved_Cap12"}, "VlMapaMenu=/Game/Maps/L_Otro", "/Game/Maps/L_Redaved_Cap12"},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(VlStartOptions::FirstMap(VlStartOptions::Read(Case.Arguments), Case.CommandLine), Case.Map)
            << Case.CommandLine;
    }
}
