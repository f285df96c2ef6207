/*
 * Maps chapter ids to functions that return a script class, filling itself with the game's
 * chapters on first use. Registering, finding and listing each load those chapters before touching
 * the map. The map holds getters rather than classes, so a class is asked for only when a lookup
 * runs its getter.
 */
#include "Vantorell/Narrative/VlChapterRegistry.h"

#include <algorithm>
#include <unordered_map>

#include "Vantorell/Core/VlNames.h"
#include "Vantorell/Narrative/Chapters/VlChapter12.h"
#include "Vantorell/Narrative/Chapters/VlChapter24.h"

namespace
{
// Created on first use, so a registration from anywhere finds it built.
std::unordered_map<FName, VlChapterRegistry::FClassGetter>& Entries()
{
    static std::unordered_map<FName, VlChapterRegistry::FClassGetter> Map;
    return Map;
}

bool bGameChaptersRegistered = false;

void EnsureGameChapters()
{
    if (!bGameChaptersRegistered)
    {
        VlChapterRegistry::RegisterGameChapters();
    }
}
} // namespace

namespace VlChapterRegistry
{
void RegisterGameChapters()
{
    if (bGameChaptersRegistered)
    {
        return;
    }
    // Set first: the registrations below call Register, which would come back here.
    bGameChaptersRegistered = true;
    Register(VlNames::Chapter::Cap12, &UVlChapter12::StaticClass);
    Register(VlNames::Chapter::Cap24, &UVlChapter24::StaticClass);
}

void Register(FName ChapterId, FClassGetter Getter)
{
    // Loads the game's entries before the caller's change, so an override or a removal made first
    // is not undone by them later.
    EnsureGameChapters();
    if (Getter == nullptr)
    {
        Entries().erase(ChapterId);
        return;
    }
    Entries().insert_or_assign(ChapterId, Getter);
}

const UClass* Find(FName ChapterId)
{
    EnsureGameChapters();
    const auto Found = Entries().find(ChapterId);
    return Found != Entries().end() ? Found->second() : nullptr;
}

std::vector<FName> GetChapterIds()
{
    EnsureGameChapters();
    std::vector<FName> Ids;
    Ids.reserve(Entries().size());
    for (const auto& [Id, Getter] : Entries())
    {
        Ids.push_back(Id);
    }
    // The map iterates in no defined order; sorting makes the list repeatable.
    std::sort(Ids.begin(), Ids.end());
    return Ids;
}
} // namespace VlChapterRegistry
