#pragma once

// What the display needs of the base antenna: whether it holds its lock on the Earth. The antenna
// actor implements it; the display asks the first actor of its world that does.

class AActor;
class UWorld;

class IVlHudAntenna
{
public:
    virtual ~IVlHudAntenna() = default;

    virtual bool IsLocked() const = 0;
};

namespace VlHudAntenna
{
// The first antenna of the world in spawn order; null when none or without a world.
const IVlHudAntenna* FindBaseAntenna(const UWorld* World);
} // namespace VlHudAntenna
