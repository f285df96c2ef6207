#include "Vantorell/Core/VlSaveable.h"

#include <algorithm>

#include "Platform/Core/GameInstance.h"

UObject* IVlSaveable::GetSaveableObject() const
{
    return dynamic_cast<UObject*>(const_cast<IVlSaveable*>(this));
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
