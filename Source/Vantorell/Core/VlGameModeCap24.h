#pragma once

// The game mode of chapter 24's level: the chapter unless an option names another.

#include "Vantorell/Core/VlGameMode.h"
#include "Vantorell/Core/VlNames.h"

class AVlGameModeCap24 : public AVlGameMode
{
    VL_OBJECT_BODY(AVlGameModeCap24, AVlGameMode)
public:
    AVlGameModeCap24() { ChapterToStart = VlNames::Chapter::Cap24; }
};
