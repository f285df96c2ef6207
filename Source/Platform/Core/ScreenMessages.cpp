#include "Platform/Core/ScreenMessages.h"

namespace
{
UEngine EngineSettings;
} // namespace

bool GAreScreenMessagesEnabled = true;
UEngine* GEngine = &EngineSettings;
