#include "Vantorell/Sim/VlOrbit.h"

#include "Vantorell/Sim/VlEphemerisTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
struct FJulianDateCase
{
    const char* Why;
    int32_t Year, Month, Day;
    double Hour;
    double ExpectedJD;
};

TEST(VlOrbitCalendar, CivilDatesGiveTheirJulianDates)
{
    const FJulianDateCase Cases[] = {
        {"J2000 is noon of 2000-01-01", 2000, 1, 1, 12.0, 2451545.0},
        {"default launch date", 2044, 1, 9, 0.0, 2467623.5},
        {"day of the default sky table", 2044, 8, 16, 0.0, 2467843.5},
        {"first row of the ephemeris table", 2043, 12, 10, 0.0, 2467593.5},
        {"February stays in the previous year's count", 2024, 2, 29, 0.0, 2460369.5},
    };
    for (const FJulianDateCase& Case : Cases)
    {
        EXPECT_NEAR(VlOrbit::JulianDate(Case.Year, Case.Month, Case.Day, Case.Hour), Case.ExpectedJD, 1e-6) << Case.Why;
    }
}

TEST(VlOrbitCalendar, CalendarDateRoundTripsThroughJulianDate)
{
    const FJulianDateCase Cases[] = {
        {"early morning in February", 2029, 2, 6, 6.0, 0.0},
        {"last evening of a leap year", 2044, 12, 31, 23.5, 0.0},
        {"launch midnight", 2044, 1, 9, 0.0, 0.0},
        {"March after a leap day", 2048, 3, 1, 12.25, 0.0},
    };
    for (const FJulianDateCase& Case : Cases)
    {
        int32_t Year = 0, Month = 0, Day = 0;
        double Hour = -1.0;
        VlOrbit::CalendarFromJulianDate(VlOrbit::JulianDate(Case.Year, Case.Month, Case.Day, Case.Hour), Year, Month, Day,
                                        Hour);
        EXPECT_EQ(Year, Case.Year) << Case.Why;
        EXPECT_EQ(Month, Case.Month) << Case.Why;
        EXPECT_EQ(Day, Case.Day) << Case.Why;
        EXPECT_NEAR(Hour, Case.Hour, 0.001) << Case.Why;
    }
}

TEST(VlOrbitCalendar, FormatPrintsDateAndFractionalHours)
{
    EXPECT_EQ(VlOrbit::FormatJulianDate(2451545.0), "2000-01-01 12.00h");
    EXPECT_EQ(VlOrbit::FormatJulianDate(2467623.5), "2044-01-09 00.00h");
    EXPECT_EQ(VlOrbit::FormatJulianDate(2467623.5 + 0.25), "2044-01-09 06.00h");
    // The last seconds of a day round to the next midnight, never to hour 24.
    EXPECT_EQ(VlOrbit::FormatJulianDate(2467623.5 - 10.0 / 86400.0), "2044-01-09 00.00h");
    EXPECT_EQ(VlOrbit::FormatJulianDate(2467623.5 - 40.0 / 86400.0), "2044-01-08 23.99h");
    EXPECT_EQ(VlOrbit::FormatJulianDate(VlOrbit::JulianDate(2044, 12, 31, 24.0) - 1e-6), "2045-01-01 00.00h");
}

TEST(VlOrbitCalendar, DatesTheCalendarCannotHoldGiveAFixedAnswer)
{
    const double Cases[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1e300, 2e11};
    for (const double JD : Cases)
    {
        int32_t Year = 7, Month = 7, Day = 7;
        double Hour = 7.0;
        VlOrbit::CalendarFromJulianDate(JD, Year, Month, Day, Hour);
        EXPECT_EQ(Year, 0) << JD;
        EXPECT_EQ(Month, 0) << JD;
        EXPECT_EQ(Day, 0) << JD;
        EXPECT_TRUE(std::isnan(Hour)) << JD;
        EXPECT_EQ(VlOrbit::FormatJulianDate(JD), "????-??-?? ??.??h") << JD;
    }
}

TEST(VlOrbitSols, DaysSolsAndSecondsConvert)
{
    EXPECT_NEAR(VlOrbit::DaysToSols(687.0), 668.6, 0.05);
    EXPECT_NEAR(VlOrbit::SolsToDays(1.0), 1.0275, 1e-4);
    EXPECT_DOUBLE_EQ(VlOrbit::SolsToSeconds(1.0), 88775.244);
    EXPECT_NEAR(VlOrbit::SolsToSeconds(1.0) / 3600.0, 24.65979, 1e-9);
    EXPECT_NEAR(VlOrbit::DaysToSols(365.25), 355.48, 0.005);
    EXPECT_NEAR(VlOrbit::SolsToDays(VlOrbit::DaysToSols(123.4)), 123.4, 1e-9);
}

