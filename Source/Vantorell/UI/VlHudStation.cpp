#include "Vantorell/UI/VlHudStation.h"
#include "Vantorell/UI/VlHudAntenna.h"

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

const IVlHudAntenna* VlHudAntenna::FindBaseAntenna(const UWorld* World)
{
    if (World == nullptr)
    {
        return nullptr;
    }
    for (AActor* Actor : World->GetActors())
    {
        if (const IVlHudAntenna* Antenna = dynamic_cast<const IVlHudAntenna*>(Actor))
        {
            return Antenna;
        }
    }
    return nullptr;
}
