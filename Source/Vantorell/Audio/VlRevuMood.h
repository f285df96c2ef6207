#pragma once

// The rover REVU's mood, set by the story and voiced by the audio director.

#include "Platform/Core/EnumReflection.h"

VL_ENUM(EVlRevuMood, Atento, Curioso, Afirmativo, Negativo, Alerta, Triste);
