#pragma once

// Dates and durations counted in ticks of 100 nanoseconds. An FDateTime counts from 0001-01-01
// 00:00:00 in the proleptic Gregorian calendar with no time zone of its own (the game keeps every
// date-time in UTC) and no leap seconds. Tick 0 doubles as "unset" in the game's records.
//
// Arithmetic saturates at the int64 limits instead of overflowing. Field accessors work for any
// tick count, but only years 1..9999 can be built from fields, parsed or formatted with four digits.

#include <compare>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace VlTicks
{
inline constexpr int64_t PerMillisecond = 10'000;
inline constexpr int64_t PerSecond = 10'000'000;
inline constexpr int64_t PerMinute = 60 * PerSecond;
inline constexpr int64_t PerHour = 60 * PerMinute;
inline constexpr int64_t PerDay = 24 * PerHour;

constexpr int64_t SaturatingAdd(int64_t A, int64_t B)
{
    int64_t Sum = 0;
    if (__builtin_add_overflow(A, B, &Sum))
    {
        return B > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return Sum;
}

constexpr int64_t SaturatingSub(int64_t A, int64_t B)
{
    int64_t Difference = 0;
    if (__builtin_sub_overflow(A, B, &Difference))
    {
        return B < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return Difference;
}

// Value * TicksPerUnit rounded to the nearest tick (halves away from zero), saturating; NaN gives 0.
int64_t FromUnits(double Value, double TicksPerUnit);
} // namespace VlTicks

class FTimespan
{
public:
    constexpr FTimespan() = default;
    explicit constexpr FTimespan(int64_t InTicks) : Ticks(InTicks) {}
    constexpr FTimespan(int32_t Hours, int32_t Minutes, int32_t Seconds)
        : FTimespan(0, Hours, Minutes, Seconds)
    {
    }
    constexpr FTimespan(int32_t Days, int32_t Hours, int32_t Minutes, int32_t Seconds)
        : Ticks(Days * VlTicks::PerDay + Hours * VlTicks::PerHour + Minutes * VlTicks::PerMinute +
                Seconds * VlTicks::PerSecond)
    {
    }

    // Rounded to the nearest tick; NaN gives zero, values beyond the range saturate.
    static FTimespan FromDays(double Days) { return FTimespan(VlTicks::FromUnits(Days, double(VlTicks::PerDay))); }
    static FTimespan FromHours(double Hours) { return FTimespan(VlTicks::FromUnits(Hours, double(VlTicks::PerHour))); }
    static FTimespan FromMinutes(double Minutes)
    {
        return FTimespan(VlTicks::FromUnits(Minutes, double(VlTicks::PerMinute)));
    }
    static FTimespan FromSeconds(double Seconds)
    {
        return FTimespan(VlTicks::FromUnits(Seconds, double(VlTicks::PerSecond)));
    }
    static FTimespan FromMilliseconds(double Milliseconds)
    {
        return FTimespan(VlTicks::FromUnits(Milliseconds, double(VlTicks::PerMillisecond)));
    }
    static constexpr FTimespan Zero() { return FTimespan(0); }

    constexpr int64_t GetTicks() const { return Ticks; }
    constexpr bool IsZero() const { return Ticks == 0; }

    // Totals, fractional.
    constexpr double GetTotalDays() const { return double(Ticks) / double(VlTicks::PerDay); }
    constexpr double GetTotalHours() const { return double(Ticks) / double(VlTicks::PerHour); }
    constexpr double GetTotalMinutes() const { return double(Ticks) / double(VlTicks::PerMinute); }
    constexpr double GetTotalSeconds() const { return double(Ticks) / double(VlTicks::PerSecond); }
    constexpr double GetTotalMilliseconds() const { return double(Ticks) / double(VlTicks::PerMillisecond); }

    // Components, truncated towards zero, carrying the sign of the span: -1 h 30 min has
    // GetHours() -1 and GetMinutes() -30.
    constexpr int32_t GetDays() const { return int32_t(Ticks / VlTicks::PerDay); }
    constexpr int32_t GetHours() const { return int32_t((Ticks / VlTicks::PerHour) % 24); }
    constexpr int32_t GetMinutes() const { return int32_t((Ticks / VlTicks::PerMinute) % 60); }
    constexpr int32_t GetSeconds() const { return int32_t((Ticks / VlTicks::PerSecond) % 60); }
    constexpr int32_t GetMilliseconds() const { return int32_t((Ticks / VlTicks::PerMillisecond) % 1000); }

    // Absolute value (the most negative span saturates).
    constexpr FTimespan GetDuration() const
    {
        return FTimespan(Ticks >= 0 ? Ticks : VlTicks::SaturatingSub(0, Ticks));
    }

    constexpr FTimespan operator+(FTimespan Other) const { return FTimespan(VlTicks::SaturatingAdd(Ticks, Other.Ticks)); }
    constexpr FTimespan operator-(FTimespan Other) const { return FTimespan(VlTicks::SaturatingSub(Ticks, Other.Ticks)); }
    constexpr FTimespan operator-() const { return FTimespan(VlTicks::SaturatingSub(0, Ticks)); }
    FTimespan operator*(double Scale) const { return FTimespan(VlTicks::FromUnits(double(Ticks), Scale)); }
    constexpr FTimespan& operator+=(FTimespan Other) { return *this = *this + Other; }
    constexpr FTimespan& operator-=(FTimespan Other) { return *this = *this - Other; }

    constexpr auto operator<=>(const FTimespan&) const = default;

private:
    int64_t Ticks = 0;
};

enum class EDayOfWeek : uint8_t
{
    Monday = 0,
    Tuesday,
    Wednesday,
    Thursday,
    Friday,
    Saturday,
    Sunday,
};

class FDateTime
{
public:
    // 0001-01-01 00:00:00, the game's "unset" date-time.
    constexpr FDateTime() = default;
    explicit constexpr FDateTime(int64_t InTicks) : Ticks(InTicks) {}

    // From calendar fields. Fields that Validate refuses give the default date-time (tick 0): check
    // with Validate first when the fields come from outside.
    FDateTime(int32_t Year, int32_t Month, int32_t Day, int32_t Hour = 0, int32_t Minute = 0, int32_t Second = 0,
              int32_t Millisecond = 0);

    // Year 1..9999, month 1..12, day within the month, hour 0..23, minute and second 0..59,
    // millisecond 0..999.
    static bool Validate(int32_t Year, int32_t Month, int32_t Day, int32_t Hour, int32_t Minute, int32_t Second,
                         int32_t Millisecond);

    static bool IsLeapYear(int32_t Year);
    // 0 for a month outside 1..12.
    static int32_t DaysInMonth(int32_t Year, int32_t Month);
    static int32_t DaysInYear(int32_t Year) { return IsLeapYear(Year) ? 366 : 365; }

    // The system clock in UTC, to the clock's resolution (at most one tick).
    static FDateTime UtcNow();
    // The system clock in the machine's local time zone; for display only, never stored.
    static FDateTime Now();
    // Midnight of the current UTC day.
    static FDateTime Today() { return UtcNow().GetDate(); }

    static constexpr FDateTime MinValue() { return FDateTime(0); }
    // 9999-12-31 23:59:59.9999999.
    static constexpr FDateTime MaxValue() { return FDateTime(3'155'378'975'999'999'999); }

    // Seconds since 1970-01-01 00:00:00 UTC; to whole seconds rounded down.
    static FDateTime FromUnixTimestamp(int64_t UnixSeconds);
    int64_t ToUnixTimestamp() const;

    // Julian date (days since noon of -4712-01-01 in the Julian calendar): 0001-01-01 00:00 is
    // 1721425.5 and 2000-01-01 12:00 is 2451545.0.
    double GetJulianDay() const;
    double GetModifiedJulianDay() const { return GetJulianDay() - 2400000.5; }
    // Nearest tick of a Julian date (a double carries about 20 microseconds there).
    static FDateTime FromJulianDay(double JulianDay);

    // Parses an ISO 8601 date or date-time and writes it, in UTC, to OutDateTime only on success:
    //   YYYY-MM-DD
    //   YYYY-MM-DDThh:mm[:ss[.fraction]][zone]   ("T" may also be "t" or one space)
    // where zone is "Z", "+hh:mm", "-hh:mm", "+hhmm", "-hhmm" or "+hh"; a time without zone is UTC.
    // The fraction ("." or ",") may have any number of digits and is cut to whole ticks. Out-of-range
    // fields (2017-02-30, 25:00, 24:00, a leap second) are refused, as is any extra text, white space
    // included, and a result outside years 1..9999 after the zone shift.
    static bool ParseIso8601(std::string_view Text, FDateTime& OutDateTime);
    static bool ParseIso8601(const char* Text, FDateTime& OutDateTime);

    // "YYYY-MM-DDThh:mm:ss.sssZ".
    std::string ToIso8601() const;

    // Formats with: %Y year (4 digits), %y year (2), %m month (01-12), %d day (01-31), %D day of
    // year (001-366), %H hour (00-23), %h hour (01-12), %M minute, %S second, %s millisecond (000-999),
    // %a "am"/"pm", %A "AM"/"PM", %% a percent sign. Any other character after "%" is written
    // unchanged with its "%"; so is a "%" at the end.
    std::string ToString(std::string_view Format) const;
    // "YYYY.MM.DD-hh.mm.ss".
    std::string ToString() const;

    constexpr int64_t GetTicks() const { return Ticks; }
    // Midnight of the same day.
    FDateTime GetDate() const;
    FTimespan GetTimeOfDay() const;
    void GetDate(int32_t& OutYear, int32_t& OutMonth, int32_t& OutDay) const;
    int32_t GetYear() const;
    int32_t GetMonth() const;
    int32_t GetDay() const;
    // 1..366.
    int32_t GetDayOfYear() const;
    EDayOfWeek GetDayOfWeek() const;
    int32_t GetHour() const;
    // 1..12.
    int32_t GetHour12() const;
    int32_t GetMinute() const;
    int32_t GetSecond() const;
    int32_t GetMillisecond() const;

    constexpr FDateTime operator+(FTimespan Span) const { return FDateTime(VlTicks::SaturatingAdd(Ticks, Span.GetTicks())); }
    constexpr FDateTime operator-(FTimespan Span) const { return FDateTime(VlTicks::SaturatingSub(Ticks, Span.GetTicks())); }
    constexpr FTimespan operator-(FDateTime Other) const { return FTimespan(VlTicks::SaturatingSub(Ticks, Other.Ticks)); }
    constexpr FDateTime& operator+=(FTimespan Span) { return *this = *this + Span; }
    constexpr FDateTime& operator-=(FTimespan Span) { return *this = *this - Span; }

    constexpr auto operator<=>(const FDateTime&) const = default;

private:
    int64_t Ticks = 0;
};
