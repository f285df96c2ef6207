/*
 * Checks a built-in table of daily Mars and Sun positions as seen from Earth, and the lookups made
 * from it. The raw rows are tested first for exact values, daily dates and smoothness; the lookup
 * tests then use those same rows as the expected answers. Distance, light time, elongation and
 * lead angle are checked at days counted from the default launch date. Lookups go through the one
 * table that Get returns, while the rows and range limits are static.
 */
#include "Vantorell/Sim/VlEphemerisTable.h"

#include "Vantorell/Sim/VlOrbit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Values has the layout of a table row: the Julian date, then Mars x, y, z, then Sun x, y, z, in
// kilometres.
struct FKnownRow
{
    int Row;
    double Values[FVlEphemerisTable::ColumnCount];
};

// Rows taken from an ephemeris service's vector tables; the built-in table must hold them exactly.
const FKnownRow KnownRows[] = {
    {0, {2467593.5, -192366155.394, 44175616.987, 7861806.889, -32678313.313, -143668802.894, 14673.657}},
    {1, {2467594.5, -191320868.794, 42454205.059, 7874122.862, -30121826.133, -144206598.388, 14801.620}},
    {30, {2467623.5, -155250838.483, 7253066.684, 8001021.114, 44811190.471, -140110760.755, 13957.841}},
    {240, {2467833.5, -217128706.382, -88488139.641, -1414873.881, -104593626.927, 109925613.940, -10681.811}},
    {1129, {2468722.5, 260973625.272, -132659490.348, -4984395.708, 52773061.719, -137330595.527, 14161.961}},
    {1130, {2468723.5, 263429914.180, -129433957.512, -4937516.900, 55208016.118, -136376815.370, 13935.748}},
};

// Reads the raw row with no interpolation, so that it can serve as the expected value for
// MarsFromEarthKm.
FVector MarsColumns(int Row)
{
    const double* R = FVlEphemerisTable::Rows[Row];
    return FVector(R[1], R[2], R[3]);
}

FVector SunColumns(int Row)
{
    const double* R = FVlEphemerisTable::Rows[Row];
    return FVector(R[4], R[5], R[6]);
}

// Compares with no tolerance, since the values are copied literals and not results of arithmetic.
// Naming the column in the message points straight at a mistyped number.
TEST(VlEphemerisTable, HoldsTheKnownRowsExactly)
{
    for (const FKnownRow& Known : KnownRows)
    {
        for (int Column = 0; Column < FVlEphemerisTable::ColumnCount; ++Column)
        {
            EXPECT_EQ(FVlEphemerisTable::Rows[Known.Row][Column], Known.Values[Column])
                << "row " << Known.Row << " column " << Column;
        }
    }
}

TEST(VlEphemerisTable, RowsAreDailyAndSmooth)
{
    for (int Row = 0; Row < FVlEphemerisTable::RowCount; ++Row)
    {
        // Stops at the first wrong date, because the smoothness check below assumes rows exactly
        // one day apart.
        ASSERT_EQ(FVlEphemerisTable::Rows[Row][0], FVlEphemerisTable::FirstRowJD + Row) << "row " << Row;
    }
    // A row that jumps off its neighbours' line shows as a large second difference; Mars's own
    // curvature is a few thousand km per day squared.
    for (int Row = 1; Row + 1 < FVlEphemerisTable::RowCount; ++Row)
    {
        // The second difference, previous - 2 * current + next, cancels steady motion. A row
        // shifted by 100000 km shows up as 200000 km here, beyond the limit of 150000. The first
        // and last rows lack a neighbour, so the loop checks them only as neighbours.
        const FVector Mars = MarsColumns(Row - 1) - MarsColumns(Row) * 2.0 + MarsColumns(Row + 1);
        const FVector Sun = SunColumns(Row - 1) - SunColumns(Row) * 2.0 + SunColumns(Row + 1);
        EXPECT_LT(Mars.Size(), 1.5e5) << "row " << Row;
        EXPECT_LT(Sun.Size(), 1.5e5) << "row " << Row;
    }
}

// On a row's own date the interpolation has no fraction to add, so the result must equal the row
// exactly. Rows 1 and 1128 are the ends of the span that lookups use.
TEST(VlEphemerisTable, RowDatesGiveTheRowsThemselves)
{
    const FVlEphemerisTable& Table = FVlEphemerisTable::Get();
    for (int Row : {1, 30, 240, 1000, 1128})
    {
        const double JD = FVlEphemerisTable::FirstRowJD + Row;
        EXPECT_EQ(Table.MarsFromEarthKm(JD), MarsColumns(Row)) << "row " << Row;
        EXPECT_EQ(Table.SunFromEarthKm(JD), SunColumns(Row)) << "row " << Row;
    }
}

