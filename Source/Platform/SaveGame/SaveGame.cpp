#include "Platform/SaveGame/SaveGame.h"

#include <map>
#include <string>

namespace
{
// Filled during static initialisation, so it is built on first use.
std::map<std::string, const UClass*, std::less<>>& Registry()
{
    static std::map<std::string, const UClass*, std::less<>> Classes;
    return Classes;
}
} // namespace

namespace VlSaveGame
{
bool RegisterClass(const UClass* Class)
{
    if (Class == nullptr || !Class->IsChildOf(USaveGame::StaticClass()))
    {
        return false;
    }
    Registry().emplace(Class->GetName(), Class);
    return true;
}

const UClass* FindClass(std::string_view ClassName)
{
    const auto Found = Registry().find(ClassName);
    return Found == Registry().end() ? nullptr : Found->second;
}
} // namespace VlSaveGame
