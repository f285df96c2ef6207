#pragma once

// Who takes the player's input this frame; the player controller chooses it, the display reads it.

#include "Platform/Core/EnumReflection.h"

// Revu: driving the rover through the visor. Apuntar: aiming the base antenna with the rover's
// controls. Interfaz: a card, panel or the pause menu takes the input. Tripulante: walking the crew
// member (also any pawn that is not the rover).
VL_ENUM(EVlControlMode, Revu, Apuntar, Interfaz, Tripulante);
