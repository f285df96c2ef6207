/*
 * Turns values of the shared enumerations into localised text, translates crew members to and from
 * their text ids, and measures the angle between two sky directions. The text functions are
 * switches whose default branch decides what an unexpected value shows. The crew functions search
 * or index one table, CrewIds, so its order must match the numbering of EVlCrew. Nothing is stored
 * between calls.
 */
#include "Vantorell/Core/VlTypesLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr double RadiansPerDegree = 0.017453292519943295;
constexpr double DegreesPerRadian = 57.29577951308232;

// Indexed by EVlCrew, DazireDiRizur to Revu; Ninguno has no id.
constexpr std::array<const char*, 8> CrewIds = {
    "dazire_di_rizur", "zorudo_zudoz", "varive_vivovi", "zara_vadev",
    "duvad_viveru",    "vavad_rediv",  "didav_rodir",   "revu",
};
} // namespace

FText UVlTypesLibrary::AcademicLevelName(EVlAcademicLevel Level)
{
    switch (Level)
    {
    case EVlAcademicLevel::Explorador:
        return NSLOCTEXT("VlTypes", "NivExplorador", "Explorador");
    case EVlAcademicLevel::Cadete:
        return NSLOCTEXT("VlTypes", "NivCadete", "Cadete");
    case EVlAcademicLevel::Ingeniero:
        return NSLOCTEXT("VlTypes", "NivIngeniero", "Ingeniero");
    // Serves Imposible itself as well as values outside the enumeration, so a level added to
    // EVlAcademicLevel without a case here would read "Imposible".
    default:
        return NSLOCTEXT("VlTypes", "NivImposible", "Imposible");
    }
}

// Translations are found by namespace and key, so changing a key detaches the existing ones. The
// keys are first names except for Varive Vivovi, whose key is "Vivovi".
FText UVlTypesLibrary::CrewDisplayName(EVlCrew Crew)
{
    switch (Crew)
    {
    case EVlCrew::DazireDiRizur:
        return NSLOCTEXT("VlTypes", "Dazire", "Dazire di Rizur");
    case EVlCrew::ZorudoZudoz:
        return NSLOCTEXT("VlTypes", "Zorudo", "Zorudo Zudoz");
    case EVlCrew::VariveVivovi:
        return NSLOCTEXT("VlTypes", "Vivovi", "Varive Vivovi");
    case EVlCrew::ZaraVadev:
        return NSLOCTEXT("VlTypes", "Zara", "Zara Vadev");
    case EVlCrew::DuvadViveru:
        return NSLOCTEXT("VlTypes", "Duvad", "Duvad Viveru");
    case EVlCrew::VavadRediv:
        return NSLOCTEXT("VlTypes", "Vavad", "Vavad Rediv");
    case EVlCrew::DidavRodir:
        return NSLOCTEXT("VlTypes", "Didav", "Didav Rodir");
    case EVlCrew::Revu:
        return NSLOCTEXT("VlTypes", "Revu", "REVU");
    default:
        return FText();
    }
}

FText UVlTypesLibrary::DoseLocationName(EVlDoseLocation Location)
{
    switch (Location)
    {
    case EVlDoseLocation::Tierra:
        return NSLOCTEXT("VlTypes", "LocTierra", "Tierra");
    case EVlDoseLocation::TransitoOrbita:
        return NSLOCTEXT("VlTypes", "LocOrbita", "Órbita / tránsito");
    case EVlDoseLocation::SuperficieExterior:
        return NSLOCTEXT("VlTypes", "LocFuera", "Superficie (fuera)");
    case EVlDoseLocation::Habitat:
        return NSLOCTEXT("VlTypes", "LocHabitat", "Hábitat");
    // Refugio has no case of its own and is answered here.
    default:
        return NSLOCTEXT("VlTypes", "LocRefugio", "Refugio");
    }
}

FText UVlTypesLibrary::LinkModeName(EVlLinkMode Mode)
{
    switch (Mode)
    {
    case EVlLinkMode::Directo:
        return NSLOCTEXT("VlTypes", "LinkDirecto", "Directo a la Tierra");
    case EVlLinkMode::Rele:
        return NSLOCTEXT("VlTypes", "LinkRele", "Relé de la DIZADEZID");
    case EVlLinkMode::Conjuncion:
        return NSLOCTEXT("VlTypes", "LinkConj", "Conjunción solar");
    // SinEnlace is the first value of EVlLinkMode but is handled last, so that an unknown mode
    // also reads as no link.
    default:
        return NSLOCTEXT("VlTypes", "LinkNada", "Sin enlace");
    }
}

FText UVlTypesLibrary::PriorityName(EVlMessagePriority Priority)
{
    switch (Priority)
    {
    case EVlMessagePriority::Emergencia:
        return NSLOCTEXT("VlTypes", "PrioEmergencia", "Emergencia");
    case EVlMessagePriority::Telemetria:
        return NSLOCTEXT("VlTypes", "PrioTelemetria", "Telemetría");
    case EVlMessagePriority::Ciencia:
        return NSLOCTEXT("VlTypes", "PrioCiencia", "Ciencia");
    default:
        return NSLOCTEXT("VlTypes", "PrioPersonal", "Personal");
    }
}

