#pragma once

// A pawn other than the rover that follows the player's settings (field of view, reduced motion,
// camera effects): the crew character. It reads them itself at begin-play; later changes reach it
// through the display, which passes the new record to the controlled pawn.

#include "Vantorell/Core/VlSettings.h"

class IVlAppliesSettings
{
public:
    virtual ~IVlAppliesSettings() = default;

    virtual void ApplySettings(const FVlSettings& Settings) = 0;
};
