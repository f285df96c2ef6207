#include "Platform/Core/ConsoleManager.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/StringUtil.h"

#include <algorithm>

DEFINE_LOG_CATEGORY_STATIC(LogConsole, Log, All);

namespace
{
std::vector<std::string> SplitAtBlanks(std::string_view Line)
{
    std::vector<std::string> Words;
    size_t Index = 0;
    while (Index < Line.size())
    {
        while (Index < Line.size() && (Line[Index] == ' ' || Line[Index] == '\t'))
        {
            ++Index;
        }
        const size_t Start = Index;
        while (Index < Line.size() && Line[Index] != ' ' && Line[Index] != '\t')
        {
            ++Index;
        }
        if (Index > Start)
        {
            Words.emplace_back(Line.substr(Start, Index - Start));
        }
    }
    return Words;
}
} // namespace

IConsoleManager& IConsoleManager::Get()
{
    static IConsoleManager Manager;
    return Manager;
}

IConsoleManager::FCommand* IConsoleManager::Find(std::string_view Name)
{
    const auto Found = std::find_if(Commands.begin(), Commands.end(),
                                    [Name](const FCommand& Command) { return VlString::EqualsIgnoreCase(Command.Name, Name); });
    return Found == Commands.end() ? nullptr : &*Found;
}

const IConsoleManager::FCommand* IConsoleManager::Find(std::string_view Name) const
{
    return const_cast<IConsoleManager*>(this)->Find(Name);
}

bool IConsoleManager::RegisterConsoleCommand(std::string_view Name, std::string_view Help, FCommandHandler Handler)
{
    if (Name.empty() || !Handler)
    {
        return false;
    }
    auto Shared = std::make_shared<FCommandHandler>(std::move(Handler));
    if (FCommand* Existing = Find(Name))
    {
        Existing->Help = std::string(Help);
        Existing->Handler = std::move(Shared);
        return true;
    }
    Commands.push_back({std::string(Name), std::string(Help), std::move(Shared)});
    return true;
}

bool IConsoleManager::UnregisterConsoleObject(std::string_view Name)
{
    return std::erase_if(Commands, [Name](const FCommand& Command) { return VlString::EqualsIgnoreCase(Command.Name, Name); }) > 0;
}

bool IConsoleManager::IsCommandRegistered(std::string_view Name) const
{
    return Find(Name) != nullptr;
}

std::string IConsoleManager::GetHelp(std::string_view Name) const
{
    const FCommand* Command = Find(Name);
    return Command != nullptr ? Command->Help : std::string();
}

bool IConsoleManager::ExecuteCommand(std::string_view CommandLine, UWorld* World)
{
    std::vector<std::string> Words = SplitAtBlanks(CommandLine);
    if (Words.empty())
    {
        return false;
    }
    const FCommand* Command = Find(Words.front());
    if (Command == nullptr)
    {
        UE_LOG(LogConsole, Warning, "Consola: orden desconocida %s", Words.front().c_str());
        return false;
    }
    const std::shared_ptr<FCommandHandler> Handler = Command->Handler;
    Words.erase(Words.begin());
    (*Handler)(Words, World);
    return true;
}
