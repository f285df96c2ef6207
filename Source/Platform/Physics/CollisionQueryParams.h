#pragma once

// What a trace, sweep or overlap leaves out and how it is named. The tag names the query's purpose
// ("VlRevuSuelo") so a log or a debugger can tell queries apart; it does not change the result.

#include "Platform/Core/Name.h"

#include <algorithm>
#include <vector>

class AActor;
class UPrimitiveComponent;

struct FCollisionQueryParams
{
    FName TraceTag;
    // Per-triangle collision where a body has it. Bodies here carry simple shapes only, so both
    // answers agree; the flag is kept so callers can say what they mean.
    bool bTraceComplex = false;
    // Overlapping (not blocking) bodies are left out of multi-hit results.
    bool bIgnoreTouches = false;
    // Sweeps report a body they start inside as a hit at time 0 with bStartPenetrating.
    bool bFindInitialOverlaps = true;

    FCollisionQueryParams() = default;
    explicit FCollisionQueryParams(FName InTraceTag, bool bInTraceComplex = false, const AActor* IgnoreActor = nullptr)
        : TraceTag(InTraceTag), bTraceComplex(bInTraceComplex)
    {
        AddIgnoredActor(IgnoreActor);
    }

    void AddIgnoredActor(const AActor* Actor)
    {
        if (Actor != nullptr && !IsIgnored(Actor))
        {
            IgnoredActors.push_back(Actor);
        }
    }
    void AddIgnoredActors(const std::vector<AActor*>& Actors)
    {
        for (const AActor* Actor : Actors)
        {
            AddIgnoredActor(Actor);
        }
    }
    void AddIgnoredComponent(const UPrimitiveComponent* Component)
    {
        if (Component != nullptr && !IsIgnored(Component))
        {
            IgnoredComponents.push_back(Component);
        }
    }
    void ClearIgnoredActors() { IgnoredActors.clear(); }
    void ClearIgnoredComponents() { IgnoredComponents.clear(); }

    bool IsIgnored(const AActor* Actor) const
    {
        return Actor != nullptr && std::find(IgnoredActors.begin(), IgnoredActors.end(), Actor) != IgnoredActors.end();
    }
    bool IsIgnored(const UPrimitiveComponent* Component) const
    {
        return Component != nullptr &&
               std::find(IgnoredComponents.begin(), IgnoredComponents.end(), Component) != IgnoredComponents.end();
    }

    const std::vector<const AActor*>& GetIgnoredActors() const { return IgnoredActors; }
    const std::vector<const UPrimitiveComponent*>& GetIgnoredComponents() const { return IgnoredComponents; }

    static const FCollisionQueryParams DefaultQueryParam;

private:
    // Compared by address only, never dereferenced.
    std::vector<const AActor*> IgnoredActors;
    std::vector<const UPrimitiveComponent*> IgnoredComponents;
};

inline const FCollisionQueryParams FCollisionQueryParams::DefaultQueryParam{};
