#include "Platform/Core/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace
{
// Fields of an expected UTC result, to the tick.
struct FFields
{
    int32_t Year, Month, Day, Hour, Minute, Second;
    int64_t SubSecondTicks = 0;
};

FDateTime Make(const FFields& F)
{
    return FDateTime(F.Year, F.Month, F.Day, F.Hour, F.Minute, F.Second) + FTimespan(F.SubSecondTicks);
}
} // namespace

TEST(DateTime, TicksCountFromYearOne)
{
    // Reference tick counts computed outside the program.
    EXPECT_EQ(FDateTime(1, 1, 1).GetTicks(), 0);
    EXPECT_EQ(FDateTime(1970, 1, 1).GetTicks(), 621355968000000000);
    EXPECT_EQ(FDateTime(2000, 1, 1, 12, 0, 0).GetTicks(), 630823248000000000);
    EXPECT_EQ(FDateTime(2017, 9, 6, 11, 53, 0).GetTicks(), 636402955800000000);
    EXPECT_EQ(FDateTime(2044, 1, 9).GetTicks(), 644715072000000000);
    EXPECT_EQ((FDateTime(9999, 12, 31, 23, 59, 59, 999) + FTimespan(9999)).GetTicks(), FDateTime::MaxValue().GetTicks());
    EXPECT_EQ(FDateTime(2017, 9, 6, 11, 53, 7, 250).GetTicks(), 636402955800000000 + 72'500'000);
}

TEST(DateTime, FieldsRoundTrip)
{
    const FDateTime T(2024, 2, 29, 23, 59, 58, 123);
    EXPECT_EQ(T.GetYear(), 2024);
    EXPECT_EQ(T.GetMonth(), 2);
    EXPECT_EQ(T.GetDay(), 29);
    EXPECT_EQ(T.GetHour(), 23);
    EXPECT_EQ(T.GetHour12(), 11);
    EXPECT_EQ(T.GetMinute(), 59);
    EXPECT_EQ(T.GetSecond(), 58);
    EXPECT_EQ(T.GetMillisecond(), 123);
    EXPECT_EQ(T.GetDayOfYear(), 60);
    EXPECT_EQ(T.GetDate(), FDateTime(2024, 2, 29));
    EXPECT_EQ(T.GetTimeOfDay(), FTimespan(23, 59, 58) + FTimespan::FromMilliseconds(123));
    EXPECT_EQ(FDateTime(2024, 12, 31).GetDayOfYear(), 366);
    EXPECT_EQ(FDateTime(2023, 12, 31).GetDayOfYear(), 365);
    EXPECT_EQ(FDateTime(2017, 9, 6).GetDayOfWeek(), EDayOfWeek::Wednesday);
    EXPECT_EQ(FDateTime(1, 1, 1).GetDayOfWeek(), EDayOfWeek::Monday);
}

TEST(DateTime, LeapYearsFollowTheGregorianRule)
{
    EXPECT_TRUE(FDateTime::IsLeapYear(2024));
    EXPECT_FALSE(FDateTime::IsLeapYear(2023));
    EXPECT_FALSE(FDateTime::IsLeapYear(1900)); // century
    EXPECT_TRUE(FDateTime::IsLeapYear(2000));  // every fourth century
    EXPECT_EQ(FDateTime::DaysInMonth(2024, 2), 29);
    EXPECT_EQ(FDateTime::DaysInMonth(2100, 2), 28);
    EXPECT_EQ(FDateTime::DaysInMonth(2024, 13), 0);
    EXPECT_EQ(FDateTime(2024, 3, 1) - FDateTime(2024, 2, 28), FTimespan::FromDays(2));
    EXPECT_EQ(FDateTime(2100, 3, 1) - FDateTime(2100, 2, 28), FTimespan::FromDays(1));
}

