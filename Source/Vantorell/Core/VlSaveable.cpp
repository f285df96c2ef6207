/*
 * Gives services a default sol-start state, their section text held in a std::any, and gathers a
 * game instance's saveable services in the order their sections are applied.
 */
#include "Vantorell/Core/VlSaveable.h"

#include <algorithm>

#include "Platform/Core/GameInstance.h"

UObject* IVlSaveable::GetSaveableObject() const
{
    return dynamic_cast<UObject*>(const_cast<IVlSaveable*>(this));
}

std::any IVlSaveable::CaptureSolStart()
{
    return SaveSectionJson();
}

bool IVlSaveable::RestoreSolStart(const std::any& SolStart)
{
    // The pointer form of any_cast yields null for another held type instead of throwing, so a
    // foreign state is refused before LoadSectionJson runs.
    const std::string* Section = std::any_cast<std::string>(&SolStart);
    return Section != nullptr && LoadSectionJson(*Section);
}

namespace VlSaveable
{
void SortByRestoreOrder(std::vector<IVlSaveable*>& Saveables)
{
    std::stable_sort(Saveables.begin(), Saveables.end(), [](const IVlSaveable* A, const IVlSaveable* B) {
        return A->GetRestoreOrder() < B->GetRestoreOrder();
    });
}

std::vector<IVlSaveable*> GatherSaveables(const UGameInstance* GameInstance)
{
    if (GameInstance == nullptr)
    {
        return {};
    }
    std::vector<IVlSaveable*> Saveables = GameInstance->GetSubsystemArray<IVlSaveable>();
    SortByRestoreOrder(Saveables);
    return Saveables;
}
} // namespace VlSaveable
