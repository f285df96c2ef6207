#pragma once

// What the shot runner asks of the actors it films, as narrow interfaces. The runner finds them by
// casting what the world gives it (the player's pawn, the first player controller, its HUD, the
// first antenna); for the game's own rover, crew member, player controller and base antenna it
// keeps adapters of its own, and the display implements IVlCardDisplay (VlDisplayControl.h). Any
// other actor without the interface is left alone: the steps that need it do nothing.

#include "Platform/Core/Vector2D.h"
#include "Vantorell/Audio/VlRevuMood.h"
#include "Vantorell/Core/VlDisplayControl.h"

#include <string>

class AActor;
class UCameraComponent;

// The rover REVU.
class IVlFilmedRover
{
public:
    virtual ~IVlFilmedRover() = default;

    virtual void SetDriveInput(float Forward, float Turn) = 0;
    // Turns the mast camera by these degrees (before the rover's look sensitivity and limits).
    virtual void AddLookInput(float YawDeg, float PitchDeg) = 0;
    virtual void SetMood(EVlRevuMood Mood) = 0;
    virtual void PlayAcknowledge() = 0;
    virtual void SetExteriorView(bool bExterior) = 0;
    // Rests the rover on the ground under it.
    virtual void SnapToGround() = 0;
    // The exterior camera while the exterior view is on, else the mast camera.
    virtual UCameraComponent* GetActiveCamera() const = 0;
    // The mast camera's current yaw (X) and pitch (Y) in degrees.
    virtual FVector2D GetMastYawPitchDeg() const = 0;
};

// The crew member walking the habitat.
class IVlFilmedWalker
{
public:
    virtual ~IVlFilmedWalker() = default;

    virtual void SetMoveInput(const FVector2D& Input) = 0;
    virtual void AddLookInput(float YawDeg, float PitchDeg) = 0;
    // The camera of the member's eyes.
    virtual UCameraComponent* GetEyeCamera() const = 0;
};

// The base antenna the controller can aim.
class IVlFilmedAntenna
{
public:
    virtual ~IVlFilmedAntenna() = default;

    virtual double GetAimAzimuthDeg() const = 0;
    virtual double GetAimElevationDeg() const = 0;
    virtual double GetAimRateDegPerSecond() const = 0;
};

// The game's player controller.
class IVlFilmedController
{
public:
    virtual ~IVlFilmedController() = default;

    // The move action's two-axis value, as if the player held it.
    virtual void HandleMoveInput(const FVector2D& Input) = 0;
    // Takes an antenna to aim (null lets go of it).
    virtual void SetAimAntenna(AActor* Antenna) = 0;
    // The antenna being aimed, or null.
    virtual AActor* GetAimAntenna() const = 0;
};
