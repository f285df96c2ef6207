#pragma once

// What the settings slot holds: the player's settings and nothing else.

#include "Platform/SaveGame/SaveGame.h"
#include "Vantorell/Core/VlSettings.h"

class UVlSettingsSaveGame : public USaveGame
{
    VL_SAVE_GAME_BODY(UVlSettingsSaveGame, USaveGame, Settings)
public:
    FVlSettings Settings;
};
