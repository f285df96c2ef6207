#pragma once

// Player-visible names and units of the shared enumerations (text namespace "VlTypes"), crew ids,
// the crew on Mars, message priority ranks, and the angle between two sky directions.
// Stateless: every function is static and pure.

#include "Platform/Core/Name.h"
#include "Platform/Core/Text.h"
#include "Vantorell/Core/VlTypes.h"

#include <cstdint>
#include <vector>

class UVlTypesLibrary final
{
public:
    UVlTypesLibrary() = delete;

    // A value outside an enumeration gets the text of its last value ("Imposible", "Refugio",
    // "Sin enlace", "Personal") or, where noted, empty text.
    static FText AcademicLevelName(EVlAcademicLevel Level);
    // Empty for Ninguno and values outside the crew.
    static FText CrewDisplayName(EVlCrew Crew);
    static FText DoseLocationName(EVlDoseLocation Location);
    // SinEnlace reads "Sin enlace".
    static FText LinkModeName(EVlLinkMode Mode);
    static FText PriorityName(EVlMessagePriority Priority);
    // Empty for values outside the resources.
    static FText ResourceName(EVlResource Resource);
    static FText ResourceUnit(EVlResource Resource);

    // The crew member whose id ("zorudo_zudoz") equals Id ignoring case; Ninguno when none does.
    static EVlCrew CrewFromId(FName Id);
    // None for Ninguno and values outside the crew.
    static FName CrewToId(EVlCrew Crew);

    // 1 for Emergencia to 4 for Personal: lower is more urgent.
    static int32_t PriorityRank(EVlMessagePriority Priority);

    // The six crew members on Mars, in value order (neither mission control nor the rover).
    static std::vector<EVlCrew> MarsCrew();

    // Great-circle angle in degrees, 0 to 180, between two directions given as azimuth and
    // elevation in degrees.
    static double AngularSeparationDeg(double Azimuth1Deg, double Elevation1Deg, double Azimuth2Deg,
                                       double Elevation2Deg);
};