// Dates outside the usable span return an inner row and do not extrapolate. Row 0 is dated
// 2467593.5, so 2468722.0 lies halfway between rows 1128 and 1129, yet the answer is row 1128
// itself. The first row's own date likewise gives row 1, not row 0.
TEST(VlEphemerisTable, LookupsClampToTheInnerEndRows)
{
    const FVlEphemerisTable& Table = FVlEphemerisTable::Get();
    struct FCase
    {
        const char* Why;
        double JD;
        int ExpectedRow;
    };
    const FCase Cases[] = {
        {"after the last interpolated day, still in range", 2468722.0, 1128},
        {"last valid date", FVlEphemerisTable::LastValidJD, 1128},
        {"far after the table", 2500000.0, 1128},
        {"first row's date", FVlEphemerisTable::FirstRowJD, 1},
        {"far before the table", 2400000.0, 1},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Table.MarsFromEarthKm(Case.JD), MarsColumns(Case.ExpectedRow)) << Case.Why;
        EXPECT_EQ(Table.SunFromEarthKm(Case.JD), SunColumns(Case.ExpectedRow)) << Case.Why;
    }
}

// Every ordered comparison with NaN is false, so a plain range clamp could let it through, and
// converting it to a row index would be undefined. The derived values must pass the NaN on, so a
// bad date stays visible.
TEST(VlEphemerisTable, NaNDateGivesNaNWithoutReadingOutsideTheRows)
{
    const FVlEphemerisTable& Table = FVlEphemerisTable::Get();
    const FVector Mars = Table.MarsFromEarthKm(NAN);
    EXPECT_TRUE(std::isnan(Mars.X) && std::isnan(Mars.Y) && std::isnan(Mars.Z));
    EXPECT_TRUE(std::isnan(Table.SunFromEarthKm(NAN).X));
    EXPECT_TRUE(std::isnan(Table.EarthMarsDistanceKm(NAN)));
    EXPECT_TRUE(std::isnan(Table.OneWayLightTimeSeconds(NAN)));
    EXPECT_TRUE(std::isnan(Table.MarsLeadDeg(NAN)));
}

TEST(VlEphemerisTable, ValidRangeIncludesBothEnds)
{
    EXPECT_TRUE(FVlEphemerisTable::IsInValidRange(FVlEphemerisTable::FirstValidJD));
    EXPECT_TRUE(FVlEphemerisTable::IsInValidRange(FVlEphemerisTable::LastValidJD));
    // A millionth of a day is under a tenth of a second, yet far above the spacing of doubles near
    // 2.4 million, so the sum really falls outside the range.
    EXPECT_FALSE(FVlEphemerisTable::IsInValidRange(FVlEphemerisTable::FirstValidJD - 1e-6));
    EXPECT_FALSE(FVlEphemerisTable::IsInValidRange(FVlEphemerisTable::LastValidJD + 1e-6));
    EXPECT_FALSE(FVlEphemerisTable::IsInValidRange(NAN));
}

TEST(VlEphemerisTable, DerivedQuantitiesAtCaptureAndLaunch)
{
    const FVlEphemerisTable& Table = FVlEphemerisTable::Get();
    const double LaunchJD = FVlEphemerisTable::DefaultLaunchJD;
    EXPECT_NEAR(Table.OneWayLightTimeSeconds(LaunchJD + 210.0), 782.1, 0.5);
    EXPECT_NEAR(Table.OneWayLightTimeSeconds(LaunchJD + 220.0), 811.9, 0.5);
    EXPECT_NEAR(Table.OneWayLightTimeSeconds(LaunchJD + 302.5), 998.5, 1.0);
    EXPECT_NEAR(Table.EarthElongationFromMarsDeg(LaunchJD + 210.0), 38.3, 0.2);
    EXPECT_NEAR(Table.MarsLeadDeg(LaunchJD), 35.9, 0.3);
    // The factor is the seconds light needs for one kilometre, 1 / 299792.458, which ties light
    // time to the distance from the same lookup.
    EXPECT_DOUBLE_EQ(Table.OneWayLightTimeSeconds(LaunchJD), Table.EarthMarsDistanceKm(LaunchJD) * 3.3356409519815205e-6);
}

// Walks the valid range in weekly steps. The lead angle wraps so that the exactly opposite
// direction reads -180 and not 180, giving each direction one value.
TEST(VlEphemerisTable, MarsLeadStaysInHalfOpenRange)
{
    const FVlEphemerisTable& Table = FVlEphemerisTable::Get();
    for (double JD = FVlEphemerisTable::FirstValidJD; JD <= FVlEphemerisTable::LastValidJD; JD += 7.0)
    {
        const double Lead = Table.MarsLeadDeg(JD);
        EXPECT_GE(Lead, -180.0);
        EXPECT_LT(Lead, 180.0);
    }
}
} // namespace
