/*
 * Loads rows of sky angles from CSV text and answers queries between them. LoadCsv fetches the
 * lines and passes them to ParseCsv, which turns each accepted line into a Julian date plus one
 * azimuth and one elevation per body. The values go into parallel arrays, so one index names the
 * same row in all of them. Sample finds the two rows around a date by bisection and blends their
 * angles, which means a table has to be loaded before sampling gives anything but zeros.
 */
#include "Vantorell/Sim/VlSkyTable.h"

#include "Platform/Core/StringUtil.h"
#include "Platform/Files/FileHelper.h"
#include "Platform/Files/Paths.h"
#include "Vantorell/Sim/VlOrbit.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace
{
constexpr size_t FieldsPerRow = 9; // time, then azimuth and elevation of four bodies
constexpr const char* SkyTableFolder = "Datos/NASA/horizons";
// Beyond this the Julian-date arithmetic would overflow; no sky table reaches so far.
constexpr int32_t MaxAbsYear = 999999;

// Fields between commas, empty ones kept so that every field keeps its position.
std::vector<std::string_view> SplitFields(std::string_view Line)
{
    // The views point into the characters behind Line and are valid only as long as those live;
    // ParseCsv uses them up within one pass of its loop.
    std::vector<std::string_view> Fields;
    size_t Start = 0;
    while (true)
    {
        const size_t Comma = Line.find(',', Start);
        if (Comma == std::string_view::npos)
        {
            Fields.push_back(Line.substr(Start));
            return Fields;
        }
        Fields.push_back(Line.substr(Start, Comma - Start));
        Start = Comma + 1;
    }
}

int32_t MonthFromName(std::string_view Name)
{
    static constexpr const char* Names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int32_t Index = 0; Index < 12; ++Index)
    {
        if (VlString::EqualsIgnoreCase(Name, Names[Index]))
        {
            return Index + 1;
        }
    }
    return 1; // an unknown month counts as January
}

// "2044-Aug-16 00:10" (seconds and further parts ignored) to a Julian date.
bool ParseUtcTime(std::string_view Field, double& OutJD)
{
    const std::string Text = VlString::Trim(Field);
    const size_t Gap = Text.find_first_of(" \t");
    if (Gap == std::string::npos)
    {
        return false;
    }
    const std::vector<std::string> Date = VlString::Split(std::string_view(Text).substr(0, Gap), "-");
    // The remainder still begins with the blank found above, so it is trimmed before it is split
    // at the colons.
    const std::vector<std::string> Time = VlString::Split(VlString::Trim(std::string_view(Text).substr(Gap)), ":");
    if (Date.size() < 3 || Time.size() < 2)
    {
        return false;
    }
    const int32_t Year = VlString::Atoi(Date[0]);
    if (Year < -MaxAbsYear || Year > MaxAbsYear)
    {
        return false;
    }
    const int32_t Month = MonthFromName(Date[1]);
    const int32_t Day = VlString::Atoi(Date[2]);
    const int32_t Hour = VlString::Atoi(Time[0]);
    const int32_t Minute = VlString::Atoi(Time[1]);
    OutJD = VlOrbit::JulianDate(Year, Month, Day, Hour + Minute / 60.0);
    return true;
}

double InterpolationFraction(double JD, double Before, double After)
{
    const double Span = After - Before;
    // Written as a negation so that a NaN or negative span also avoids the division.
    if (!(Span > 0.0))
    {
        // Two rows at the same time: no span to divide by, so take the later row once it is reached.
        return JD >= After ? 1.0 : 0.0;
    }
    // The clamp is what holds the end rows: for a date outside the table Sample settles on the
    // first or last pair, and the fraction stays at 0 or 1 instead of extrapolating.
    return std::clamp((JD - Before) / Span, 0.0, 1.0);
}
} // namespace

std::string FVlSkyTable::ContentPath(const std::string& FileName)
{
    return FPaths::Combine(FPaths::ProjectContentDir(), SkyTableFolder, FileName);
}

bool FVlSkyTable::LoadCsv(const std::string& Path)
{
    std::vector<std::string> Lines;
    if (!FFileHelper::LoadFileToStringArray(Lines, Path))
    {
        return false;
    }
    return ParseCsv(Lines);
}

bool FVlSkyTable::ParseCsv(const std::vector<std::string>& Lines)
{
    // Old rows are dropped only here, after LoadCsv has the lines in hand; that order is what lets
    // the previous table survive a file that cannot be read.
    Times.clear();
    for (int Body = 0; Body < BodyCount; ++Body)
    {
        Azimuth[Body].clear();
        Elevation[Body].clear();
    }

    for (const std::string& Line : Lines)
    {
        if (Line.empty() || Line.front() == '#' || VlString::StartsWithIgnoreCase(Line, "utc"))
        {
            continue;
        }
        const std::vector<std::string_view> Fields = SplitFields(Line);
        double JD = 0.0;
        // Both checks come before the first push. Rejecting a line halfway through would leave the
        // arrays with different lengths and pair later angles with the wrong times.
        if (Fields.size() < FieldsPerRow || !ParseUtcTime(Fields[0], JD))
        {
            continue;
        }
        Times.push_back(JD);
        for (int Body = 0; Body < BodyCount; ++Body)
        {
            // Column 0 is the time, so a body's pair starts at 1 + 2 * Body: Phobos, index 2,
            // reads columns 5 and 6. Columns after the ninth are ignored.
            Azimuth[Body].push_back(static_cast<float>(VlString::Atod(Fields[1 + 2 * Body])));
            Elevation[Body].push_back(static_cast<float>(VlString::Atod(Fields[2 + 2 * Body])));
        }
    }
    return Times.size() >= 2;
}

FVlSkyPosition FVlSkyTable::Sample(EVlSkyBody Body, double JD) const
{
    const size_t BodyIndex = static_cast<size_t>(Body);
    if (Times.size() < 2 || BodyIndex >= BodyCount)
    {
        return {};
    }
    size_t Lo = 0;
    size_t Hi = Times.size() - 1;
    // Mid lies strictly between Lo and Hi, so Lo ends at most at the last row but one and Lo + 1
    // is always valid. With five rows and a date between rows 1 and 2, Mid = 2 lowers Hi to 2,
    // then Mid = 1 raises Lo to 1 and the search stops.
    while (Hi - Lo > 1)
    {
        const size_t Mid = (Lo + Hi) / 2;
        if (JD >= Times[Mid])
        {
            Lo = Mid;
        }
        else
        {
            Hi = Mid;
        }
    }
    const double T = InterpolationFraction(JD, Times[Lo], Times[Lo + 1]);

    const std::vector<float>& Az = Azimuth[BodyIndex];
    const std::vector<float>& El = Elevation[BodyIndex];
    // From 350 to 10 degrees the raw step is -340, which becomes +20. At T = 0.75 the sum is 365,
    // and WrapAzimuthDeg brings it back to 5.
    double AzimuthStep = static_cast<double>(Az[Lo + 1]) - Az[Lo];
    if (AzimuthStep > 180.0)
    {
        AzimuthStep -= 360.0;
    }
    else if (AzimuthStep < -180.0)
    {
        AzimuthStep += 360.0;
    }
    FVlSkyPosition Result;
    Result.AzimuthDeg = VlOrbit::WrapAzimuthDeg(Az[Lo] + T * AzimuthStep);
    Result.ElevationDeg = El[Lo] + T * (static_cast<double>(El[Lo + 1]) - El[Lo]);
    return Result;
}