TEST(DateTime, InvalidFieldsGiveTheUnsetDateTime)
{
    struct FCase
    {
        int32_t Y, Mo, D, H, Mi, S, Ms;
        const char* Why;
    };
    const FCase Cases[] = {
        {2017, 2, 30, 0, 0, 0, 0, "no 30 February"},
        {2023, 2, 29, 0, 0, 0, 0, "not a leap year"},
        {2017, 13, 1, 0, 0, 0, 0, "month 13"},
        {2017, 0, 1, 0, 0, 0, 0, "month 0"},
        {2017, 1, 0, 0, 0, 0, 0, "day 0"},
        {0, 1, 1, 0, 0, 0, 0, "year 0"},
        {10000, 1, 1, 0, 0, 0, 0, "five-digit year"},
        {2017, 1, 1, 24, 0, 0, 0, "hour 24"},
        {2017, 1, 1, 0, 60, 0, 0, "minute 60"},
        {2017, 1, 1, 0, 0, 60, 0, "leap second"},
        {2017, 1, 1, 0, 0, 0, 1000, "millisecond 1000"},
        {2017, 1, 1, -1, 0, 0, 0, "negative hour"},
    };
    for (const FCase& C : Cases)
    {
        EXPECT_FALSE(FDateTime::Validate(C.Y, C.Mo, C.D, C.H, C.Mi, C.S, C.Ms)) << C.Why;
        EXPECT_EQ(FDateTime(C.Y, C.Mo, C.D, C.H, C.Mi, C.S, C.Ms).GetTicks(), 0) << C.Why;
    }
    EXPECT_TRUE(FDateTime::Validate(2024, 2, 29, 23, 59, 59, 999));
}

TEST(DateTime, ParsesIso8601IntoUtc)
{
    struct FCase
    {
        const char* Text;
        FFields Expected;
    };
    const FCase Cases[] = {
        {"2017-09-06T11:53Z", {2017, 9, 6, 11, 53, 0}},
        {"2017-09-10T16:06:00.000Z", {2017, 9, 10, 16, 6, 0}},
        {"2017-09-06", {2017, 9, 6, 0, 0, 0}},
        {"2017-09-06T11:53", {2017, 9, 6, 11, 53, 0}},
        {"2017-09-06t11:53:07z", {2017, 9, 6, 11, 53, 7}},
        {"2017-09-06 11:53:07", {2017, 9, 6, 11, 53, 7}},
        {"2017-09-06T11:53:07.5Z", {2017, 9, 6, 11, 53, 7, 5'000'000}},
        {"2017-09-06T11:53:07,25", {2017, 9, 6, 11, 53, 7, 2'500'000}},
        // Digits past the tick are dropped, not rounded.
        {"2017-09-06T11:53:07.123456789Z", {2017, 9, 6, 11, 53, 7, 1'234'567}},
        // Offsets are what local time is ahead of UTC: subtract them.
        {"2017-09-06T11:53:00+02:00", {2017, 9, 6, 9, 53, 0}},
        {"2017-09-06T11:53:00-0330", {2017, 9, 6, 15, 23, 0}},
        {"2017-09-06T11:53+05", {2017, 9, 6, 6, 53, 0}},
        {"2017-09-06T11:53:00+00:00", {2017, 9, 6, 11, 53, 0}},
        // The shift crosses day, month and year boundaries.
        {"2017-01-01T00:30:00+01:00", {2016, 12, 31, 23, 30, 0}},
        {"2016-02-28T23:00:00-01:00", {2016, 2, 29, 0, 0, 0}},
        {"2024-02-29T12:00Z", {2024, 2, 29, 12, 0, 0}},
        {"0001-01-01T00:00:00Z", {1, 1, 1, 0, 0, 0}},
        {"9999-12-31T23:59:59.9999999Z", {9999, 12, 31, 23, 59, 59, 9'999'999}},
    };
    for (const FCase& C : Cases)
    {
        FDateTime Parsed;
        ASSERT_TRUE(FDateTime::ParseIso8601(C.Text, Parsed)) << C.Text;
        EXPECT_EQ(Parsed, Make(C.Expected)) << C.Text << " gave " << Parsed.ToIso8601();
    }
}

TEST(DateTime, RefusesMalformedOrImpossibleIso8601AndLeavesTheOutputAlone)
{
    const char* const Cases[] = {
        "",
        "2017-09",                    // no day
        "2017-13-01T00:00Z",          // month 13
        "2017-02-30",                 // no 30 February
        "2023-02-29T00:00Z",          // not a leap year
        "2017-09-06T25:00Z",          // hour 25
        "2017-09-06T24:00Z",          // end-of-day midnight is written as the next day
        "2017-09-06T11:60Z",          // minute 60
        "2017-09-06T11:59:60Z",       // leap second
        "0000-01-01",                 // year 0
        "17-09-06",                   // two-digit year
        "2017-9-6",                   // one-digit fields
        "2017-09-06T",                // separator without a time
        "2017-09-06T11",              // hour without minutes
        "2017-09-06T11:5",            // one-digit minute
        "2017-09-06T11:53:0",         // one-digit second
        "2017-09-06T11:53:00.",       // point without digits
        "2017-09-06T11:53:00Zjunk",   // trailing text
        " 2017-09-06",                // leading space
        "2017-09-06 ",                // trailing space
        "2017-09-06Z",                // zone without a time
        "2017-09-06T11:53:00+2",      // one-digit offset
        "2017-09-06T11:53:00+24:00",  // offset hour out of range
        "2017-09-06T11:53:00+02:60",  // offset minute out of range
        "2017-09-06T11:53:00+02:0",   // truncated offset
        "2017-09-06T11:53:00+",       // sign without offset
        "0001-01-01T00:30+01:00",     // before year 1 in UTC
        "9999-12-31T23:30-01:00",     // after year 9999 in UTC
        "abcd-ef-gh",
    };
    const FDateTime Sentinel(2000, 1, 2, 3, 4, 5);
    for (const char* Text : Cases)
    {
        FDateTime Out = Sentinel;
        EXPECT_FALSE(FDateTime::ParseIso8601(Text, Out)) << '"' << Text << '"';
        EXPECT_EQ(Out, Sentinel) << Text;
    }
    FDateTime Out = Sentinel;
    EXPECT_FALSE(FDateTime::ParseIso8601(static_cast<const char*>(nullptr), Out));
}

