#pragma once

#include "Platform/Core/Log.h"

// Sound device, sound assets and playback.
DECLARE_LOG_CATEGORY_EXTERN(LogAudio, Log, All);
