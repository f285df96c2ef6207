#pragma once

// What the game mode and the review tools drive on the level's sky: named palettes and the
// directions of the Sun, the Earth and Phobos. The Mars sky actor implements it; the game mode
// drives the first actor of its world that does.

#include "Platform/Core/Name.h"

class IVlSkyControl
{
public:
    virtual ~IVlSkyControl() = default;

    // True when the palette exists and was applied.
    virtual bool ApplyPaletteByName(FName Palette) = 0;
    virtual void SetSunAzEl(double AzimuthDeg, double ElevationDeg) = 0;
    virtual void SetEarthAzEl(double AzimuthDeg, double ElevationDeg) = 0;
    virtual void SetPhobosAzEl(double AzimuthDeg, double ElevationDeg) = 0;
    virtual void SetDustAmount(double Amount) = 0;
    // Pushes the current settings into what draws the sky.
    virtual void ApplyNow() = 0;
};
