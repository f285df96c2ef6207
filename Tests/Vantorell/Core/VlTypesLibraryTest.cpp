/*
 * Pins down the lookups of UVlTypesLibrary: crew ids, display texts with their localisation keys,
 * priority ranks, and the angle between two sky directions. Most tests run a table of inputs
 * through one static function and print the row's reason on failure. Loops over VlEnum::Values
 * cover whole enums, and Stray supplies values outside them to reach the fallbacks.
 */
#include "Vantorell/Core/VlTypesLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Makes a value ten past the enum's count, so that no enumerator of a gapless enum from 0 matches
// it. Lookups must answer it with their fallback instead of indexing past a table.
template <typename E>
E Stray()
{
    return static_cast<E>(VlEnum::Count<E>() + 10);
}

TEST(VlTypesLibrary, CrewIdsRoundTripForEveryoneButNobody)
{
    for (EVlCrew Crew : VlEnum::Values<EVlCrew>())
    {
        // Ninguno maps to the None id, so the check below that an id is not None would fail for
        // it.
        if (Crew == EVlCrew::Ninguno)
        {
            continue;
        }
        const FName Id = UVlTypesLibrary::CrewToId(Crew);
        EXPECT_FALSE(Id.IsNone()) << VlEnum::ValueName(Crew);
        EXPECT_EQ(UVlTypesLibrary::CrewFromId(Id), Crew) << Id.ToString();
    }
}

TEST(VlTypesLibrary, CrewFromIdMatchesIgnoringCaseAndFallsBackToNobody)
{
    const struct
    {
        const char* Id;
        EVlCrew Expected;
        const char* Why;
    } Cases[] = {
        {"zorudo_zudoz", EVlCrew::ZorudoZudoz, "a crew member on Mars"},
        {"dazire_di_rizur", EVlCrew::DazireDiRizur, "mission control's voice"},
        {"revu", EVlCrew::Revu, "the rover"},
        {"ZARA_VADEV", EVlCrew::ZaraVadev, "names ignore case"},
        {"zara vadev", EVlCrew::Ninguno, "not an id"},
        {"", EVlCrew::Ninguno, "None"},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(UVlTypesLibrary::CrewFromId(FName(Case.Id)), Case.Expected) << Case.Why;
    }
}

TEST(VlTypesLibrary, NobodyHasNoIdNorName)
{
    EXPECT_TRUE(UVlTypesLibrary::CrewToId(EVlCrew::Ninguno).IsNone());
    EXPECT_TRUE(UVlTypesLibrary::CrewToId(Stray<EVlCrew>()).IsNone());
    EXPECT_TRUE(UVlTypesLibrary::CrewDisplayName(EVlCrew::Ninguno).IsEmpty());
}

TEST(VlTypesLibrary, MarsCrewIsTheSixOnMarsInOrder)
{
    const std::vector<EVlCrew> Crew = UVlTypesLibrary::MarsCrew();
    ASSERT_EQ(Crew.size(), 6u);
    // Enumerators compare by their underlying values, so this ties the list's order to that of
    // EVlCrew.
    EXPECT_TRUE(std::is_sorted(Crew.begin(), Crew.end()));
    for (EVlCrew Absent : {EVlCrew::DazireDiRizur, EVlCrew::Revu, EVlCrew::Ninguno})
    {
        EXPECT_EQ(std::count(Crew.begin(), Crew.end(), Absent), 0) << VlEnum::ValueName(Absent);
    }
}

TEST(VlTypesLibrary, PriorityRankCountsFromOneMostUrgentFirst)
{
    EXPECT_EQ(UVlTypesLibrary::PriorityRank(EVlMessagePriority::Emergencia), 1);
    EXPECT_EQ(UVlTypesLibrary::PriorityRank(EVlMessagePriority::Telemetria), 2);
    // Personal is 4, not 3: another priority ranks between Telemetria and Personal.
    EXPECT_EQ(UVlTypesLibrary::PriorityRank(EVlMessagePriority::Personal), 4);
}

