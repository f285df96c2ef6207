#include "Platform/Core/DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace VlTicks
{
int64_t FromUnits(double Value, double TicksPerUnit)
{
    const double Scaled = std::round(Value * TicksPerUnit);
    if (std::isnan(Scaled))
    {
        return 0;
    }
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (Scaled >= 9223372036854775808.0)
    {
        return std::numeric_limits<int64_t>::max();
    }
    if (Scaled < -9223372036854775808.0)
    {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(Scaled);
}
} // namespace VlTicks

namespace
{
// Days of 0001-01-01 counted from 1970-01-01.
constexpr int64_t EpochDaysOfYearOne = -719162;
constexpr int64_t UnixEpochTicks = -EpochDaysOfYearOne * VlTicks::PerDay;
constexpr double JulianDayOfYearOne = 1721425.5;

int64_t FloorDiv(int64_t A, int64_t B)
{
    const int64_t Q = A / B;
    return (A % B != 0 && (A < 0) != (B < 0)) ? Q - 1 : Q;
}

int64_t FloorMod(int64_t A, int64_t B) { return A - FloorDiv(A, B) * B; }

// Days since 1970-01-01 of a proleptic Gregorian date (counting in 400-year eras of 146097 days).
int64_t DaysFromCivil(int64_t Year, int64_t Month, int64_t Day)
{
    Year -= Month <= 2 ? 1 : 0;
    const int64_t Era = FloorDiv(Year, 400);
    const int64_t YearOfEra = Year - Era * 400;
    const int64_t DayOfYear = (153 * (Month + (Month > 2 ? -3 : 9)) + 2) / 5 + Day - 1; // from March 1st
    const int64_t DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
    return Era * 146097 + DayOfEra - 719468;
}

struct FCivilDate
{
    int64_t Year;
    int32_t Month;
    int32_t Day;
};

FCivilDate CivilFromDays(int64_t Days)
{
    Days += 719468;
    const int64_t Era = FloorDiv(Days, 146097);
    const int64_t DayOfEra = Days - Era * 146097;
    const int64_t YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
    const int64_t DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
    const int64_t MonthFromMarch = (5 * DayOfYear + 2) / 153;
    const int32_t Day = static_cast<int32_t>(DayOfYear - (153 * MonthFromMarch + 2) / 5 + 1);
    const int32_t Month = static_cast<int32_t>(MonthFromMarch < 10 ? MonthFromMarch + 3 : MonthFromMarch - 9);
    return {YearOfEra + Era * 400 + (Month <= 2 ? 1 : 0), Month, Day};
}

// Whole days since 0001-01-01 and the ticks into that day.
int64_t DayNumber(int64_t Ticks) { return FloorDiv(Ticks, VlTicks::PerDay); }
int64_t TicksIntoDay(int64_t Ticks) { return FloorMod(Ticks, VlTicks::PerDay); }

FCivilDate CivilOf(int64_t Ticks) { return CivilFromDays(DayNumber(Ticks) + EpochDaysOfYearOne); }

int64_t TicksFromFields(int32_t Year, int32_t Month, int32_t Day, int64_t TimeTicks)
{
    return (DaysFromCivil(Year, Month, Day) - EpochDaysOfYearOne) * VlTicks::PerDay + TimeTicks;
}

// A bounded reader over the text, so no parse step can look past its end.
class FCursor
{
public:
    explicit FCursor(std::string_view InText) : Text(InText) {}

    bool AtEnd() const { return Pos >= Text.size(); }
    char Peek() const { return AtEnd() ? '\0' : Text[Pos]; }
    void Skip() { ++Pos; }

    bool Accept(char C)
    {
        if (Peek() != C || AtEnd())
        {
            return false;
        }
        ++Pos;
        return true;
    }

    // Exactly Count decimal digits.
    bool Digits(int Count, int32_t& Out)
    {
        int32_t Value = 0;
        for (int I = 0; I < Count; ++I)
        {
            if (!IsDigit(Peek()))
            {
                return false;
            }
            Value = Value * 10 + (Text[Pos] - '0');
            ++Pos;
        }
        Out = Value;
        return true;
    }

    static bool IsDigit(char C) { return C >= '0' && C <= '9'; }

private:
    std::string_view Text;
    size_t Pos = 0;
};

// Fraction digits after the separator, as ticks (digits beyond the seventh are dropped).
bool ParseFractionTicks(FCursor& Cursor, int64_t& OutTicks)
{
    if (!FCursor::IsDigit(Cursor.Peek()))
    {
        return false;
    }
    int64_t Ticks = 0;
    int64_t Scale = VlTicks::PerSecond;
    while (FCursor::IsDigit(Cursor.Peek()))
    {
        if (Scale > 1)
        {
            Scale /= 10;
            Ticks += (Cursor.Peek() - '0') * Scale;
        }
        Cursor.Skip();
    }
    OutTicks = Ticks;
    return true;
}

// "Z", "+hh", "+hh:mm" or "+hhmm" (or "-"); the offset is what local time is ahead of UTC.
bool ParseZone(FCursor& Cursor, int64_t& OutOffsetTicks)
{
    OutOffsetTicks = 0;
    if (Cursor.Accept('Z') || Cursor.Accept('z'))
    {
        return true;
    }
    int64_t Sign = 0;
    if (Cursor.Accept('+'))
    {
        Sign = 1;
    }
    else if (Cursor.Accept('-'))
    {
        Sign = -1;
    }
    else
    {
        return false;
    }
    int32_t Hours = 0;
    int32_t Minutes = 0;
    if (!Cursor.Digits(2, Hours))
    {
        return false;
    }
    if (Cursor.Accept(':'))
    {
        if (!Cursor.Digits(2, Minutes))
        {
            return false;
        }
    }
    else if (!Cursor.AtEnd() && !Cursor.Digits(2, Minutes))
    {
        return false;
    }
    if (Hours > 23 || Minutes > 59)
    {
        return false;
    }
    OutOffsetTicks = Sign * (Hours * VlTicks::PerHour + Minutes * VlTicks::PerMinute);
    return true;
}

void AppendNumber(std::string& Out, int64_t Value, int Width)
{
    char Buffer[32];
    std::snprintf(Buffer, sizeof(Buffer), "%0*lld", Width, static_cast<long long>(Value));
    Out += Buffer;
}
} // namespace

FDateTime::FDateTime(int32_t Year, int32_t Month, int32_t Day, int32_t Hour, int32_t Minute, int32_t Second,
                     int32_t Millisecond)
{
    if (!Validate(Year, Month, Day, Hour, Minute, Second, Millisecond))
    {
        return;
    }
    const int64_t TimeTicks = Hour * VlTicks::PerHour + Minute * VlTicks::PerMinute + Second * VlTicks::PerSecond +
                              Millisecond * VlTicks::PerMillisecond;
    Ticks = TicksFromFields(Year, Month, Day, TimeTicks);
}

bool FDateTime::Validate(int32_t Year, int32_t Month, int32_t Day, int32_t Hour, int32_t Minute, int32_t Second,
                         int32_t Millisecond)
{
    return Year >= 1 && Year <= 9999 && Month >= 1 && Month <= 12 && Day >= 1 && Day <= DaysInMonth(Year, Month) &&
           Hour >= 0 && Hour <= 23 && Minute >= 0 && Minute <= 59 && Second >= 0 && Second <= 59 &&
           Millisecond >= 0 && Millisecond <= 999;
}

bool FDateTime::IsLeapYear(int32_t Year)
{
    return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}

int32_t FDateTime::DaysInMonth(int32_t Year, int32_t Month)
{
    static constexpr int32_t Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Month < 1 || Month > 12)
    {
        return 0;
    }
    return Month == 2 && IsLeapYear(Year) ? 29 : Days[Month - 1];
}

