#pragma once

// The game mode of the main menu's level: no chapter, the menu's display and no pawn. A chapter
// named on the command line still runs here, with the chapter's classes.

#include "Vantorell/Core/VlGameMode.h"

class AVlGameModeMenu : public AVlGameMode
{
    VL_OBJECT_BODY(AVlGameModeMenu, AVlGameMode)
public:
    AVlGameModeMenu();
};
