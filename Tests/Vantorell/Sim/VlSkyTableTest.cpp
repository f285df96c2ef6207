/*
 * Checks the table of sky positions: parsing CSV lines into times and per-body azimuths and
 * elevations, loading them from disk, and sampling between rows. Most tests build a small table in
 * memory through TableOf, while the file tests write to a temporary folder of their own. Rows that
 * cannot be read are dropped without failing the rest, and sampling needs at least two rows. The
 * last tests load the table shipped with the content and compare it with the sky models in
 * VlOrbit.
 */
#include "Vantorell/Sim/VlSkyTable.h"

#include "Vantorell/Sim/VlOrbit.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
const std::string DefaultFileName = "cielo_milankovic_orbita+10_2044-08-16.csv";

// Varies the Sun's two columns and fills the other bodies with fixed numbers: Earth 1 and 2,
// Phobos 3 and 4, Deimos 5 and 6. Tests can rely on those values.
std::string Row(const char* Time, double SunAz, double SunEl)
{
    char Buffer[256];
    std::snprintf(Buffer, sizeof(Buffer), "%s,%g,%g,1,2,3,4,5,6", Time, SunAz, SunEl);
    return Buffer;
}

// Angle between two azimuths the short way round, so 359.99999 and 0 are neighbours.
double AzimuthGapDeg(double A, double B)
{
    // std::remainder rounds to the nearest multiple of 360, so the result lies between 0 and 180.
    // For 350 and 10, the difference 340 becomes -20 and the gap is 20.
    return std::fabs(std::remainder(A - B, 360.0));
}

FVlSkyTable TableOf(const std::vector<std::string>& Lines)
{
    FVlSkyTable Table;
    Table.ParseCsv(Lines);
    return Table;
}

TEST(VlSkyTableParse, KeepsDataLinesAndSkipsTheRest)
{
    // Two lines survive. The first shows that fields after the ninth are ignored, the last that
    // outer blanks, a lower-case month and seconds are accepted, with 00:30:59 read as 0.5 h.
    // Short rows and malformed dates or times are dropped whole.
    const FVlSkyTable Table = TableOf({
        "# comment",
        "UTC,Sun az,Sun el,...",
        "utc lower case header,1,2,3,4,5,6,7,8",
        "",
        "2044-Aug-16 00:00,10,20,30,40,50,60,70,80,extra,fields",
        "2044-Aug-16 00:10,11,21,31,41,51,61,71",  // eight fields
        "2044-Aug 00:20,1,2,3,4,5,6,7,8",          // date with two parts
        "2044-Aug-16 0020,1,2,3,4,5,6,7,8",        // time without minutes
        "2044-Aug-16,1,2,3,4,5,6,7,8",             // no time at all
        "  2044-aug-16   00:30:59  ,12,22,32,42,52,62,72,82",
    });
    ASSERT_EQ(Table.Times.size(), 2u);
    EXPECT_EQ(Table.Times[0], VlOrbit::JulianDate(2044, 8, 16, 0.0));
    EXPECT_EQ(Table.Times[1], VlOrbit::JulianDate(2044, 8, 16, 0.5));
    const float Expected[2][8] = {{10, 20, 30, 40, 50, 60, 70, 80}, {12, 22, 32, 42, 52, 62, 72, 82}};
    for (int RowIndex = 0; RowIndex < 2; ++RowIndex)
    {
        for (int Body = 0; Body < FVlSkyTable::BodyCount; ++Body)
        {
            // The eight numbers come in pairs, azimuth then elevation, so body 1 is read from
            // columns 2 and 3. Storage is indexed by body first and row second.
            EXPECT_EQ(Table.Azimuth[Body][RowIndex], Expected[RowIndex][2 * Body]);
            EXPECT_EQ(Table.Elevation[Body][RowIndex], Expected[RowIndex][2 * Body + 1]);
        }
    }
}