FDateTime FDateTime::UtcNow()
{
    const auto SinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto Ticks = std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(SinceEpoch);
    return FDateTime(UnixEpochTicks + Ticks.count());
}

FDateTime FDateTime::Now()
{
    const FDateTime Utc = UtcNow();
    const std::time_t Seconds = static_cast<std::time_t>(Utc.ToUnixTimestamp());
    std::tm Local{};
    if (!localtime_r(&Seconds, &Local))
    {
        return Utc;
    }
    return Utc + FTimespan(static_cast<int64_t>(Local.tm_gmtoff) * VlTicks::PerSecond);
}

FDateTime FDateTime::FromUnixTimestamp(int64_t UnixSeconds)
{
    int64_t Span = 0;
    if (__builtin_mul_overflow(UnixSeconds, VlTicks::PerSecond, &Span))
    {
        Span = UnixSeconds > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return FDateTime(VlTicks::SaturatingAdd(UnixEpochTicks, Span));
}

int64_t FDateTime::ToUnixTimestamp() const
{
    return FloorDiv(VlTicks::SaturatingSub(Ticks, UnixEpochTicks), VlTicks::PerSecond);
}

double FDateTime::GetJulianDay() const
{
    // Whole days and the rest apart, so the fraction keeps its precision.
    return JulianDayOfYearOne + static_cast<double>(DayNumber(Ticks)) +
           static_cast<double>(TicksIntoDay(Ticks)) / static_cast<double>(VlTicks::PerDay);
}

FDateTime FDateTime::FromJulianDay(double JulianDay)
{
    const double Days = JulianDay - JulianDayOfYearOne;
    const double WholeDays = std::floor(Days);
    const int64_t DayTicks = VlTicks::FromUnits(WholeDays, static_cast<double>(VlTicks::PerDay));
    return FDateTime(VlTicks::SaturatingAdd(DayTicks, VlTicks::FromUnits(Days - WholeDays, double(VlTicks::PerDay))));
}

bool FDateTime::ParseIso8601(const char* Text, FDateTime& OutDateTime)
{
    return Text != nullptr && ParseIso8601(std::string_view(Text), OutDateTime);
}

bool FDateTime::ParseIso8601(std::string_view Text, FDateTime& OutDateTime)
{
    FCursor Cursor(Text);
    int32_t Year = 0;
    int32_t Month = 0;
    int32_t Day = 0;
    if (!Cursor.Digits(4, Year) || !Cursor.Accept('-') || !Cursor.Digits(2, Month) || !Cursor.Accept('-') ||
        !Cursor.Digits(2, Day))
    {
        return false;
    }

    int32_t Hour = 0;
    int32_t Minute = 0;
    int32_t Second = 0;
    int64_t FractionTicks = 0;
    int64_t OffsetTicks = 0;
    if (!Cursor.AtEnd())
    {
        if (!Cursor.Accept('T') && !Cursor.Accept('t') && !Cursor.Accept(' '))
        {
            return false;
        }
        if (!Cursor.Digits(2, Hour) || !Cursor.Accept(':') || !Cursor.Digits(2, Minute))
        {
            return false;
        }
        if (Cursor.Accept(':'))
        {
            if (!Cursor.Digits(2, Second))
            {
                return false;
            }
            if ((Cursor.Accept('.') || Cursor.Accept(',')) && !ParseFractionTicks(Cursor, FractionTicks))
            {
                return false;
            }
        }
        if (!Cursor.AtEnd() && !ParseZone(Cursor, OffsetTicks))
        {
            return false;
        }
        if (!Cursor.AtEnd())
        {
            return false;
        }
    }

    if (!Validate(Year, Month, Day, Hour, Minute, Second, 0))
    {
        return false;
    }
    const int64_t LocalTicks = TicksFromFields(Year, Month, Day,
                                               Hour * VlTicks::PerHour + Minute * VlTicks::PerMinute +
                                                   Second * VlTicks::PerSecond + FractionTicks);
    const int64_t UtcTicks = LocalTicks - OffsetTicks;
    if (UtcTicks < MinValue().GetTicks() || UtcTicks > MaxValue().GetTicks())
    {
        return false;
    }
    OutDateTime = FDateTime(UtcTicks);
    return true;
}

std::string FDateTime::ToIso8601() const { return ToString("%Y-%m-%dT%H:%M:%S.%sZ"); }

std::string FDateTime::ToString() const { return ToString("%Y.%m.%d-%H.%M.%S"); }

std::string FDateTime::ToString(std::string_view Format) const
{
    const FCivilDate Date = CivilOf(Ticks);
    const int64_t TimeTicks = TicksIntoDay(Ticks);
    const int64_t Hour = TimeTicks / VlTicks::PerHour;

    std::string Out;
    Out.reserve(Format.size() + 16);
    for (size_t I = 0; I < Format.size(); ++I)
    {
        const char C = Format[I];
        if (C != '%' || I + 1 == Format.size())
        {
            Out += C;
            continue;
        }
        const char Specifier = Format[++I];
        switch (Specifier)
        {
        case 'Y': AppendNumber(Out, Date.Year, 4); break;
        case 'y': AppendNumber(Out, FloorMod(Date.Year, 100), 2); break;
        case 'm': AppendNumber(Out, Date.Month, 2); break;
        case 'd': AppendNumber(Out, Date.Day, 2); break;
        case 'D': AppendNumber(Out, GetDayOfYear(), 3); break;
        case 'H': AppendNumber(Out, Hour, 2); break;
        case 'h': AppendNumber(Out, Hour % 12 == 0 ? 12 : Hour % 12, 2); break;
        case 'M': AppendNumber(Out, (TimeTicks / VlTicks::PerMinute) % 60, 2); break;
        case 'S': AppendNumber(Out, (TimeTicks / VlTicks::PerSecond) % 60, 2); break;
        case 's': AppendNumber(Out, (TimeTicks / VlTicks::PerMillisecond) % 1000, 3); break;
        case 'a': Out += Hour < 12 ? "am" : "pm"; break;
        case 'A': Out += Hour < 12 ? "AM" : "PM"; break;
        case '%': Out += '%'; break;
        default:
            Out += '%';
            Out += Specifier;
            break;
        }
    }
    return Out;
}

FDateTime FDateTime::GetDate() const { return FDateTime(Ticks - TicksIntoDay(Ticks)); }

FTimespan FDateTime::GetTimeOfDay() const { return FTimespan(TicksIntoDay(Ticks)); }

void FDateTime::GetDate(int32_t& OutYear, int32_t& OutMonth, int32_t& OutDay) const
{
    const FCivilDate Date = CivilOf(Ticks);
    OutYear = static_cast<int32_t>(Date.Year);
    OutMonth = Date.Month;
    OutDay = Date.Day;
}

int32_t FDateTime::GetYear() const { return static_cast<int32_t>(CivilOf(Ticks).Year); }
int32_t FDateTime::GetMonth() const { return CivilOf(Ticks).Month; }
int32_t FDateTime::GetDay() const { return CivilOf(Ticks).Day; }

int32_t FDateTime::GetDayOfYear() const
{
    const FCivilDate Date = CivilOf(Ticks);
    const int64_t FirstOfYear = DaysFromCivil(Date.Year, 1, 1) - EpochDaysOfYearOne;
    return static_cast<int32_t>(DayNumber(Ticks) - FirstOfYear + 1);
}

EDayOfWeek FDateTime::GetDayOfWeek() const
{
    // 0001-01-01 was a Monday.
    return static_cast<EDayOfWeek>(FloorMod(DayNumber(Ticks), 7));
}

int32_t FDateTime::GetHour() const { return static_cast<int32_t>(TicksIntoDay(Ticks) / VlTicks::PerHour); }

int32_t FDateTime::GetHour12() const
{
    const int32_t Hour = GetHour() % 12;
    return Hour == 0 ? 12 : Hour;
}

int32_t FDateTime::GetMinute() const
{
    return static_cast<int32_t>((TicksIntoDay(Ticks) / VlTicks::PerMinute) % 60);
}

int32_t FDateTime::GetSecond() const
{
    return static_cast<int32_t>((TicksIntoDay(Ticks) / VlTicks::PerSecond) % 60);
}

int32_t FDateTime::GetMillisecond() const
{
    return static_cast<int32_t>((TicksIntoDay(Ticks) / VlTicks::PerMillisecond) % 1000);
}
