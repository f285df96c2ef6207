#pragma once

// The mission's shared vocabulary. Each enumeration is one byte, numbered from 0 in the order
// written; saves and data files refer to values by their names, so reordering is a format change.

#include "Platform/Core/EnumReflection.h"

// The nine tracked quantities of the habitat; Co2 is the habitat's carbon dioxide, Dosis the
// radiation dose, Telepresencia the hours of telepresence left.
VL_ENUM(EVlResource, Oxigeno, Co2, Agua, Energia, Comida, Integridad, Moral, Dosis, Telepresencia);

// Warning level of a resource, mildest first.
VL_ENUM(EVlWarningLevel, Normal, Aviso, Critico, Agotado);

// Trend of a resource: falling, steady, rising.
VL_ENUM(EVlTrend, Baja, Estable, Sube);

// 0 is the voice of mission control on Earth, 1 to 6 the crew on Mars, 7 the rover, 8 nobody.
VL_ENUM(EVlCrew, DazireDiRizur, ZorudoZudoz, VariveVivovi, ZaraVadev, DuvadViveru, VavadRediv, DidavRodir, Revu,
        Ninguno);

// Where a dose is received.
VL_ENUM(EVlDoseLocation, Tierra, TransitoOrbita, SuperficieExterior, Habitat, Refugio);

// State of the link with Earth: none, direct, through the relay, solar conjunction.
VL_ENUM(EVlLinkMode, SinEnlace, Directo, Rele, Conjuncion);

// Message priority, most urgent first.
VL_ENUM(EVlMessagePriority, Emergencia, Telemetria, Ciencia, Personal);

VL_ENUM(EVlMessageDirection, MarteATierra, TierraAMarte);

VL_ENUM(EVlMessageState, EnCola, EnVuelo, Entregado);

// The player's academic level, easiest first.
VL_ENUM(EVlAcademicLevel, Explorador, Cadete, Ingeniero, Imposible);

// How hard the mission's failures bite, mildest first.
VL_ENUM(EVlRigor, Relajado, Realista, Implacable);

// How much the mission guide shows: everything, objectives only, nothing.
VL_ENUM(EVlGuideMode, Completa, SoloObjetivos, SinGuia);

// Colour-vision aid of the display.
VL_ENUM(EVlColorBlindMode, Ninguno, Protanopia, Deuteranopia, Tritanopia);

// Which real space-weather events are replayed: the historical 2017 set or the last 30 days.
VL_ENUM(EVlSpaceWeatherMode, Historico2017, Ultimos30Dias);
