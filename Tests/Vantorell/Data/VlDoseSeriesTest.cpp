/*
 * Checks how dose-rate samples are read from RAD lab JSON and how a series is smoothed, reduced to
 * a median and interpolated. The parser appends to the caller's vector, keeps it sorted by time
 * and returns how many samples it added. The calculations then work on series in time order, which
 * the helpers build from pairs of minutes and rates. Missing results have fixed values: 0.0 for a
 * median without samples and -1.0 for an interpolation without a usable neighbour.
 */
#include "Vantorell/Data/VlDoseSeries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using FSeries = std::vector<FVlDoseSample>;

// The JSON texts below use the same day, so their timestamps can be compared with AtMinutes: 01:00
// is minute 60.
const FDateTime Base(2017, 9, 11, 0, 0, 0);

// Negative minutes are allowed: -60 is 23:00 on the day before.
FDateTime AtMinutes(double Minutes)
{
    return Base + FTimespan::FromMinutes(Minutes);
}

// Keeps the order given and does not sort, so callers must list the minutes in ascending order.
FSeries SeriesOf(std::initializer_list<std::pair<double, double>> MinutesAndRates)
{
    FSeries Series;
    for (const auto& [Minutes, Rate] : MinutesAndRates)
    {
        Series.push_back({AtMinutes(Minutes), Rate, "MSL-RAD"});
    }
    return Series;
}

std::vector<double> Rates(const FSeries& Series)
{
    std::vector<double> Out;
    for (const FVlDoseSample& Sample : Series)
    {
        Out.push_back(Sample.AbsorbedDose_uGyPerHour);
    }
    return Out;
}

TEST(VlRadLabFile, ReadsTheThreeColumnsByNameAndSortsByTime)
{
    // The columns are shuffled and differ in case, so they must be found by name. The first row is
    // later than the second, which makes the sort visible.
    const char* Json = R"({"columns": ["Absorbed_Dose_Rate", "sol", "TIMESTAMP", "instrument_id"],
        "data": [[8.1, 1830, "2017-09-11T01:00:00Z", "MSL-RAD"],
                 [7.9, 1830, "2017-09-11T00:00:00Z", "MSL-RAD"],
                 [14.2, 1, "2017-09-11T00:30:00Z", "Liulin-MO"]]})";
    FSeries Samples = SeriesOf({{-60.0, 1.0}});
    // The filter ignores case and drops the Liulin-MO row. The result counts the two samples
    // added, while the vector holds three with the earlier one.
    EXPECT_EQ(VlDoseSeries::ParseRadLabJson(Json, "msl-rad", Samples), 2);
    ASSERT_EQ(Samples.size(), 3u);
    EXPECT_EQ(Samples[0].Utc, AtMinutes(-60.0)); // the sample held before is sorted in too
    EXPECT_EQ(Samples[1].Utc, AtMinutes(0.0));
    EXPECT_EQ(Samples[1].AbsorbedDose_uGyPerHour, 7.9);
    EXPECT_EQ(Samples[1].InstrumentId, "MSL-RAD");
    EXPECT_EQ(Samples[2].Utc, AtMinutes(60.0));

    FSeries All;
    // An empty filter lets every instrument through.
    EXPECT_EQ(VlDoseSeries::ParseRadLabJson(Json, "", All), 3);
}

TEST(VlRadLabFile, RowsWithoutUsableCellsAreSkipped)
{
    // The first "timestamp" column holds only "x", so a reader that used it would find no time at
    // all. Past the first row, the others fail on a rate given as text, a bad time, a numeric
    // time, a missing cell or not being an array; the row with instrument 42 is still usable.
    const char* Json = R"({"columns": ["timestamp", "absorbed_dose_rate", "instrument_id", "timestamp"],
        "data": [["x", 7.0, "MSL-RAD", "2017-09-11T00:00:00Z"],
                 ["x", "7.5", "MSL-RAD", "2017-09-11T00:10:00Z"],
                 ["x", 7.6, "MSL-RAD", "not a time"],
                 ["x", 7.7, "MSL-RAD", 20170911],
                 ["x", 7.8, "MSL-RAD"],
                 ["x", 7.9, 42, "2017-09-11T00:20:00+01:00"],
                 {"timestamp": "2017-09-11T00:30:00Z"},
                 "row"]})";
    FSeries Samples;
    // The last "timestamp" column counts; a non-string instrument is empty and passes no filter.
    EXPECT_EQ(VlDoseSeries::ParseRadLabJson(Json, "", Samples), 2);
    ASSERT_EQ(Samples.size(), 2u);
    // 00:20 at one hour ahead of UTC is 23:20 on the day before, so this later row sorts ahead of
    // the midnight one.
    EXPECT_EQ(Samples[0].Utc, FDateTime(2017, 9, 10, 23, 20, 0));
    EXPECT_EQ(Samples[0].InstrumentId, "");
    EXPECT_EQ(Samples[1].AbsorbedDose_uGyPerHour, 7.0);

    FSeries Filtered;
    // "MSL" is enough to match "MSL-RAD", so part of the name will do. The row with the empty
    // instrument drops out, leaving one.
    EXPECT_EQ(VlDoseSeries::ParseRadLabJson(Json, "MSL", Filtered), 1);
}

