// The data files shipped in Content/Datos/NASA, read through the game's own readers: the facts the
// space-weather replay relies on must hold in them.

#include "Platform/Core/StringUtil.h"
#include "Platform/Files/FileHelper.h"
#include "Platform/Files/Paths.h"
#include "Platform/Json/Json.h"
#include "Vantorell/Data/VlDonki.h"
#include "Vantorell/Data/VlRealDataSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using FEvents = std::vector<FVlSpaceWeatherEvent>;
using FSeries = std::vector<FVlDoseSample>;

const FVlDonkiWindow Historic{"2017-09-04", "2017-09-16"};
const FVlDonkiWindow Recent{"2026-10-15", "2026-11-14"};

class VlShippedData : public testing::Test
{
protected:
    // The project directory is process-wide state, so TearDown puts it back to empty; a test that
    // left it set would change where later fixtures in the same program look for their files.
    void SetUp() override { FPaths::SetProjectDir(VL_PROJECT_DIR); }
    void TearDown() override { FPaths::SetProjectDir(""); }

    std::string ReadAnswer(std::string_view Type, const FVlDonkiWindow& Window) const
    {
        // Starts as true so that the check below fails unless FindDonkiFile itself reports a file
        // from outside the cache. A cached answer would make the test depend on the machine and
        // not on the shipped content.
        bool bFromCache = true;
        const std::string Path = Source.FindDonkiFile(Type, Window, bFromCache);
        EXPECT_FALSE(bFromCache) << Type;
        std::string Text;
        // EXPECT and not ASSERT, because ASSERT can only return from a void function. After a
        // failed load the test carries on with whatever Text holds, so further failures can follow
        // from this one.
        EXPECT_TRUE(FFileHelper::LoadFileToString(Text, Path)) << Type << " " << Window.Start;
        return Text;
    }

    // Goes through ReadAnswer, so each call reads and parses the file again and repeats the checks
    // on its origin. Callers that need the events more than once keep the returned vector.
    FEvents Events(std::string_view Type, const FVlDonkiWindow& Window) const
    {
        FEvents Out;
        VlDonki::ParseResponse(Type, ReadAnswer(Type, Window), Out);
        return Out;
    }

    // Filter is matched against the instrument of the samples: asking the station file for
    // "MSL-RAD" yields an empty series, not an unfiltered one.
    FSeries Series(std::string_view Name, std::string_view Filter) const
    {
        std::string Text;
        EXPECT_TRUE(FFileHelper::LoadFileToString(Text, Source.FindRadLabFile(Name))) << Name;
        FSeries Out;
        FVlRealDataSource::ParseRadLabJson(Text, Filter, Out);
        return Out;
    }

    // Returns the first flare of that class, or null when there is none. The pointer goes into the
    // caller's vector, so the vector must be a named object that outlives it; the result of Events
    // passed in directly would leave it dangling.
    const FVlSpaceWeatherEvent* FindFlare(const FEvents& Flares, std::string_view ClassType) const
    {
        const auto Found = std::find_if(Flares.begin(), Flares.end(),
                                        [&](const FVlSpaceWeatherEvent& Flare) { return Flare.ClassType == ClassType; });
        return Found == Flares.end() ? nullptr : &*Found;
    }

    // Constructed with the fixture, before SetUp sets the project directory. Its lookups run from
    // the test bodies, when the directory is in place.
    FVlRealDataSource Source;
};

TEST_F(VlShippedData, EveryRecordOfEveryAnswerReads)
{
    for (const FVlDonkiWindow& Window : {Historic, Recent})
    {
        for (const std::string& Type : VlDonki::DefaultEventTypes())
        {
            SCOPED_TRACE(Type + " " + Window.Start);
            const std::string Text = ReadAnswer(Type, Window);
            const std::optional<VlJson::FValue> Array = VlJson::ParseArray(Text);
            // Stops the test before the optional is dereferenced below; the trace names the type
            // and window that failed.
            ASSERT_TRUE(Array.has_value());
            // This type is left out of the count because its events are arrivals, and an arrival
            // repeated by a later run is read once, so records and events need not match one to
            // one.
            if (Type != "WSAEnlilSimulations")
            {
                EXPECT_EQ(Events(Type, Window).size(), Array->size());
            }
        }
    }
}

TEST_F(VlShippedData, BothWindowsAreListed)
{
    // Vector equality also fixes the order, earlier window first, and fails on an extra window in
    // the content folder.
    EXPECT_EQ(Source.ListDonkiWindows(), (std::vector<FVlDonkiWindow>{Historic, Recent}));
}

