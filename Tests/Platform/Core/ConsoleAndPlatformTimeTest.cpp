#include "Platform/Core/ConsoleManager.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/PlatformTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ConsoleManager, ACommandRunsItsHandlerWithItsWordsAndAnUnknownOneOnlyLogs)
{
    IConsoleManager& Console = IConsoleManager::Get();
    std::vector<std::string> Seen;
    ASSERT_TRUE(Console.RegisterConsoleCommand("Vl.Prueba", "Solo para pruebas",
                                               [&Seen](const std::vector<std::string>& Args, UWorld*) { Seen = Args; }));
    EXPECT_TRUE(Console.IsCommandRegistered("vl.prueba")) << "names compare without case";
    EXPECT_EQ(Console.GetHelp("Vl.Prueba"), "Solo para pruebas");

    EXPECT_TRUE(Console.ExecuteCommand("  VL.PRUEBA  uno\tdos  "));
    EXPECT_EQ(Seen, (std::vector<std::string>{"uno", "dos"}));

    FLogCapture Capture;
    Seen.clear();
    EXPECT_FALSE(Console.ExecuteCommand("r.NoExiste 1"));
    EXPECT_FALSE(Console.ExecuteCommand("   "));
    EXPECT_TRUE(Seen.empty());
    EXPECT_TRUE(Capture.Contains("Consola: orden desconocida r.NoExiste"));

    EXPECT_TRUE(Console.UnregisterConsoleObject("Vl.Prueba"));
    EXPECT_FALSE(Console.ExecuteCommand("Vl.Prueba"));
}

TEST(ConsoleManager, AHandlerMayRemoveItsOwnCommand)
{
    IConsoleManager& Console = IConsoleManager::Get();
    int32_t Runs = 0;
    Console.RegisterConsoleCommand("Vl.UnaVez", "", [&Runs](const std::vector<std::string>&, UWorld*) {
        ++Runs;
        IConsoleManager::Get().UnregisterConsoleObject("Vl.UnaVez");
    });
    EXPECT_TRUE(Console.ExecuteCommand("Vl.UnaVez"));
    EXPECT_FALSE(Console.ExecuteCommand("Vl.UnaVez"));
    EXPECT_EQ(Runs, 1);
}

TEST(PlatformTime, RunsForwardAndTestsCanPinIt)
{
    const double First = FPlatformTime::Seconds();
    EXPECT_GE(FPlatformTime::Seconds(), First);
    FPlatformTime::SetManualSeconds(100.5);
    EXPECT_EQ(FPlatformTime::Seconds(), 100.5);
    FPlatformTime::ClearManualSeconds();
    EXPECT_GE(FPlatformTime::Seconds(), First);
}
