#include "Vantorell/Sim/VlOrbit.h"

#include "Vantorell/Sim/VlEphemerisTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
constexpr int KeplerMaxSteps = 25;
constexpr double KeplerStepTolerance = 1e-13;

// Gregorian calendar reform, as a Julian day number: later days take the century correction.
constexpr double GregorianStartDayNumber = 2299161.0;
// Beyond some 270 million years from the epoch the year no longer fits the calendar's integers.
constexpr double MaxCalendarJD = 1.0e11;
// FormatJulianDate prints hundredths of an hour.
constexpr double HundredthsOfHourPerDay = 2400.0;

struct FGeocentricPair
{
    FVector Mars; // Earth to Mars
    FVector Sun;  // Earth to Sun
};

// Geocentric Mars and Sun from the elements, AU.
FGeocentricPair ElementsGeocentricAu(double JD)
{
    const FVector Earth = VlOrbit::EarthHeliocentricAu(JD);
    return {VlOrbit::MarsHeliocentricAu(JD) - Earth, -Earth};
}

double WrapLongitudeDifferenceDeg(double DifferenceDeg)
{
    return std::fmod(DifferenceDeg + 540.0, 360.0) - 180.0;
}
} // namespace

namespace VlOrbit
{
double JulianDate(int32_t Year, int32_t Month, int32_t Day, double Hour)
{
    int32_t Y = Year;
    int32_t M = Month;
    if (Month <= 2)
    {
        Y = Year - 1;
        M = Month + 12;
    }
    const int32_t A = Y / 100;
    const int32_t B = 2 - A + A / 4;
    return std::floor(30.6001 * (M + 1)) + std::floor(365.25 * (Y + 4716)) + (B + Hour / 24.0 + Day) - 1524.5;
}

void CalendarFromJulianDate(double JD, int32_t& OutYear, int32_t& OutMonth, int32_t& OutDay, double& OutHour)
{
    if (!(std::fabs(JD) <= MaxCalendarJD))
    {
        OutYear = 0;
        OutMonth = 0;
        OutDay = 0;
        OutHour = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    const double X = JD + 0.5;
    const double Z = std::floor(X);
    const double F = X - Z;
    double A = Z;
    if (Z >= GregorianStartDayNumber)
    {
        const double Alpha = std::floor((Z - 1867216.25) * 2.7379070069885075e-5);
        A = Z + 1.0 + Alpha - std::floor(Alpha / 4.0);
    }
    const double B = A + 1524.0;
    const double C = std::floor((B - 122.1) * 0.0027378507871321013);
    const double D = std::floor(365.25 * C);
    const double E = std::floor((B - D) * 0.03267963176590926);
    const double DayWithFraction = B - D - std::floor(30.6001 * E) + F;
    const double WholeDay = std::floor(DayWithFraction);

    OutDay = static_cast<int32_t>(WholeDay);
    OutHour = (DayWithFraction - WholeDay) * 24.0;
    OutMonth = static_cast<int32_t>(E < 14.0 ? E - 1.0 : E - 13.0);
    OutYear = static_cast<int32_t>(OutMonth >= 3 ? C - 4716.0 : C - 4715.0);
}

std::string FormatJulianDate(double JD)
{
    if (!(std::fabs(JD) <= MaxCalendarJD))
    {
        return "????-??-?? ??.??h";
    }
    // Rounded to the printed hundredth first, so the last seconds of a day print as the next midnight
    // rather than as hour 24 of the day they end.
    const double DayStart = std::floor(JD + 0.5) - 0.5;
    double Hundredths = std::round((JD - DayStart) * HundredthsOfHourPerDay);
    double PrintedDay = DayStart;
    if (Hundredths >= HundredthsOfHourPerDay)
    {
        PrintedDay += 1.0;
        Hundredths = 0.0;
    }
    int32_t Year = 0;
    int32_t Month = 0;
    int32_t Day = 0;
    double StartHour = 0.0;
    CalendarFromJulianDate(PrintedDay, Year, Month, Day, StartHour);
    char Buffer[64];
    std::snprintf(Buffer, sizeof(Buffer), "%04d-%02d-%02d %05.2fh", Year, Month, Day, Hundredths / 100.0);
    return Buffer;
}

double DaysToSols(double Days)
{
    return Days * SolsPerDay;
}

double SolsToDays(double Sols)
{
    return Sols * DaysPerSol;
}

double SolsToSeconds(double Sols)
{
    return Sols * SecondsPerSol;
}

double SolFromMissionDay(double DaysAfterLaunch)
{
    return (DaysAfterLaunch - FirstSolMissionDay) * SolsPerDay + 1.0;
}

double MissionDayFromSol(double Sol)
{
    return (Sol - 1.0) * DaysPerSol + FirstSolMissionDay;
}

double LaunchJulianDate()
{
    return FVlEphemerisTable::DefaultLaunchJD;
}

FVector HeliocentricPositionAu(const FVlOrbitalElements& Elements, double JD)
{
    const double T = (JD - J2000JD) * CenturiesPerDay;
    const double A = Elements.SemiMajorAxisAu + Elements.SemiMajorAxisAuPerCentury * T;
    const double E = Elements.Eccentricity + Elements.EccentricityPerCentury * T;
    const double I = Elements.InclinationDeg + Elements.InclinationDegPerCentury * T;
    const double L = Elements.MeanLongitudeDeg + Elements.MeanLongitudeDegPerCentury * T;
    const double Perihelion = Elements.PerihelionLongitudeDeg + Elements.PerihelionLongitudeDegPerCentury * T;
    const double Node = Elements.AscendingNodeDeg + Elements.AscendingNodeDegPerCentury * T;

    double MeanAnomalyDeg = std::fmod(L - Perihelion, 360.0);
    if (MeanAnomalyDeg > 180.0)
    {
        MeanAnomalyDeg -= 360.0;
    }
    if (MeanAnomalyDeg < -180.0)
    {
        MeanAnomalyDeg += 360.0;
    }
    const double ArgumentOfPerihelion = (Perihelion - Node) * DegToRad;
    const double MeanAnomaly = MeanAnomalyDeg * DegToRad;

    double Eccentric = MeanAnomaly + E * std::sin(MeanAnomaly);
    for (int Step = 0; Step < KeplerMaxSteps; ++Step)
    {
        const double Delta = (Eccentric - E * std::sin(Eccentric) - MeanAnomaly) / (1.0 - E * std::cos(Eccentric));
        Eccentric -= Delta;
        if (std::fabs(Delta) < KeplerStepTolerance)
        {
            break;
        }
    }

    const double XPlane = A * (std::cos(Eccentric) - E);
    const double YPlane = A * std::sqrt(1.0 - E * E) * std::sin(Eccentric);

    const double CosW = std::cos(ArgumentOfPerihelion);
    const double SinW = std::sin(ArgumentOfPerihelion);
    const double CosNode = std::cos(Node * DegToRad);
    const double SinNode = std::sin(Node * DegToRad);
    const double CosI = std::cos(I * DegToRad);
    const double SinI = std::sin(I * DegToRad);
    return FVector((CosW * CosNode - SinW * SinNode * CosI) * XPlane - (SinW * CosNode + CosW * SinNode * CosI) * YPlane,
                   (CosW * SinNode + SinW * CosNode * CosI) * XPlane + (CosW * CosNode * CosI - SinW * SinNode) * YPlane,
                   SinW * SinI * XPlane + CosW * SinI * YPlane);
}

FVector EarthHeliocentricAu(double JD)
{
    return HeliocentricPositionAu(EarthElements, JD);
}

FVector MarsHeliocentricAu(double JD)
{
    return HeliocentricPositionAu(MarsElements, JD);
}

double EarthMarsDistanceAu(double JD)
{
    if (FVlEphemerisTable::IsInValidRange(JD))
    {
        return FVlEphemerisTable::Get().EarthMarsDistanceKm(JD) / AuKm;
    }
    return ElementsGeocentricAu(JD).Mars.Size();
}

double EarthMarsDistanceKm(double JD)
{
    if (FVlEphemerisTable::IsInValidRange(JD))
    {
        return FVlEphemerisTable::Get().EarthMarsDistanceKm(JD);
    }
    return ElementsGeocentricAu(JD).Mars.Size() * AuKm;
}

double OneWayLightTimeSeconds(double JD)
{
    return EarthMarsDistanceAu(JD) * LightSecondsPerAu;
}

double EarthElongationFromMarsDeg(double JD)
{
    if (FVlEphemerisTable::IsInValidRange(JD))
    {
        return FVlEphemerisTable::Get().EarthElongationFromMarsDeg(JD);
    }
    const FGeocentricPair Geo = ElementsGeocentricAu(JD);
    return AngleBetweenDeg(Geo.Sun - Geo.Mars, -Geo.Mars);
}

double MarsElongationFromEarthDeg(double JD)
{
    if (FVlEphemerisTable::IsInValidRange(JD))
    {
        return FVlEphemerisTable::Get().MarsElongationFromEarthDeg(JD);
    }
    const FGeocentricPair Geo = ElementsGeocentricAu(JD);
    return AngleBetweenDeg(Geo.Sun, Geo.Mars);
}

double MarsLeadDeg(double JD)
{
    const FVector Mars = MarsHeliocentricAu(JD);
    const FVector Earth = EarthHeliocentricAu(JD);
    return WrapLongitudeDifferenceDeg((std::atan2(Mars.Y, Mars.X) - std::atan2(Earth.Y, Earth.X)) * RadToDeg);
}

double LightSecondsForKm(double Km)
{
    return Km * LightSecondsPerKm;
}

double AngleBetweenDeg(const FVector& A, const FVector& B)
{
    const double G = std::sqrt(A.SizeSquared() * B.SizeSquared());
    if (!(G > 0.0))
    {
        return 0.0;
    }
    const double Cosine = std::clamp(A.Dot(B) / G, -1.0, 1.0);
    return std::acos(Cosine) * RadToDeg;
}

double CatmullRom(double P0, double P1, double P2, double P3, double T)
{
    const double T2 = T * T;
    const double T3 = T2 * T;
    return P1 + 0.5 * ((P2 - P0) * T + (2.0 * P0 - 5.0 * P1 + 4.0 * P2 - P3) * T2 + (3.0 * P1 - P0 - 3.0 * P2 + P3) * T3);
}
} // namespace VlOrbit
