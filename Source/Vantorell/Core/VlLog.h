#pragma once

// The game's own log category. Messages start with the component's name and a colon
// ("Recursos: ..."). Shows Log and above by default; Verbose is compiled in and can be turned on.

#include "Platform/Core/Log.h"

DECLARE_LOG_CATEGORY_EXTERN(LogVantorell, Log, All);
