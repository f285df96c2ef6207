#pragma once

// What the player controller needs of the antenna it aims: whether aiming is offered now, and one
// frame of aiming from the move keys. The base antenna implements it; the controller holds the
// antenna as an actor and finds this side of it with dynamic_cast.

class IVlAimableAntenna
{
public:
    virtual ~IVlAimableAntenna() = default;

    // The antenna waits to be aimed and the aiming challenge is open; when this turns false the
    // controller leaves aiming.
    virtual bool IsAimable() const = 0;
    // One frame of aiming: X turns the azimuth, Y the elevation (each -1..1); bFine slows both.
    virtual void AimStep(float X, float Y, bool bFine, float DeltaSeconds) = 0;
};
