#include "Platform/World/WorldLog.h"

DEFINE_LOG_CATEGORY(LogWorld);