TEST(VlRadLabFile, FilesWithoutTheNeededShapeAddNothing)
{
    const char* Cases[] = {
        "",
        "[]",
        "{",
        R"({"columns": [], "data": []})",
        R"({"columns": ["timestamp", "absorbed_dose_rate"]})",
        R"({"columns": "timestamp", "data": []})",
        R"({"columns": ["timestamp", "instrument_id"], "data": [["2017-09-11T00:00:00Z", "MSL-RAD"]]})",
        R"({"columns": ["absorbed_dose_rate"], "data": [[7.9]]})",
        "<html>404</html>",
    };
    for (const char* Json : Cases)
    {
        SCOPED_TRACE(Json);
        // Starts with one sample to show that a rejected file neither adds to nor clears what the
        // caller already holds.
        FSeries Samples = SeriesOf({{0.0, 1.0}});
        EXPECT_EQ(VlDoseSeries::ParseRadLabJson(Json, "", Samples), 0);
        EXPECT_EQ(Samples.size(), 1u);
    }
}

TEST(VlDoseSeriesMath, SmoothingAveragesHalfAnHourEachSide)
{
    // At minute 0 the window holds rates 1 and 2, giving 1.5; at 20 it holds 1, 2 and 3, giving 2;
    // at 40 it holds 2 and 3, giving 2.5. The sample at 100 has no neighbour within 30 minutes and
    // keeps its own rate.
    const FSeries Smoothed = VlDoseSeries::SmoothDoseSeries(SeriesOf({{0, 1}, {20, 2}, {40, 3}, {100, 4}}));
    EXPECT_EQ(Rates(Smoothed), (std::vector<double>{1.5, 2.0, 2.5, 4.0}));
    EXPECT_EQ(Smoothed[3].Utc, AtMinutes(100));
    EXPECT_EQ(Smoothed[3].InstrumentId, "MSL-RAD");

    // Both window ends are included.
    EXPECT_EQ(Rates(VlDoseSeries::SmoothDoseSeries(SeriesOf({{0, 1}, {30, 3}, {60, 5}}))),
              (std::vector<double>{2.0, 3.0, 4.0}));
    EXPECT_TRUE(VlDoseSeries::SmoothDoseSeries({}).empty());
}

TEST(VlDoseSeriesMath, MedianOfTheSamplesBeforeACutOff)
{
    const FSeries Series = SeriesOf({{0, 1}, {10, 5}, {20, 2}, {30, 8}});
    // A default FDateTime means no cut-off. The sorted rates are 1, 2, 5 and 8, and an even count
    // takes the mean of the middle two: (2 + 5) / 2 = 3.5.
    EXPECT_EQ(VlDoseSeries::MedianDoseRate(Series, FDateTime()), 3.5);
    // The cut-off itself is excluded: the sample at minute 20 is left out, and 1 and 5 give 3.0.
    EXPECT_EQ(VlDoseSeries::MedianDoseRate(Series, AtMinutes(20)), 3.0);  // first two
    EXPECT_EQ(VlDoseSeries::MedianDoseRate(Series, AtMinutes(25)), 2.0);  // odd count
    EXPECT_EQ(VlDoseSeries::MedianDoseRate(Series, AtMinutes(0)), 0.0);   // none before
    EXPECT_EQ(VlDoseSeries::MedianDoseRate({}, FDateTime()), 0.0);
}

TEST(VlDoseSeriesMath, InterpolationStaysInsideTheSeriesAndItsGaps)
{
    // The samples at 120 and 360 lie four hours apart, more than the three-hour limit used in the
    // table below.
    const FSeries Series = SeriesOf({{0, 0.1}, {60, 0.3}, {120, 0.7}, {360, 1.0}, {420, 0.9}});
    struct FCase
    {
        const char* Rule;
        double Minutes;
        double Expected;
    };
    // Minute 90 lies halfway between 0.3 and 0.7, giving 0.5. Times outside the series or inside
    // too wide a gap give -1.0, but the samples that border the gap still return their own rates.
    const FCase Cases[] = {
        {"first sample", 0, 0.1},
        {"inner sample", 60, 0.3},
        {"last sample", 420, 0.9},
        {"midway", 90, 0.5},
        {"before the first", -1, -1.0},
        {"after the last", 421, -1.0},
        {"inside a four-hour gap", 200, -1.0},
        {"at the sample ending a gap", 360, 1.0},
        {"at the sample starting a gap", 120, 0.7},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Rule);
        EXPECT_DOUBLE_EQ(VlDoseSeries::InterpolateDoseRate(Series, AtMinutes(Case.Minutes), 3.0), Case.Expected);
    }
    EXPECT_EQ(VlDoseSeries::InterpolateDoseRate(Series, AtMinutes(60), 3.0), 0.3); // exact, not just near
    EXPECT_EQ(VlDoseSeries::InterpolateDoseRate(Series, AtMinutes(420), 3.0), 0.9);
    // With the limit raised to five hours the same gap is bridged: minute 240 is halfway from 0.7
    // to 1.0, giving 0.85.
    EXPECT_DOUBLE_EQ(VlDoseSeries::InterpolateDoseRate(Series, AtMinutes(240), 5.0), 0.85);

    const FSeries One = SeriesOf({{10, 7.9}});
    EXPECT_EQ(VlDoseSeries::InterpolateDoseRate(One, AtMinutes(10), 3.0), 7.9);
    EXPECT_EQ(VlDoseSeries::InterpolateDoseRate(One, AtMinutes(11), 3.0), -1.0);
    EXPECT_EQ(VlDoseSeries::InterpolateDoseRate({}, AtMinutes(10), 3.0), -1.0);
}
} // namespace