// All nine resources have their own case, so the default is reached only by a value outside the
// enumeration and can return empty text without hiding a real resource.
FText UVlTypesLibrary::ResourceName(EVlResource Resource)
{
    switch (Resource)
    {
    case EVlResource::Oxigeno:
        return NSLOCTEXT("VlTypes", "ResO2", "Oxígeno");
    case EVlResource::Co2:
        return NSLOCTEXT("VlTypes", "ResCo2", "CO₂ del hábitat");
    case EVlResource::Agua:
        return NSLOCTEXT("VlTypes", "ResAgua", "Agua");
    case EVlResource::Energia:
        return NSLOCTEXT("VlTypes", "ResEnergia", "Energía");
    case EVlResource::Comida:
        return NSLOCTEXT("VlTypes", "ResComida", "Comida");
    case EVlResource::Integridad:
        return NSLOCTEXT("VlTypes", "ResIntegridad", "Integridad de sistemas");
    case EVlResource::Moral:
        return NSLOCTEXT("VlTypes", "ResMoral", "Moral");
    case EVlResource::Dosis:
        return NSLOCTEXT("VlTypes", "ResDosis", "Dosis de radiación");
    case EVlResource::Telepresencia:
        return NSLOCTEXT("VlTypes", "ResTele", "Horas de telepresencia");
    default:
        return FText();
    }
}

// Oxygen and carbon dioxide both read "kg" but under separate keys, so each can be translated
// alone. Keep these cases in step with ResourceName: a resource missing here would show a number
// without a unit.
FText UVlTypesLibrary::ResourceUnit(EVlResource Resource)
{
    switch (Resource)
    {
    case EVlResource::Oxigeno:
        return NSLOCTEXT("VlTypes", "UnKg", "kg");
    case EVlResource::Co2:
        return NSLOCTEXT("VlTypes", "UnKgCo2", "kg");
    case EVlResource::Agua:
        return NSLOCTEXT("VlTypes", "UnL", "L");
    case EVlResource::Energia:
        return NSLOCTEXT("VlTypes", "UnKw", "kW");
    case EVlResource::Comida:
        return NSLOCTEXT("VlTypes", "UnKcal", "kcal");
    case EVlResource::Integridad:
        return NSLOCTEXT("VlTypes", "UnPct", "%");
    case EVlResource::Moral:
        return NSLOCTEXT("VlTypes", "UnPts", "/100");
    case EVlResource::Dosis:
        return NSLOCTEXT("VlTypes", "UnMsv", "mSv");
    case EVlResource::Telepresencia:
        return NSLOCTEXT("VlTypes", "UnH", "h");
    default:
        return FText();
    }
}

EVlCrew UVlTypesLibrary::CrewFromId(FName Id)
{
    for (std::size_t Index = 0; Index < CrewIds.size(); ++Index)
    {
        if (Id == FName(CrewIds[Index]))
        {
            // The position in the table is the enumeration value: "zara_vadev" is found at index 3
            // and becomes ZaraVadev, which is 3.
            return static_cast<EVlCrew>(Index);
        }
    }
    return EVlCrew::Ninguno;
}

FName UVlTypesLibrary::CrewToId(EVlCrew Crew)
{
    const auto Index = static_cast<std::size_t>(Crew);
    // Ninguno is 8, exactly the table's size, so the bound check turns it into NAME_None instead
    // of reading past the end; larger values go the same way.
    return Index < CrewIds.size() ? FName(CrewIds[Index]) : NAME_None;
}

// Relies on EVlMessagePriority being numbered from 0 with the most urgent first: Emergencia is 0
// and ranks 1, Personal is 3 and ranks 4.
int32_t UVlTypesLibrary::PriorityRank(EVlMessagePriority Priority) { return static_cast<int32_t>(Priority) + 1; }

// Builds a new list on each call, so a caller may reorder or shorten its copy freely.
std::vector<EVlCrew> UVlTypesLibrary::MarsCrew()
{
    return {EVlCrew::ZorudoZudoz, EVlCrew::VariveVivovi, EVlCrew::ZaraVadev,
            EVlCrew::DuvadViveru, EVlCrew::VavadRediv,   EVlCrew::DidavRodir};
}

double UVlTypesLibrary::AngularSeparationDeg(double Azimuth1Deg, double Elevation1Deg, double Azimuth2Deg,
                                             double Elevation2Deg)
{
    const double Az1 = Azimuth1Deg * RadiansPerDegree;
    const double El1 = Elevation1Deg * RadiansPerDegree;
    const double Az2 = Azimuth2Deg * RadiansPerDegree;
    const double El2 = Elevation2Deg * RadiansPerDegree;
    // Spherical law of cosines. Azimuths need no wrapping, because the cosine is periodic: 350 and
    // 10 degrees at elevation 0 give cos(340°) = cos(20°), hence 20 degrees. At elevation 90 the
    // factor cos(El) is practically zero, so the azimuth of the zenith does not matter.
    const double Cosine = std::cos(El1) * std::cos(El2) * std::cos(Az1 - Az2) + std::sin(El1) * std::sin(El2);
    // Rounding can push the cosine of nearly equal or opposite directions a hair past ±1.
    return std::acos(std::clamp(Cosine, -1.0, 1.0)) * DegreesPerRadian;
}