TEST(VlSkyTableParse, TimesAreReadTheSameWhateverTheSpelling)
{
    struct FCase
    {
        const char* Why;
        const char* Time;
        double ExpectedJD;
    };
    // The expected dates are compared exactly, so the hours are written as hour plus minutes over
    // 60, matching the parser down to the last bit.
    const FCase Cases[] = {
        {"month name in any case", "2044-aug-16 00:10", VlOrbit::JulianDate(2044, 8, 16, 10.0 / 60.0)},
        {"seconds ignored", "2044-Aug-16 00:10:00", VlOrbit::JulianDate(2044, 8, 16, 10.0 / 60.0)},
        {"several spaces between date and time", "2044-AUG-16    00:10", VlOrbit::JulianDate(2044, 8, 16, 10.0 / 60.0)},
        {"unknown month counts as January", "2044-Foo-16 12:00", VlOrbit::JulianDate(2044, 1, 16, 12.0)},
        {"December", "2046-Dec-31 23:50", VlOrbit::JulianDate(2046, 12, 31, 23.0 + 50.0 / 60.0)},
    };
    for (const FCase& Case : Cases)
    {
        // The 2050 row is later than each case, which keeps the two rows in time order and puts
        // the tested one at index 0.
        const FVlSkyTable Table = TableOf({Row(Case.Time, 0, 0), Row("2050-Jan-01 00:00", 0, 0)});
        ASSERT_EQ(Table.Times.size(), 2u) << Case.Why;
        EXPECT_EQ(Table.Times[0], Case.ExpectedJD) << Case.Why;
    }
}

// A number is read as far as it goes, and a field without digits becomes 0. Neither costs the row,
// unlike a bad time.
TEST(VlSkyTableParse, NumbersAreReadLeniently)
{
    const FVlSkyTable Table = TableOf({
        "2044-Aug-16 00:00, 12.5deg,abc,-3.25,1e1,  7,8,9,10",
        Row("2044-Aug-16 00:10", 0, 0),
    });
    ASSERT_EQ(Table.Times.size(), 2u);
    EXPECT_EQ(Table.Azimuth[0][0], 12.5f);   // trailing text ignored
    EXPECT_EQ(Table.Elevation[0][0], 0.0f);  // no digits
    EXPECT_EQ(Table.Azimuth[1][0], -3.25f);
    EXPECT_EQ(Table.Elevation[1][0], 10.0f); // exponent
    EXPECT_EQ(Table.Azimuth[2][0], 7.0f);    // leading blanks
}