TEST(DateTime, ParsingStopsAtTheEndOfTheView)
{
    // The view ends in the middle of a longer buffer: what lies after it must not be read.
    const std::string Buffer = "2017-09-06T11:53:07Z and more";
    FDateTime Out;
    EXPECT_TRUE(FDateTime::ParseIso8601(std::string_view(Buffer).substr(0, 20), Out));
    EXPECT_EQ(Out, FDateTime(2017, 9, 6, 11, 53, 7));
    EXPECT_FALSE(FDateTime::ParseIso8601(std::string_view(Buffer).substr(0, 15), Out));
    // A date cut right after the year's digits fails instead of reading on.
    EXPECT_FALSE(FDateTime::ParseIso8601(std::string_view(Buffer).substr(0, 4), Out));
}

TEST(DateTime, FormatsWithPercentSpecifiers)
{
    const FDateTime T(2017, 9, 6, 14, 5, 9, 42);
    struct FCase
    {
        const char* Format;
        const char* Expected;
    };
    const FCase Cases[] = {
        {"%Y-%m-%d", "2017-09-06"},
        {"%Y-%m-%d %H:%M", "2017-09-06 14:05"},
        {"%H:%M:%S.%s", "14:05:09.042"},
        {"%y %D %h%a %A", "17 249 02pm PM"},
        {"100%% %Y", "100% 2017"},
        {"%q|%", "%q|%"}, // unknown specifier and a lone percent stay as written
        {"sin formato", "sin formato"},
        {"", ""},
    };
    for (const FCase& C : Cases)
    {
        EXPECT_EQ(T.ToString(C.Format), C.Expected) << C.Format;
    }
    EXPECT_EQ(T.ToIso8601(), "2017-09-06T14:05:09.042Z");
    EXPECT_EQ(T.ToString(), "2017.09.06-14.05.09");
    EXPECT_EQ(FDateTime(2017, 9, 6).ToString("%h%a"), "12am");
    EXPECT_EQ(FDateTime().ToIso8601(), "0001-01-01T00:00:00.000Z");
}

TEST(DateTime, IsoTextRoundTripsToTheMillisecond)
{
    const FDateTime T(2047, 1, 13, 23, 59, 59, 999);
    FDateTime Parsed;
    ASSERT_TRUE(FDateTime::ParseIso8601(T.ToIso8601(), Parsed));
    EXPECT_EQ(Parsed, T);
}

TEST(DateTime, ArithmeticWithSpans)
{
    const FDateTime Start(2017, 9, 6, 11, 53, 0);
    EXPECT_EQ(Start + FTimespan::FromHours(13), FDateTime(2017, 9, 7, 0, 53, 0));
    EXPECT_EQ(Start - FTimespan::FromDays(30), FDateTime(2017, 8, 7, 11, 53, 0));
    EXPECT_EQ((FDateTime(2017, 9, 7) - Start).GetTotalHours(), 12.0 + 7.0 / 60.0);
    EXPECT_LT(Start, Start + FTimespan(1));
    EXPECT_GT(Start, FDateTime());

    FDateTime Moving = Start;
    Moving += FTimespan(1, 0, 0, 0);
    Moving -= FTimespan(0, 30, 0);
    EXPECT_EQ(Moving, FDateTime(2017, 9, 7, 11, 23, 0));

    // Saturates instead of overflowing.
    EXPECT_EQ((FDateTime::MaxValue() + FTimespan(INT64_MAX)).GetTicks(), INT64_MAX);
    EXPECT_EQ((FDateTime() - FTimespan(INT64_MAX) - FTimespan(INT64_MAX)).GetTicks(), INT64_MIN);
}

