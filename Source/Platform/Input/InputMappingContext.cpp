#include "Platform/Input/InputMappingContext.h"

#include <algorithm>

FEnhancedActionKeyMapping& UInputMappingContext::MapKey(const UInputAction* Action, const FKey& Key)
{
    FEnhancedActionKeyMapping& Mapping = Mappings.emplace_back();
    Mapping.Action = Action;
    Mapping.Key = Key;
    return Mapping;
}

void UInputMappingContext::UnmapKey(const UInputAction* Action, const FKey& Key)
{
    std::erase_if(Mappings, [&](const FEnhancedActionKeyMapping& Mapping) {
        return Mapping.Key == Key && Mapping.Action.Get() == Action;
    });
}