TEST(VlTypesLibrary, DisplayTextsAndTheirFallbacks)
{
    const struct
    {
        FText Text;
        const char* Key; // empty for the empty text
        const char* Expected;
        const char* Why;
    } Cases[] = {
        {UVlTypesLibrary::LinkModeName(EVlLinkMode::SinEnlace), "LinkNada", "Sin enlace", "no link shares the fallback"},
        {UVlTypesLibrary::LinkModeName(Stray<EVlLinkMode>()), "LinkNada", "Sin enlace", "stray link mode"},
        {UVlTypesLibrary::LinkModeName(EVlLinkMode::Rele), "LinkRele", "Relé de la DIZADEZID", "relay"},
        {UVlTypesLibrary::ResourceUnit(EVlResource::Co2), "UnKgCo2", "kg", "carbon dioxide in kilograms, own key"},
        {UVlTypesLibrary::ResourceUnit(EVlResource::Oxigeno), "UnKg", "kg", "oxygen"},
        {UVlTypesLibrary::ResourceUnit(EVlResource::Moral), "UnPts", "/100", "morale is points of 100"},
        {UVlTypesLibrary::ResourceUnit(Stray<EVlResource>()), "", "", "stray resource has no unit"},
        {UVlTypesLibrary::ResourceName(EVlResource::Co2), "ResCo2", "CO₂ del hábitat", "subscript two kept"},
        {UVlTypesLibrary::ResourceName(EVlResource::Oxigeno), "ResO2", "Oxígeno", "oxygen"},
        {UVlTypesLibrary::ResourceName(Stray<EVlResource>()), "", "", "stray resource has no name"},
        {UVlTypesLibrary::AcademicLevelName(EVlAcademicLevel::Cadete), "NivCadete", "Cadete", "level"},
        {UVlTypesLibrary::AcademicLevelName(Stray<EVlAcademicLevel>()), "NivImposible", "Imposible", "stray level"},
        {UVlTypesLibrary::DoseLocationName(EVlDoseLocation::TransitoOrbita), "LocOrbita", "Órbita / tránsito",
         "transit"},
        {UVlTypesLibrary::DoseLocationName(Stray<EVlDoseLocation>()), "LocRefugio", "Refugio", "stray location"},
        {UVlTypesLibrary::PriorityName(EVlMessagePriority::Telemetria), "PrioTelemetria", "Telemetría", "telemetry"},
        {UVlTypesLibrary::PriorityName(Stray<EVlMessagePriority>()), "PrioPersonal", "Personal", "stray priority"},
        {UVlTypesLibrary::CrewDisplayName(EVlCrew::VariveVivovi), "Vivovi", "Varive Vivovi", "crew member"},
        {UVlTypesLibrary::CrewDisplayName(EVlCrew::Revu), "Revu", "REVU", "the rover"},
        {UVlTypesLibrary::CrewDisplayName(EVlCrew::Ninguno), "", "", "nobody"},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(Case.Text.ToString(), Case.Expected) << Case.Why;
        // The key is compared as well because equal texts can hide a wrong entry: Co2 and Oxigeno
        // both read "kg", but under UnKgCo2 and UnKg.
        EXPECT_EQ(Case.Text.GetKey(), Case.Key) << Case.Why;
        if (*Case.Key != 0)
        {
            EXPECT_EQ(Case.Text.GetNamespace(), "VlTypes") << Case.Why;
        }
    }
}

TEST(VlTypesLibrary, EveryResourceHasANameAndAUnit)
{
    // Walking the enum makes a newly added resource fail here until it has both texts.
    for (EVlResource Resource : VlEnum::Values<EVlResource>())
    {
        EXPECT_FALSE(UVlTypesLibrary::ResourceName(Resource).IsEmpty()) << VlEnum::ValueName(Resource);
        EXPECT_FALSE(UVlTypesLibrary::ResourceUnit(Resource).IsEmpty()) << VlEnum::ValueName(Resource);
    }
}

TEST(VlTypesLibrary, AngularSeparationOfSkyDirections)
{
    const struct
    {
        double Az1, El1, Az2, El2;
        double ExpectedDeg;
        const char* Why;
    } Cases[] = {
        {123.4, 56.7, 123.4, 56.7, 0.0, "a direction with itself"},
        {80.0, 10.0, 80.0, 35.5, 25.5, "same azimuth: the difference of elevations"},
        {0.0, 0.0, 180.0, 0.0, 180.0, "opposite points of the horizon"},
        {0.0, 0.0, 90.0, 0.0, 90.0, "a quarter of the horizon"},
        {10.0, 90.0, 200.0, 90.0, 0.0, "the zenith has no azimuth"},
        {350.0, 0.0, 10.0, 0.0, 20.0, "across north"},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_NEAR(UVlTypesLibrary::AngularSeparationDeg(Case.Az1, Case.El1, Case.Az2, Case.El2), Case.ExpectedDeg,
                    1e-6)
            << Case.Why;
    }
}

TEST(VlTypesLibrary, AngularSeparationNeverNanFromRounding)
{
    // Nearly equal and nearly opposite directions give a cosine a hair past ±1 before clamping.
    for (double Elevation = -89.5; Elevation < 90.0; Elevation += 0.37)
    {
        const double Same = UVlTypesLibrary::AngularSeparationDeg(33.3, Elevation, 33.3, Elevation);
        // Turning the azimuth by 180 (33.3 to 213.3) and negating the elevation gives the exactly
        // opposite direction, hence 180 degrees.
        const double Opposite = UVlTypesLibrary::AngularSeparationDeg(33.3, Elevation, 213.3, -Elevation);
        ASSERT_FALSE(std::isnan(Same)) << Elevation;
        ASSERT_FALSE(std::isnan(Opposite)) << Elevation;
        // The tolerance is wider than the 1e-6 above because the arccosine is steep near ±1: an
        // error of 1e-16 in the cosine already moves the angle by about 8e-7 degrees.
        EXPECT_NEAR(Same, 0.0, 1e-5) << Elevation;
        EXPECT_NEAR(Opposite, 180.0, 1e-5) << Elevation;
    }
}
} // namespace
