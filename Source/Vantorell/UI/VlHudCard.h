#pragma once

// The card the in-chapter display shows over the visor: none, one of the four cards the visor draws
// itself (Tierra, Buzon, FinCapitulo, Transicion), or one of the widgets it places (the notebook,
// a station's panel, the resource board, the final board).

#include "Platform/Core/EnumReflection.h"

#include <cstdint>

VL_ENUM(EVlHudCard, Ninguna, Tierra, Buzon, Cuaderno, FinCapitulo, Estacion, Tablero, Transicion, Final);