TEST_F(VlShippedData, HistoricFlaresAreThePublishedXClassEvents)
{
    const FEvents Flares = Events("FLR", Historic);
    struct FCase
    {
        const char* ClassType;
        FDateTime Start;
        FDateTime Peak;
    };
    const FCase Cases[] = {
        {"X2.2", FDateTime(2017, 9, 6, 8, 57), FDateTime(2017, 9, 6, 9, 10)},
        {"X9.3", FDateTime(2017, 9, 6, 11, 53), FDateTime(2017, 9, 6, 12, 2)},
        {"X1.3", FDateTime(2017, 9, 7, 14, 20), FDateTime(2017, 9, 7, 14, 36)},
        {"X8.2", FDateTime(2017, 9, 10, 15, 35), FDateTime(2017, 9, 10, 16, 6)},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.ClassType);
        const FVlSpaceWeatherEvent* Flare = FindFlare(Flares, Case.ClassType);
        ASSERT_NE(Flare, nullptr);
        EXPECT_EQ(Flare->StartUtc, Case.Start);
        EXPECT_EQ(Flare->PeakUtc, Case.Peak);
    }
    const FVlSpaceWeatherEvent* Strongest = FindFlare(Flares, "X9.3");
    ASSERT_NE(Strongest, nullptr);
    EXPECT_EQ(Strongest->EndUtc, FDateTime(2017, 9, 6, 12, 10));
    const FDateTime AtPeak(2017, 9, 6, 12, 2);
    // The peak minute must lie inside the flare: 11:53 <= 12:02 <= 12:10. A reader that mixed up
    // the three times would break this.
    EXPECT_TRUE(Strongest->StartUtc <= AtPeak && AtPeak <= Strongest->EndUtc);
    for (const FVlSpaceWeatherEvent& Flare : Flares)
    {
        // Less or equal, since the loop also meets the X9.3 flare itself.
        EXPECT_LE(Flare.FlareFlux_WPerM2, Strongest->FlareFlux_WPerM2) << Flare.ClassType;
    }
}

TEST_F(VlShippedData, HistoricStormFacts)
{
    const FEvents Cmes = Events("CME", Historic);
    const auto Fastest = std::max_element(Cmes.begin(), Cmes.end(), [](const auto& A, const auto& B) {
        return A.Speed_KmPerS < B.Speed_KmPerS;
    });
    // max_element returns the end iterator for an empty list, which must not be dereferenced
    // below.
    ASSERT_NE(Fastest, Cmes.end());
    EXPECT_GT(Fastest->Speed_KmPerS, 1000.0);
    EXPECT_NEAR(Fastest->Speed_KmPerS, 2650.0, 1.0);
    EXPECT_EQ(Fastest->StartUtc.GetDate(), FDateTime(2017, 9, 10));

    EXPECT_EQ(Events("SEP", Historic).size(), 9u);

    const FEvents Storms = Events("GST", Historic);
    // Starting from 0 makes an empty storm list fail the comparison with 8.
    double HighestKp = 0.0;
    for (const FVlSpaceWeatherEvent& Storm : Storms)
    {
        HighestKp = std::max(HighestKp, Storm.KpIndex);
    }
    EXPECT_EQ(HighestKp, 8.0);

    std::vector<FDateTime> Arrivals;
    for (const FVlSpaceWeatherEvent& Arrival : Events("WSAEnlilSimulations", Historic))
    {
        Arrivals.push_back(Arrival.StartUtc);
    }
    // Arrivals are searched for, not compared by position, so the order of the runs in the file
    // does not matter.
    EXPECT_NE(std::find(Arrivals.begin(), Arrivals.end(), FDateTime(2017, 9, 13, 22, 0)), Arrivals.end());
    EXPECT_NE(std::find(Arrivals.begin(), Arrivals.end(), FDateTime(2017, 9, 14, 10, 0)), Arrivals.end());
    EXPECT_EQ(Arrivals.size(), 2u); // the second run's repeat of the first arrival is read once
}

TEST_F(VlShippedData, RecentWindowHasFlaresArrivalsAndNoProtonEvent)
{
    EXPECT_FALSE(Events("FLR", Recent).empty());
    EXPECT_FALSE(Events("WSAEnlilSimulations", Recent).empty());
    // The raw text is checked as well, because an empty event list alone would not tell an answer
    // without records from one whose records the parser passed over.
    EXPECT_EQ(VlString::Trim(ReadAnswer("SEP", Recent)), "[]");
    EXPECT_TRUE(Events("SEP", Recent).empty());
}

