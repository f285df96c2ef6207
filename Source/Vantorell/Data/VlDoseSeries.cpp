/*
 * Turns RadLab tables into a time-sorted series of dose samples and computes smoothed, median and
 * interpolated rates from such a series. ParseRadLabJson locates its columns by name, appends the
 * rows it can use and then sorts the whole output. That order is a precondition of
 * SmoothDoseSeries, which slides a window forward, and of InterpolateDoseRate, which bisects;
 * neither checks it. MedianDoseRate sorts its own copy of the rates, so it accepts samples in any
 * order.
 */
#include "Vantorell/Data/VlDoseSeries.h"

#include "Platform/Core/StringUtil.h"
#include "Platform/Json/Json.h"

#include <algorithm>
#include <optional>
#include <string>

namespace
{
const FTimespan SmoothingHalfWidth = FTimespan(0, 30, 0);

// Index of the last column named Name (ignoring case), or -1.
std::ptrdiff_t FindColumn(const VlJson::FValue& Columns, std::string_view Name)
{
    // Signed, so that -1 can stand for a missing column. The scan runs to the end instead of
    // stopping at a match, which lets the last of two equal names win.
    std::ptrdiff_t Found = -1;
    for (std::size_t Index = 0; Index < Columns.size(); ++Index)
    {
        const VlJson::FValue& Column = Columns[Index];
        if (Column.is_string() && VlString::EqualsIgnoreCase(Column.get_ref<const std::string&>(), Name))
        {
            Found = static_cast<std::ptrdiff_t>(Index);
        }
    }
    return Found;
}

void SortByTime(std::vector<FVlDoseSample>& Series)
{
    std::sort(Series.begin(), Series.end(),
              [](const FVlDoseSample& A, const FVlDoseSample& B) { return A.Utc < B.Utc; });
}
} // namespace