TEST(VlOrbitSols, SolOneBeginsOnDay285)
{
    EXPECT_EQ(VlOrbit::MissionDayFromSol(1.0), 285.0);
    EXPECT_EQ(VlOrbit::SolFromMissionDay(285.0), 1.0);

    struct FCase
    {
        double Sol, Day, Tolerance;
    };
    const FCase Cases[] = {
        {195.0, 485.0, 1.5}, // solar conjunction
        {417.0, 713.0, 1.5}, // return window
        {686.0, 990.0, 1.5}, // second crew arrives
        {85.0, 375.06, 6.0}, // second convoy arrives
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_NEAR(VlOrbit::MissionDayFromSol(Case.Sol), Case.Day, Case.Tolerance) << "sol " << Case.Sol;
        EXPECT_NEAR(VlOrbit::SolFromMissionDay(VlOrbit::MissionDayFromSol(Case.Sol)), Case.Sol, 1e-9);
    }
}

TEST(VlOrbitSols, DefaultLaunchIsThirtyDaysIntoTheTable)
{
    EXPECT_EQ(VlOrbit::LaunchJulianDate(), 2467623.5);
    EXPECT_EQ(VlOrbit::LaunchJulianDate(), VlOrbit::JulianDate(2044, 1, 9, 0.0));
}

TEST(VlOrbitLight, KilometresConvertToLightSeconds)
{
    EXPECT_NEAR(VlOrbit::LightSecondsForKm(2.35e8), 783.0, 1.5);
    EXPECT_NEAR(VlOrbit::LightSecondsForKm(2.35e8) / 60.0, 13.0, 0.1);
    EXPECT_NEAR(VlOrbit::LightSecondsForKm(5.46e7) / 60.0, 3.0, 0.05);
    EXPECT_NEAR(VlOrbit::LightSecondsForKm(4.01e8) / 60.0, 22.0, 0.4);
}

TEST(VlOrbitGeometry, AngleBetweenVectors)
{
    const FVector A(1.0, 2.0, -3.0);
    EXPECT_EQ(VlOrbit::AngleBetweenDeg(FVector(0, 0, 0), A), 0.0);
    EXPECT_EQ(VlOrbit::AngleBetweenDeg(A, FVector(0, 0, 0)), 0.0);
    EXPECT_NEAR(VlOrbit::AngleBetweenDeg(A, A), 0.0, 1e-6);
    EXPECT_NEAR(VlOrbit::AngleBetweenDeg(A, -A), 180.0, 1e-6);
    EXPECT_NEAR(VlOrbit::AngleBetweenDeg(FVector(1, 0, 0), FVector(0, 5, 0)), 90.0, 1e-12);
}

TEST(VlOrbitGeometry, CatmullRomPassesThroughInnerPoints)
{
    EXPECT_EQ(VlOrbit::CatmullRom(3.0, 5.0, -2.0, 7.0, 0.0), 5.0);
    EXPECT_DOUBLE_EQ(VlOrbit::CatmullRom(3.0, 5.0, -2.0, 7.0, 1.0), -2.0);
    // On a straight line the spline is the line.
    EXPECT_DOUBLE_EQ(VlOrbit::CatmullRom(0.0, 1.0, 2.0, 3.0, 0.25), 1.25);
}

TEST(VlOrbitElements, EarthStaysNearOneAuAndMarsNearItsOrbit)
{
    for (double JD = 2451545.0; JD < 2451545.0 + 800.0; JD += 50.0)
    {
        EXPECT_NEAR(VlOrbit::EarthHeliocentricAu(JD).Size(), 1.0, 0.0171);
        const double MarsAu = VlOrbit::MarsHeliocentricAu(JD).Size();
        EXPECT_GT(MarsAu, 1.38);
        EXPECT_LT(MarsAu, 1.67);
    }
}

// 2028-01-01 to 2040-12-31 every four days: before the table, so every value comes from the elements.
TEST(VlOrbitElements, DistanceLightTimeAndElongationStayWithinMarsCycle)
{
    const double FirstJD = VlOrbit::JulianDate(2028, 1, 1, 0.0);
    const double LastJD = VlOrbit::JulianDate(2040, 12, 31, 0.0);
    double MinKm = 1e300, MaxKm = 0.0, MinKmJD = 0.0, MaxKmJD = 0.0, MaxElongation = 0.0;
    for (double JD = FirstJD; JD <= LastJD; JD += 4.0)
    {
        const double Km = VlOrbit::EarthMarsDistanceKm(JD);
        EXPECT_NEAR(VlOrbit::EarthMarsDistanceAu(JD) * VlOrbit::AuKm, Km, 1e-3);
        if (Km < MinKm)
        {
            MinKm = Km;
            MinKmJD = JD;
        }
        if (Km > MaxKm)
        {
            MaxKm = Km;
            MaxKmJD = JD;
        }
        MaxElongation = std::max(MaxElongation, VlOrbit::EarthElongationFromMarsDeg(JD));
    }
    EXPECT_GE(MinKm, 5.4e7);
    EXPECT_LE(MaxKm, 4.02e8);
    EXPECT_GE(MaxKm, 3.8e8);
    EXPECT_GE(VlOrbit::OneWayLightTimeSeconds(MinKmJD), 170.0);
    EXPECT_LE(VlOrbit::OneWayLightTimeSeconds(MaxKmJD), 1344.0);
    EXPECT_GT(MaxElongation, 40.0);
    EXPECT_LT(MaxElongation, 47.5);
}

