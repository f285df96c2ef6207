#pragma once

// What the audio director reads of the loaded world: whether it is a game world, the rover the
// player drives and the base antenna. The world side implements these on its own objects; the
// director only reads them, once a frame, and keeps weak handles.

#include "Vantorell/Audio/VlRevuMood.h"

class UObject;

// The rover's state that its sounds follow.
class IVlRoverSoundSource
{
public:
    virtual ~IVlRoverSoundSource() = default;
    // Track speeds, metres per second, signed.
    virtual float GetLeftTrackSpeed() const = 0;
    virtual float GetRightTrackSpeed() const = 0;
    // True while the rover answers an order.
    virtual bool IsAcknowledging() const = 0;
    virtual EVlRevuMood GetMood() const = 0;
    // Total angle the mast camera has turned through, degrees; only its growth matters.
    virtual float GetLookTravelDeg() const = 0;
    // True while the arm runs a dig-and-pour sequence.
    virtual bool IsArmBusy() const = 0;
};

// The base antenna's moving parts.
class IVlAntennaSoundSource
{
public:
    virtual ~IVlAntennaSoundSource() = default;
    // 0 (stowed) .. 1 (mast fully up).
    virtual float GetHoistFraction() const = 0;
    virtual double GetAimAzimuthDeg() const = 0;
    virtual double GetAimElevationDeg() const = 0;
};

class IVlAudioWorld
{
public:
    virtual ~IVlAudioWorld() = default;
    // A world where the game plays (not an editor or preview world).
    virtual bool IsGameWorld() const = 0;
    // The pawn of the first player when it is the rover, else null. The object implements
    // IVlRoverSoundSource.
    virtual UObject* GetPlayerRover() const = 0;
    // The first base antenna of the world, else null. The object implements IVlAntennaSoundSource.
    virtual UObject* FindBaseAntenna() const = 0;
};
