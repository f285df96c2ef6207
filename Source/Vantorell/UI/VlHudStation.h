#pragma once

// What the display needs of a habitat station: its id (the chapter-24 play logic gives the page it
// opens on) and the close-up camera it lends to the view. The station actor implements it and opens
// itself in the display (AVlHUD::OpenStation) when the player uses it; the display finds stations
// by id for the review tools and for the contemplation close-up.

#include "Platform/Core/Name.h"

class AActor;
class UWorld;

class IVlHudStation
{
public:
    virtual ~IVlHudStation() = default;

    virtual FName GetStationId() const = 0;
    // The station's close-up camera actor; null when it has none.
    virtual AActor* GetMacroCamera() const = 0;
};

namespace VlHudStation
{
// The station of the world with that id (ids compare without case), first in spawn order; null
// when none, for a None id or without a world.
AActor* FindStation(const UWorld* World, FName StationId);
// The station side of an actor; null for null or an actor that is not a station.
IVlHudStation* AsStation(AActor* Actor);
} // namespace VlHudStation
