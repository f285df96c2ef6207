// Where the program looks for the input timeline its option names: a relative name stays inside the
// project folder, an absolute path is the user's own.

#include "Vantorell/Core/VlInputTimeline.h"

#include "Platform/Files/Paths.h"

#include <gtest/gtest.h>

TEST(VlInputTimeline, ARelativeNameStaysInsideTheProjectFolder)
{
    FPaths::SetProjectDir("/tmp/proyecto");
    struct FCase
    {
        const char* Value;
        const char* Path;
    };
    const FCase Cases[] = {
        {"entrada.json", "/tmp/proyecto/entrada.json"},
        {"informes/12/entrada.json", "/tmp/proyecto/informes/12/entrada.json"},
        {"informes/../entrada.json", "/tmp/proyecto/entrada.json"},
        {"../entrada.json", ""},                       // climbs out
        {"informes/../../proyecto2/entrada.json", ""}, // out and into a sibling of a like name
        {".", ""},                                     // the folder itself is no file
        {"/home/jugador/entrada.json", "/home/jugador/entrada.json"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(FVlInputTimeline::ResolvePath(Case.Value), Case.Path) << Case.Value;
    }
    FPaths::SetProjectDir("");
}
