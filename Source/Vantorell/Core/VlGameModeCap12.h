#pragma once

// The game mode of chapter 12's level: the chapter unless an option names another.

#include "Vantorell/Core/VlGameMode.h"
#include "Vantorell/Core/VlNames.h"

class AVlGameModeCap12 : public AVlGameMode
{
    VL_OBJECT_BODY(AVlGameModeCap12, AVlGameMode)
public:
    AVlGameModeCap12() { ChapterToStart = VlNames::Chapter::Cap12; }
};