namespace VlDoseSeries
{
int32_t ParseRadLabJson(std::string_view Json, std::string_view InstrumentFilter, std::vector<FVlDoseSample>& OutSamples)
{
    const std::optional<VlJson::FValue> File = VlJson::ParseObject(Json);
    if (!File)
    {
        return 0;
    }
    const VlJson::FValue* Columns = VlJson::FindArray(*File, "columns");
    const VlJson::FValue* Rows = VlJson::FindArray(*File, "data");
    if (!Columns || Columns->empty() || !Rows)
    {
        return 0;
    }
    const std::ptrdiff_t TimeColumn = FindColumn(*Columns, "timestamp");
    const std::ptrdiff_t InstrumentColumn = FindColumn(*Columns, "instrument_id");
    const std::ptrdiff_t DoseColumn = FindColumn(*Columns, "absorbed_dose_rate");
    if (TimeColumn < 0 || DoseColumn < 0)
    {
        return 0;
    }
    // Rows may be shorter than the column list and the instrument column may be -1; both count as
    // no cell, so the indexing below stays inside the row.
    const auto HasCell = [](const VlJson::FValue& Row, std::ptrdiff_t Column) {
        return Column >= 0 && static_cast<std::size_t>(Column) < Row.size();
    };
    int32_t Added = 0;
    for (const VlJson::FValue& Row : *Rows)
    {
        // The array test comes first because the cell tests need it. A null or text dose drops the
        // row, so a gap does not enter the series as a rate of 0.
        if (!Row.is_array() || !HasCell(Row, TimeColumn) || !HasCell(Row, DoseColumn) ||
            !Row[DoseColumn].is_number())
        {
            continue;
        }
        FVlDoseSample Sample;
        if (HasCell(Row, InstrumentColumn) && Row[InstrumentColumn].is_string())
        {
            Sample.InstrumentId = Row[InstrumentColumn].get<std::string>();
        }
        const VlJson::FValue& Time = Row[TimeColumn];
        // A row without a readable instrument still has an empty InstrumentId here, so it passes
        // only an empty filter. With the filter "MSL", "msl-rad" stays and "Liulin-MO" goes.
        if (!VlString::StartsWithIgnoreCase(Sample.InstrumentId, InstrumentFilter) || !Time.is_string() ||
            !FDateTime::ParseIso8601(Time.get_ref<const std::string&>(), Sample.Utc))
        {
            continue;
        }
        Sample.AbsorbedDose_uGyPerHour = Row[DoseColumn].get<double>();
        OutSamples.push_back(std::move(Sample));
        ++Added;
    }
    // Covers samples from earlier calls too, so several files can be read into one vector. Samples
    // of equal time end up in no fixed order.
    SortByTime(OutSamples);
    return Added;
}

std::vector<FVlDoseSample> SmoothDoseSeries(const std::vector<FVlDoseSample>& Series)
{
    std::vector<FVlDoseSample> Smoothed;
    Smoothed.reserve(Series.size());
    // The window [First, Last) and the sum of its doses move forward with the sample.
    std::size_t First = 0;
    std::size_t Last = 0;
    double WindowSum = 0.0;
    // For rates 10, 20 and 60 at 0:00, 0:20 and 1:00, the first two windows both hold 10 and 20
    // and give 15; at 1:00 the sum grows to 90, then loses 10 and 20, and gives 60.
    for (const FVlDoseSample& Sample : Series)
    {
        while (Last < Series.size() && Series[Last].Utc <= Sample.Utc + SmoothingHalfWidth)
        {
            WindowSum += Series[Last++].AbsorbedDose_uGyPerHour;
        }
        // Needs no bound check: in a sorted series First stops at the current sample at the
        // latest. For the same reason Last - First is at least 1 in the division below.
        while (Series[First].Utc < Sample.Utc - SmoothingHalfWidth)
        {
            WindowSum -= Series[First++].AbsorbedDose_uGyPerHour;
        }
        FVlDoseSample Mean = Sample;
        Mean.AbsorbedDose_uGyPerHour = WindowSum / static_cast<double>(Last - First);
        Smoothed.push_back(std::move(Mean));
    }
    return Smoothed;
}

double MedianDoseRate(const std::vector<FVlDoseSample>& Series, FDateTime BeforeUtc)
{
    std::vector<double> Rates;
    Rates.reserve(Series.size());
    for (const FVlDoseSample& Sample : Series)
    {
        if (BeforeUtc.GetTicks() == 0 || Sample.Utc < BeforeUtc)
        {
            Rates.push_back(Sample.AbsorbedDose_uGyPerHour);
        }
    }
    if (Rates.empty())
    {
        return 0.0;
    }
    std::sort(Rates.begin(), Rates.end());
    // With an even count this is the upper of the two middle rates: 1, 2, 3, 10 gives index 2 and
    // the median (2 + 3) / 2 = 2.5.
    const std::size_t Middle = Rates.size() / 2;
    return Rates.size() % 2 == 1 ? Rates[Middle] : (Rates[Middle - 1] + Rates[Middle]) / 2.0;
}

double InterpolateDoseRate(const std::vector<FVlDoseSample>& Series, FDateTime Utc, double MaxGapHours)
{
    if (Series.empty() || Utc < Series.front().Utc || Utc > Series.back().Utc)
    {
        return -1.0;
    }
    std::size_t Low = 0;
    std::size_t High = Series.size() - 1;
    // Keeps Series[Low].Utc <= Utc <= Series[High].Utc until the two are neighbours. A series of
    // one sample skips the loop with Low and High both 0, and its only accepted time is answered
    // by the equality test below.
    while (High - Low > 1)
    {
        const std::size_t Middle = (Low + High) / 2;
        if (Utc < Series[Middle].Utc)
        {
            High = Middle;
        }
        else
        {
            Low = Middle;
        }
    }
    const FVlDoseSample& Before = Series[Low];
    const FVlDoseSample& After = Series[High];
    // A sample's own time gives its rate even where a long gap follows or precedes it.
    if (Utc == Before.Utc)
    {
        return Before.AbsorbedDose_uGyPerHour;
    }
    if (Utc == After.Utc)
    {
        return After.AbsorbedDose_uGyPerHour;
    }
    // With rates 10 at 10:00 and 20 at 12:00, 10:30 gives the fraction 0.25 and 10 * 0.75 + 20 *
    // 0.25 = 12.5; with MaxGapHours 1 the same question gives -1.
    const FTimespan Gap = After.Utc - Before.Utc;
    if (Gap.GetTotalHours() > MaxGapHours)
    {
        return -1.0;
    }
    if (Gap.GetTicks() <= 0)
    {
        return Before.AbsorbedDose_uGyPerHour;
    }
    // Weighted form, so both ends give their sample's rate exactly.
    const double Fraction = double((Utc - Before.Utc).GetTicks()) / double(Gap.GetTicks());
    return Before.AbsorbedDose_uGyPerHour * (1.0 - Fraction) + After.AbsorbedDose_uGyPerHour * Fraction;
}
} // namespace VlDoseSeries
