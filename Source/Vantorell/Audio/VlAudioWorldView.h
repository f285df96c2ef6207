#pragma once

// The audio director's view of a loaded map: a UWorld seen through IVlAudioWorld. The rover is the
// first player's pawn when it implements IVlRoverSoundSource; the base antenna is the first actor
// that implements IVlAntennaSoundSource. Holds the world weakly, so a world that ended reads as
// no game world.

#include "Platform/Core/Object.h"
#include "Vantorell/Audio/VlAudioWorld.h"

class UWorld;

class UVlAudioWorldView : public UObject, public IVlAudioWorld
{
    VL_OBJECT_BODY(UVlAudioWorldView, UObject)
public:
    UVlAudioWorldView() = default;

    void SetWorld(UWorld* InWorld);
    UWorld* GetViewedWorld() const { return World.Get(); }

    // A world that has begun play and not ended.
    bool IsGameWorld() const override;
    UObject* GetPlayerRover() const override;
    UObject* FindBaseAntenna() const override;

private:
    TWeakObjectPtr<UWorld> World;
};