TEST_F(VlShippedData, SurfaceSeriesCarriesTheMeasuredStorm)
{
    const FSeries Raw = Series("msl_sep2017", "MSL-RAD");
    // Also guarantees that Peak below points at a real sample.
    ASSERT_EQ(Raw.size(), 2592u);
    EXPECT_TRUE(std::all_of(Raw.begin(), Raw.end(), [](const FVlDoseSample& S) { return S.InstrumentId == "MSL-RAD"; }));

    const auto Peak = std::max_element(Raw.begin(), Raw.end(), [](const auto& A, const auto& B) {
        return A.AbsorbedDose_uGyPerHour < B.AbsorbedDose_uGyPerHour;
    });
    EXPECT_NEAR(Peak->AbsorbedDose_uGyPerHour, 23.18, 0.01);
    EXPECT_EQ(Peak->Utc.GetDate(), FDateTime(2017, 9, 11));

    int32_t LongGaps = 0;
    for (std::size_t Index = 1; Index < Raw.size(); ++Index)
    {
        // Each sample is compared with the one before it, so the loop starts at index 1. A second
        // interruption of more than three hours, or samples out of step, would change the count.
        LongGaps += (Raw[Index].Utc - Raw[Index - 1].Utc).GetTotalHours() > 3.0 ? 1 : 0;
    }
    EXPECT_EQ(LongGaps, 1);

    // The quiet level is taken before the last proton event that precedes the peak.
    FDateTime StormAnchor;
    for (const FVlSpaceWeatherEvent& Sep : Events("SEP", Historic))
    {
        if (Sep.StartUtc < Peak->Utc)
        {
            // Keeps the latest start before the peak, whatever the order of the events in the
            // file.
            StormAnchor = std::max(StormAnchor, Sep.StartUtc);
        }
    }
    const double Baseline = FVlRealDataSource::MedianDoseRate(Raw, StormAnchor);
    EXPECT_NEAR(Baseline, 7.9, 0.1);
    // About 23.18 / 7.9 = 2.93, inside the bounds checked next.
    const double PeakFactor = Peak->AbsorbedDose_uGyPerHour / Baseline;
    EXPECT_GT(PeakFactor, 2.6);
    EXPECT_LT(PeakFactor, 3.3);

    const FSeries Smoothed = FVlRealDataSource::SmoothDoseSeries(Raw);
    // Larger than any real dose rate, so the first sample after the anchor replaces it. With no
    // such sample it stays and the ratio check fails.
    double Lowest = 1e9;
    for (const FVlDoseSample& Sample : Smoothed)
    {
        if (Sample.Utc > StormAnchor)
        {
            Lowest = std::min(Lowest, Sample.AbsorbedDose_uGyPerHour);
        }
    }
    EXPECT_NEAR(Lowest / Baseline, 0.83, 0.02);

    // Divides by the quiet level, so 1.0 means an undisturbed dose rate; 0.95 stands for about 7.5
    // when the baseline is 7.9.
    const auto FactorAt = [&](const FDateTime& Utc) {
        return FVlRealDataSource::InterpolateDoseRate(Smoothed, Utc, 3.0) / Baseline;
    };
    EXPECT_GT(FactorAt(FDateTime(2017, 9, 6, 12, 2)), 0.9);   // measured, quiet, during the X9.3 flare
    EXPECT_GT(FactorAt(FDateTime(2017, 9, 11, 15, 0)), 2.0);  // the proton event
    EXPECT_GT(FactorAt(FDateTime(2017, 9, 14, 12, 0)), 0.0);  // measured ...
    EXPECT_LT(FactorAt(FDateTime(2017, 9, 14, 12, 0)), 0.95); // ... and in the Forbush decrease
}

TEST_F(VlShippedData, OrbitAndStationSeriesReadWithTheirFilters)
{
    const FSeries Orbit = Series("tgo_liulin_jun2019", "Liulin-MO");
    ASSERT_FALSE(Orbit.empty());
    EXPECT_EQ(Orbit.front().Utc.GetYear(), 2019);
    EXPECT_EQ(Orbit.front().Utc.GetMonth(), 6);
    EXPECT_EQ(Orbit.back().Utc.GetMonth(), 6);
    EXPECT_GT(FVlRealDataSource::MedianDoseRate(Orbit, FDateTime()), 0.0);

    const FSeries Station = Series("iss_sep2017", "DosTel");
    ASSERT_FALSE(Station.empty());
    EXPECT_EQ(Station.front().Utc.GetYear(), 2017);
    EXPECT_EQ(Station.front().Utc.GetMonth(), 9);
    EXPECT_TRUE(Series("iss_sep2017", "MSL-RAD").empty());
}
} // namespace