TEST(VlOrbitElements, AgreeWithTheTableOnMarsLeadAtLaunch)
{
    const double LaunchJD = VlOrbit::LaunchJulianDate();
    EXPECT_NEAR(VlOrbit::MarsLeadDeg(LaunchJD), 35.89, 0.3);
    EXPECT_NEAR(FVlEphemerisTable::Get().MarsLeadDeg(LaunchJD), 35.89, 0.3);
    EXPECT_NEAR(VlOrbit::MarsLeadDeg(LaunchJD), FVlEphemerisTable::Get().MarsLeadDeg(LaunchJD), 0.3);
}

struct FTableBranchCase
{
    const char* Why;
    double DaysAfterLaunch;
    double ExpectedLightSeconds;
    double Tolerance;
};

TEST(VlOrbitTableBranch, LightTimesAfterLaunchMatchTheMission)
{
    const FTableBranchCase Cases[] = {
        {"capture into Mars orbit", 210.0, 782.1, 0.5},
        {"first call from the antenna", 220.0, 811.9, 0.5},
        {"half-day between table rows", 302.5, 998.5, 1.0},
    };
    for (const FTableBranchCase& Case : Cases)
    {
        const double JD = VlOrbit::LaunchJulianDate() + Case.DaysAfterLaunch;
        EXPECT_NEAR(VlOrbit::OneWayLightTimeSeconds(JD), Case.ExpectedLightSeconds, Case.Tolerance) << Case.Why;
        EXPECT_NEAR(VlOrbit::LightSecondsForKm(VlOrbit::EarthMarsDistanceKm(JD)), Case.ExpectedLightSeconds,
                    Case.Tolerance)
            << Case.Why;
    }
}

TEST(VlOrbitTableBranch, EarthElongationAtCapture)
{
    EXPECT_NEAR(VlOrbit::EarthElongationFromMarsDeg(VlOrbit::LaunchJulianDate() + 210.0), 38.3, 0.2);
}

TEST(VlOrbitTableBranch, InsideTheRangeTheTableAnswers)
{
    const FVlEphemerisTable& Table = FVlEphemerisTable::Get();
    const double JD = VlOrbit::LaunchJulianDate() + 400.25;
    EXPECT_EQ(VlOrbit::EarthMarsDistanceKm(JD), Table.EarthMarsDistanceKm(JD));
    EXPECT_EQ(VlOrbit::MarsElongationFromEarthDeg(JD), Table.MarsElongationFromEarthDeg(JD));
    EXPECT_EQ(VlOrbit::EarthElongationFromMarsDeg(JD), Table.EarthElongationFromMarsDeg(JD));
}

TEST(VlOrbitTableBranch, OutsideTheRangeTheElementsAnswer)
{
    const FVlEphemerisTable& Table = FVlEphemerisTable::Get();
    const double JD = FVlEphemerisTable::FirstValidJD - 0.5;
    const FVector Elements = VlOrbit::MarsHeliocentricAu(JD) - VlOrbit::EarthHeliocentricAu(JD);
    EXPECT_DOUBLE_EQ(VlOrbit::EarthMarsDistanceKm(JD), Elements.Size() * VlOrbit::AuKm);
    EXPECT_NE(VlOrbit::EarthMarsDistanceKm(JD), Table.EarthMarsDistanceKm(JD));
    // The two sources stay within the elements' accuracy (a fraction of a percent) at the edge.
    EXPECT_NEAR(VlOrbit::EarthMarsDistanceKm(JD) / Table.EarthMarsDistanceKm(JD), 1.0, 0.005);
}

TEST(VlOrbitTableBranch, NaNDateTakesTheElements)
{
    EXPECT_TRUE(std::isnan(VlOrbit::EarthMarsDistanceKm(NAN)));
    EXPECT_TRUE(std::isnan(VlOrbit::OneWayLightTimeSeconds(NAN)));
}
} // namespace
