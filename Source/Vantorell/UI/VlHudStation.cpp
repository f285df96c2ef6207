#include "Vantorell/UI/VlHudStation.h"

#include "Platform/World/World.h"

AActor* VlHudStation::FindStation(const UWorld* World, FName StationId)
{
    if (World == nullptr || StationId.IsNone())
    {
        return nullptr;
    }
    for (AActor* Actor : World->GetActors())
    {
        const IVlHudStation* Station = AsStation(Actor);
        if (Station != nullptr && Station->GetStationId() == StationId)
        {
            return Actor;
        }
    }
    return nullptr;
}

IVlHudStation* VlHudStation::AsStation(AActor* Actor)
{
    return dynamic_cast<IVlHudStation*>(Actor);
}