TEST(VlSkyTableParse, DecimalPointDoesNotFollowTheUserLocale)
{
    const char* CommaLocales[] = {"de_DE.UTF-8", "es_ES.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "es_ES.utf8"};
    const char* Chosen = nullptr;
    // Passing nullptr only queries the locale. The name is copied into a string because a later
    // setlocale call may overwrite the buffer it points to.
    const std::string Previous = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* Locale : CommaLocales)
    {
        if (std::setlocale(LC_NUMERIC, Locale))
        {
            Chosen = Locale;
            break;
        }
    }
    if (!Chosen)
    {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    // The lines are literals and not built with Row, because snprintf follows the locale too: 12.5
    // would be printed as 12,5 and split into two fields.
    const FVlSkyTable Table =
        TableOf({"2044-Aug-16 00:00,12.5,-3.75,1,2,3,4,5,6", "2044-Aug-16 00:10,0,0,1,2,3,4,5,6"});
    // Restored before the assertions, since a failing ASSERT leaves the function and the comma
    // locale would leak into later tests.
    std::setlocale(LC_NUMERIC, Previous.c_str());
    ASSERT_EQ(Table.Times.size(), 2u);
    EXPECT_EQ(Table.Azimuth[0][0], 12.5f) << Chosen;
    EXPECT_EQ(Table.Elevation[0][0], -3.75f) << Chosen;
}

// Gives each test a folder named after it, created before and removed after, so tests running side
// by side do not touch each other's files.
class VlSkyTableFile : public ::testing::Test
{
protected:
    std::filesystem::path Folder;

    void SetUp() override
    {
        Folder = std::filesystem::temp_directory_path() /
                 ("VlSkyTableTest_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(Folder);
    }
    void TearDown() override { std::filesystem::remove_all(Folder); }

    std::string Write(const char* Name, const std::string& Text)
    {
        const std::filesystem::path Path = Folder / Name;
        // Binary mode keeps line ends exactly as given, which the CRLF test depends on. The
        // temporary stream closes at the end of the statement, so the file is complete before its
        // path is returned.
        std::ofstream(Path, std::ios::binary) << Text;
        return Path.string();
    }
};

TEST_F(VlSkyTableFile, ReadsWindowsLineEnds)
{
    FVlSkyTable Table;
    // A reader that splits on the line feed alone leaves a carriage return at the end of each
    // line, and the last field has to be read despite it.
    EXPECT_TRUE(Table.LoadCsv(Write("crlf.csv", "# header\r\n" + Row("2044-Aug-16 00:00", 1, 2) + "\r\n" +
                                                    Row("2044-Aug-16 00:10", 3, 4) + "\r\n")));
    EXPECT_EQ(Table.Times.size(), 2u);
}

// A load that cannot open its file returns false and leaves the earlier rows usable.
TEST_F(VlSkyTableFile, UnreadableFileKeepsThePreviousRows)
{
    FVlSkyTable Table;
    ASSERT_TRUE(Table.LoadCsv(Write("good.csv", Row("2044-Aug-16 00:00", 1, 2) + "\n" + Row("2044-Aug-16 00:10", 3, 4))));
    EXPECT_FALSE(Table.LoadCsv((Folder / "missing.csv").string()));
    EXPECT_EQ(Table.Times.size(), 2u);
    EXPECT_EQ(Table.Azimuth[0][1], 3.0f);
}

// A file that opens but yields one row differs from a missing one: LoadCsv also returns false, yet
// the old rows are replaced. Sample then answers 0, 0 and not the stored 5, 6, because it has no
// second row.
TEST_F(VlSkyTableFile, OneGoodRowIsNotATableButStays)
{
    FVlSkyTable Table;
    ASSERT_TRUE(Table.LoadCsv(Write("good.csv", Row("2044-Aug-16 00:00", 1, 2) + "\n" + Row("2044-Aug-16 00:10", 3, 4))));
    EXPECT_FALSE(Table.LoadCsv(Write("one.csv", "# only one\n" + Row("2044-Aug-16 00:20", 5, 6) + "\n")));
    ASSERT_EQ(Table.Times.size(), 1u);
    EXPECT_EQ(Table.Azimuth[0][0], 5.0f);
    const FVlSkyPosition Sky = Table.Sample(EVlSkyBody::Sun, Table.Times[0]);
    EXPECT_EQ(Sky.AzimuthDeg, 0.0);
    EXPECT_EQ(Sky.ElevationDeg, 0.0);
}

// The bad years sit between good rows, so parsing has to go on after them and not stop at the
// first.
TEST(VlSkyTableFixture, YearsBeyondTheCalendarAreSkipped)
{
    // Years whose Julian date cannot be computed in range, between two good rows.
    FVlSkyTable Table;
    ASSERT_TRUE(Table.LoadCsv(std::string(VL_TEST_DIR) + "/Vantorell/Sim/Fixtures/sky_table_huge_years.csv"));
    ASSERT_EQ(Table.Times.size(), 2u);
    EXPECT_EQ(Table.Times[0], VlOrbit::JulianDate(2044, 8, 16, 0.0));
    EXPECT_EQ(Table.Times[1], VlOrbit::JulianDate(2044, 8, 16, 0.5));
}

TEST(VlSkyTableSample, InterpolatesBetweenRowsAndHoldsTheEnds)
{
    const FVlSkyTable Table = TableOf({
        Row("2044-Aug-16 00:00", 350, -10),
        Row("2044-Aug-16 00:10", 10, 10),
        Row("2044-Aug-16 00:20", 40, 20),
        Row("2044-Aug-16 00:30", 20, 0),
    });
    ASSERT_EQ(Table.Times.size(), 4u);
    // Taken from the parsed times and not written as 10 minutes, so the fractions below fall where
    // intended between the stored rows.
    const double Step = Table.Times[1] - Table.Times[0];
    struct FCase
    {
        const char* Why;
        double JD;
        double ExpectedAzimuthDeg, ExpectedElevationDeg;
    };
    // Azimuth turns the short way: from 350 to 10 is +20, so halfway is 360, reported as 0. A
    // quarter of the way from 10 to 40 is 17.5, and elevation from 10 to 20 gives 12.5. Outside
    // the table the nearest end row is held, with no extrapolation.
    const FCase Cases[] = {
        {"the short way across north", Table.Times[0] + 0.5 * Step, 0.0, 0.0},
        {"a quarter of the way", Table.Times[1] + 0.25 * Step, 17.5, 12.5},
        {"on a row", Table.Times[2], 40.0, 20.0},
        {"decreasing azimuth", Table.Times[2] + 0.5 * Step, 30.0, 10.0},
        {"before the table: first row", Table.Times[0] - 1.0, 350.0, -10.0},
        {"after the table: last row", Table.Times[3] + 1.0, 20.0, 0.0},
    };
    for (const FCase& Case : Cases)
    {
        const FVlSkyPosition Sky = Table.Sample(EVlSkyBody::Sun, Case.JD);
        EXPECT_GE(Sky.AzimuthDeg, 0.0) << Case.Why;
        EXPECT_LT(Sky.AzimuthDeg, 360.0) << Case.Why;
        // Compared as a gap on the circle, because rounding near north may give 359.99999 where 0
        // is expected.
        EXPECT_NEAR(AzimuthGapDeg(Sky.AzimuthDeg, Case.ExpectedAzimuthDeg), 0.0, 1e-5) << Case.Why;
        EXPECT_NEAR(Sky.ElevationDeg, Case.ExpectedElevationDeg, 1e-6) << Case.Why;
    }
    // Row gives Deimos elevation 6 in all four rows, so this catches a mix-up of bodies or
    // columns.
    EXPECT_EQ(Table.Sample(EVlSkyBody::Deimos, Table.Times[1]).ElevationDeg, 6.0);
}

TEST(VlSkyTableSample, EmptyTableAnswersZero)
{
    const FVlSkyTable Table;
    const FVlSkyPosition Sky = Table.Sample(EVlSkyBody::Earth, 2467843.5);
    EXPECT_EQ(Sky.AzimuthDeg, 0.0);
    EXPECT_EQ(Sky.ElevationDeg, 0.0);
}

// Two equal times make an interval of length zero, and the interpolation fraction would be 0/0. On
// the repeated time or after it the later row answers, 7; before a table that starts with it the
// first row answers, 5.
TEST(VlSkyTableSample, RowsAtTheSameTimeDoNotDivideByZero)
{
    struct FCase
    {
        const char* Why;
        std::vector<std::string> Lines;
        double Offset; // days from the repeated time
        double ExpectedElevationDeg;
    };
    const FCase Cases[] = {
        {"only two rows, both at one time, sampled on it",
         {Row("2044-Aug-16 00:00", 0, 5), Row("2044-Aug-16 00:00", 0, 7)}, 0.0, 7.0},
        {"only two rows, both at one time, sampled before",
         {Row("2044-Aug-16 00:00", 0, 5), Row("2044-Aug-16 00:00", 0, 7)}, -0.1, 5.0},
        {"repeated last time, sampled on it",
         {Row("2044-Aug-15 23:50", 0, 1), Row("2044-Aug-16 00:00", 0, 5), Row("2044-Aug-16 00:00", 0, 7)}, 0.0, 7.0},
        {"repeated last time, sampled after",
         {Row("2044-Aug-15 23:50", 0, 1), Row("2044-Aug-16 00:00", 0, 5), Row("2044-Aug-16 00:00", 0, 7)}, 0.1, 7.0},
    };
    for (const FCase& Case : Cases)
    {
        const FVlSkyTable Table = TableOf(Case.Lines);
        const double RepeatedJD = VlOrbit::JulianDate(2044, 8, 16, 0.0);
        const FVlSkyPosition Sky = Table.Sample(EVlSkyBody::Sun, RepeatedJD + Case.Offset);
        EXPECT_EQ(Sky.ElevationDeg, Case.ExpectedElevationDeg) << Case.Why;
        // Both azimuths are 0 here, but a NaN fraction would still spoil the blend, so it is
        // checked apart from the elevation.
        EXPECT_FALSE(std::isnan(Sky.AzimuthDeg)) << Case.Why;
    }
}

TEST(VlSkyTableContent, DefaultTableCoversTheDayOfTheShot)
{
    FVlSkyTable Table;
    ASSERT_TRUE(Table.LoadCsv(FVlSkyTable::ContentPath(DefaultFileName)));
    // 145 rows are what ten-minute steps over 24 hours give, counting both ends: 24 x 6 + 1.
    ASSERT_EQ(Table.Times.size(), 145u);
    const double Noon = VlOrbit::JulianDate(2044, 8, 16, 0.0) + 0.5;
    EXPECT_LE(Table.Times.front(), Noon);
    EXPECT_GE(Table.Times.back(), Noon);
    const double SunNow = Table.Sample(EVlSkyBody::Sun, Noon).ElevationDeg;
    const double SunLater = Table.Sample(EVlSkyBody::Sun, Noon + 10.0 / 1440.0).ElevationDeg;
    // The sky turns once in about 1480 minutes, so in 10 minutes the Sun moves at most about 2.4
    // degrees. A larger step would mean misordered or damaged rows.
    EXPECT_LT(std::fabs(SunLater - SunNow), 3.0);
    const double Phobos = Table.Sample(EVlSkyBody::Phobos, Table.Times.front() + 0.25).ElevationDeg;
    EXPECT_GT(Phobos, -90.0);
    EXPECT_LT(Phobos, 90.0);
}

// The file is written from the sky models; a model change without regenerating it shows here.
TEST(VlSkyTableContent, DefaultTableAgreesWithTheSkyModels)
{
    FVlSkyTable Table;
    ASSERT_TRUE(Table.LoadCsv(FVlSkyTable::ContentPath(DefaultFileName)));
    constexpr double Lat = 54.1473;
    constexpr double Lon = 212.1051;
    // Every twelfth row, from 0 to 144, gives 13 samples including the last row.
    for (size_t Index = 0; Index < Table.Times.size(); Index += 12)
    {
        const double JD = Table.Times[Index];
        // The order Sun, Earth, Phobos, Deimos has to match EVlSkyBody, since the loop below casts
        // the array index to that type.
        const FVlSkyPosition Models[FVlSkyTable::BodyCount] = {
            VlOrbit::SunSkyPosition(JD, Lat, Lon), VlOrbit::EarthSkyPosition(JD, Lat, Lon),
            VlOrbit::PhobosSkyPosition(JD, Lat, Lon), VlOrbit::DeimosSkyPosition(JD, Lat, Lon)};
        for (int Body = 0; Body < FVlSkyTable::BodyCount; ++Body)
        {
            // Sampling exactly at a row's time leaves interpolation out, so the 1e-3 degrees only
            // has to cover the rounding of the file and the stored floats.
            const FVlSkyPosition Sampled = Table.Sample(static_cast<EVlSkyBody>(Body), JD);
            EXPECT_LT(AzimuthGapDeg(Sampled.AzimuthDeg, Models[Body].AzimuthDeg), 1e-3) << "row " << Index << " body " << Body;
            EXPECT_NEAR(Sampled.ElevationDeg, Models[Body].ElevationDeg, 1e-3) << "row " << Index << " body " << Body;
        }
    }
}
} // namespace
