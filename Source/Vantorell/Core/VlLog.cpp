/*
 * Defines the log category that the game's components write to.
 */
#include "Vantorell/Core/VlLog.h"

DEFINE_LOG_CATEGORY(LogVantorell);