TEST(Timespan, ConversionsRoundToTheNearestTick)
{
    EXPECT_EQ(FTimespan::FromSeconds(1.5).GetTicks(), 15'000'000);
    EXPECT_EQ(FTimespan::FromSeconds(1e-7 * 0.5).GetTicks(), 1);  // half a tick, away from zero
    EXPECT_EQ(FTimespan::FromSeconds(-1e-7 * 0.5).GetTicks(), -1);
    EXPECT_EQ(FTimespan::FromSeconds(1e-7 * 0.4).GetTicks(), 0);
    EXPECT_EQ(FTimespan::FromHours(10).GetTicks(), 360'000'000'000);
    EXPECT_EQ(FTimespan::FromDays(1), FTimespan(24, 0, 0));
    EXPECT_EQ(FTimespan::FromMinutes(1.5), FTimespan(0, 1, 30));
    EXPECT_EQ(FTimespan::FromSeconds(std::nan("")).GetTicks(), 0);
    EXPECT_EQ(FTimespan::FromSeconds(1e300).GetTicks(), INT64_MAX);
    EXPECT_EQ(FTimespan::FromSeconds(-1e300).GetTicks(), INT64_MIN);
    EXPECT_DOUBLE_EQ(FTimespan::FromMilliseconds(2500).GetTotalSeconds(), 2.5);
    EXPECT_DOUBLE_EQ(FTimespan(36, 0, 0).GetTotalDays(), 1.5);
    EXPECT_EQ(FTimespan::FromSeconds(10) * 1.5, FTimespan::FromSeconds(15));
}

TEST(Timespan, ComponentsCarryTheSign)
{
    const FTimespan Span = FTimespan(1, 2, 3, 4) + FTimespan::FromMilliseconds(5);
    EXPECT_EQ(Span.GetDays(), 1);
    EXPECT_EQ(Span.GetHours(), 2);
    EXPECT_EQ(Span.GetMinutes(), 3);
    EXPECT_EQ(Span.GetSeconds(), 4);
    EXPECT_EQ(Span.GetMilliseconds(), 5);
    const FTimespan Back = -FTimespan(1, 30, 0);
    EXPECT_EQ(Back.GetHours(), -1);
    EXPECT_EQ(Back.GetMinutes(), -30);
    EXPECT_EQ(Back.GetDuration(), FTimespan(1, 30, 0));
    EXPECT_EQ(FTimespan(INT64_MIN).GetDuration().GetTicks(), INT64_MAX);
}

TEST(DateTime, UnixTimeAndJulianDay)
{
    EXPECT_EQ(FDateTime::FromUnixTimestamp(0), FDateTime(1970, 1, 1));
    EXPECT_EQ(FDateTime(2017, 9, 6, 11, 53, 0).ToUnixTimestamp(), 1504698780);
    EXPECT_EQ(FDateTime::FromUnixTimestamp(1504698780), FDateTime(2017, 9, 6, 11, 53, 0));
    // Before 1970 the timestamp rounds down, not towards zero.
    EXPECT_EQ((FDateTime(1970, 1, 1) - FTimespan(1)).ToUnixTimestamp(), -1);

    EXPECT_DOUBLE_EQ(FDateTime(1, 1, 1).GetJulianDay(), 1721425.5);
    EXPECT_DOUBLE_EQ(FDateTime(2000, 1, 1, 12, 0, 0).GetJulianDay(), 2451545.0);
    EXPECT_DOUBLE_EQ(FDateTime(2044, 1, 9).GetJulianDay(), 2467623.5);
    EXPECT_DOUBLE_EQ(FDateTime(2044, 1, 9).GetModifiedJulianDay(), 67623.0);
    EXPECT_EQ(FDateTime::FromJulianDay(2467623.5), FDateTime(2044, 1, 9));
    EXPECT_EQ(FDateTime::FromJulianDay(2451545.25), FDateTime(2000, 1, 1, 18, 0, 0));
}

TEST(DateTime, UtcNowIsAPlausibleDate)
{
    // Only a sanity bound: the clock of a machine running these tests is past 2020 and before 2200.
    const FDateTime Now = FDateTime::UtcNow();
    EXPECT_GT(Now, FDateTime(2020, 1, 1));
    EXPECT_LT(Now, FDateTime(2200, 1, 1));
    EXPECT_EQ(FDateTime::Today(), FDateTime::Today().GetDate());
}
