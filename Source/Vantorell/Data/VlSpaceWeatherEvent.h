#pragma once

// One real space-weather event as the whole game uses it, whatever kind of DONKI record it came
// from. Plain value; the space-weather service fills MissionSeconds when it projects the events.

#include "Platform/Core/DateTime.h"
#include "Platform/Core/EnumReflection.h"
#include "Platform/Json/JsonRecord.h"

#include <string>
#include <vector>

// Kinds of event, one per DONKI event type: FLR, CME, CMEAnalysis, SEP, IPS, GST, notifications,
// WSAEnlilSimulations (a forecast arrival at Mars).
VL_ENUM(EVlSpaceWeatherKind, Fulguracion, Eyeccion, AnalisisEyeccion, Protones, Choque, TormentaGeomag, Notificacion,
        ImpactoMarte);

struct FVlSpaceWeatherEvent
{
    // DONKI's id; built for analyses ("cme@time21_5") and arrivals ("simulation->Mars").
    std::string Id;
    EVlSpaceWeatherKind Kind = EVlSpaceWeatherKind::Fulguracion;
    // Always set in a record a reader returns.
    FDateTime StartUtc;
    // The readers make StartUtc <= PeakUtc <= EndUtc.
    FDateTime PeakUtc;
    FDateTime EndUtc;
    // Flare class ("X9.3"), CME analysis type, or notification message type.
    std::string ClassType;
    double FlareFlux_WPerM2 = 0.0;
    double Speed_KmPerS = 0.0;
    // Highest Kp of a geomagnetic storm.
    double KpIndex = 0.0;
    // Place on the Sun, place of a shock, "Earth" for storms, "Mars" for arrivals.
    std::string Location;
    // First instrument that saw it.
    std::string Instrument;
    bool bGlancingBlow = false;
    bool bMinorImpact = false;
    // Linked DONKI ids, in the answer's order.
    std::vector<std::string> LinkedIds;
    // The service's web page of the event.
    std::string Link;
    // At most 600 characters.
    std::string Note;
    // Mission time at which the event is replayed; -1 until projected.
    double MissionSeconds = -1.0;

    VL_RECORD(FVlSpaceWeatherEvent, Id, Kind, StartUtc, PeakUtc, EndUtc, ClassType, FlareFlux_WPerM2, Speed_KmPerS,
              KpIndex, Location, Instrument, bGlancingBlow, bMinorImpact, LinkedIds, Link, Note, MissionSeconds)
};
