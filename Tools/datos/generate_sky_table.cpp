// Writes the default sky table of the base site from the game's own sky models, so the capture tools
// see the same sky the mission clock computes:
//   build/default/Tools/datos/generate_sky_table [output.csv]
// Without an argument the file goes to Content/Datos/NASA/horizons/ under the project folder.

#include "Platform/Files/FileHelper.h"
#include "Vantorell/Sim/VlOrbit.h"
#include "Vantorell/Sim/VlSky.h"
#include "Vantorell/Sim/VlSkyTable.h"

#include <cstdio>
#include <string>

namespace
{
constexpr const char* DefaultFileName = "cielo_milankovic_orbita+10_2044-08-16.csv";
constexpr double BaseLatitudeDeg = 54.1473;
constexpr double BaseEastLongitudeDeg = 212.1051;
constexpr int RowCount = 145; // 24 hours every 10 minutes, both ends included
constexpr int MinutesPerRow = 10;

const char* const MonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string FormatUtc(double JD)
{
    int32_t Year = 0, Month = 0, Day = 0;
    double Hour = 0.0;
    // Half a second past the row keeps a time that lands a hair under the minute on that minute.
    VlOrbit::CalendarFromJulianDate(JD + 0.5 / 86400.0, Year, Month, Day, Hour);
    const int TotalMinutes = static_cast<int>(Hour * 60.0);
    char Buffer[64];
    std::snprintf(Buffer, sizeof(Buffer), "%04d-%s-%02d %02d:%02d", Year, MonthNames[Month - 1], Day, TotalMinutes / 60,
                  TotalMinutes % 60);
    return Buffer;
}

void AppendAngles(std::string& Line, const FVlSkyPosition& Sky)
{
    char Buffer[64];
    std::snprintf(Buffer, sizeof(Buffer), ",%.4f,%.4f", Sky.AzimuthDeg, Sky.ElevationDeg);
    Line += Buffer;
}
} // namespace

int main(int ArgumentCount, char** Arguments)
{
    const std::string OutputPath = ArgumentCount > 1 ? Arguments[1] : FVlSkyTable::ContentPath(DefaultFileName);
    std::string Text;
    Text += "# Model output, not observations: the game's sky models (element positions of the Earth and Mars, "
            "IAU rotation of Mars, circular orbits of the moons) at the base site, latitude 54.1473 N, "
            "east longitude 212.1051; written by Tools/datos/generate_sky_table.\n";
    Text += "UTC,Sun Azimuth (deg),Sun Elevation (deg),Earth Azimuth (deg),Earth Elevation (deg),"
            "Phobos Azimuth (deg),Phobos Elevation (deg),Deimos Azimuth (deg),Deimos Elevation (deg)\n";

    const double FirstJD = VlOrbit::JulianDate(2044, 8, 16, 0.0);
    for (int Row = 0; Row < RowCount; ++Row)
    {
        const double JD = FirstJD + Row * MinutesPerRow / 1440.0;
        std::string Line = FormatUtc(JD);
        AppendAngles(Line, VlOrbit::SunSkyPosition(JD, BaseLatitudeDeg, BaseEastLongitudeDeg));
        AppendAngles(Line, VlOrbit::EarthSkyPosition(JD, BaseLatitudeDeg, BaseEastLongitudeDeg));
        AppendAngles(Line, VlOrbit::PhobosSkyPosition(JD, BaseLatitudeDeg, BaseEastLongitudeDeg));
        AppendAngles(Line, VlOrbit::DeimosSkyPosition(JD, BaseLatitudeDeg, BaseEastLongitudeDeg));
        Text += Line + '\n';
    }
    if (!FFileHelper::SaveStringToFile(Text, OutputPath))
    {
        std::fprintf(stderr, "generate_sky_table: cannot write %s\n", OutputPath.c_str());
        return 1;
    }
    std::printf("generate_sky_table: wrote %d rows to %s\n", RowCount, OutputPath.c_str());
    return 0;
}
