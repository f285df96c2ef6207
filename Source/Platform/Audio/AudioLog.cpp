#include "Platform/Audio/AudioLog.h"

DEFINE_LOG_CATEGORY(LogAudio);
