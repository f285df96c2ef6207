#pragma once

#include "Platform/Core/Log.h"

// Window, offscreen context, renderer and screenshots.
DECLARE_LOG_CATEGORY_EXTERN(LogRender, Log, All);
