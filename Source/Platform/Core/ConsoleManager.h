#pragma once

// The console-command table: a command is a name and a handler; a command line ("r.Foo 1 2") runs
// the handler of its first word with the rest split at blanks. Names compare without regard to
// case. An unknown command is logged and does nothing. Game thread only.
//
//   IConsoleManager::Get().RegisterConsoleCommand("Vl.Saltar", "Salta al final",
//       [](const std::vector<std::string>& Args, UWorld* World) { ... });
//   IConsoleManager::Get().ExecuteCommand("Vl.Saltar fin", World);

#include "Platform/Core/Delegates.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class UWorld;

class IConsoleManager
{
public:
    using FCommandHandler = TUniqueFunction<void(const std::vector<std::string>& Args, UWorld* World)>;

    static IConsoleManager& Get();

    // Replaces a command of the same name. False for an empty name or handler.
    bool RegisterConsoleCommand(std::string_view Name, std::string_view Help, FCommandHandler Handler);
    bool UnregisterConsoleObject(std::string_view Name);
    bool IsCommandRegistered(std::string_view Name) const;
    // The help text; empty for an unknown command.
    std::string GetHelp(std::string_view Name) const;

    // Runs the command line in World (which may be null). An empty line does nothing and gives
    // false; an unknown command logs a warning and gives false.
    bool ExecuteCommand(std::string_view CommandLine, UWorld* World = nullptr);

private:
    struct FCommand
    {
        std::string Name;
        std::string Help;
        // Shared, so a handler may unregister or replace its own command while it runs.
        std::shared_ptr<FCommandHandler> Handler;
    };

    FCommand* Find(std::string_view Name);
    const FCommand* Find(std::string_view Name) const;

    std::vector<FCommand> Commands;
};
