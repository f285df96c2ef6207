#pragma once

// Log category of the world, its actors, levels and travel.

#include "Platform/Core/Log.h"

DECLARE_LOG_CATEGORY_EXTERN(LogWorld, Log, All);
