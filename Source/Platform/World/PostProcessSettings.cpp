#include "Platform/World/PostProcessSettings.h"

#include <algorithm>

void FWeightedBlendables::AddOrUpdate(UObject* Object, float Weight)
{
    if (Object == nullptr)
    {
        return;
    }
    for (FWeightedBlendable& Blendable : Array)
    {
        if (Blendable.Object.HasSameObject(Object))
        {
            Blendable.Weight = Weight;
            return;
        }
    }
    Array.push_back({Weight, Object});
}

void FWeightedBlendables::Remove(const UObject* Object)
{
    std::erase_if(Array, [Object](const FWeightedBlendable& Blendable) { return Blendable.Object.HasSameObject(Object); });
}
