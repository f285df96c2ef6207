#pragma once

// The game's real data: stored DONKI answers of a date window (from the cache that network updates
// fill, else from the seed in the content folder), the RadLab dose series of the content folder,
// the optional local configuration "Config/DatosReales.local.ini", and the network update that
// downloads the answers of the last days into the cache.
//
// Plain class, game thread only. The space-weather service owns one through a shared pointer and
// learns of a finished update only through the callback it passes; a running update keeps its own
// state alive and ends in its own time, whether the source and the service still exist or not.

#include "Platform/Core/Delegates.h"
#include "Vantorell/Data/VlDonkiWindow.h"
#include "Vantorell/Data/VlDoseSeries.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class FVlRealDataSource : public std::enable_shared_from_this<FVlRealDataSource>
{
public:
    // The public DONKI web service.
    static constexpr std::string_view DefaultBaseUrl = "https://kauai.ccmc.gsfc.nasa.gov/DONKI/WS/get";
    static constexpr int32_t DefaultLiveDays = 30;
    static constexpr int32_t MaxLiveDays = 60;
    static constexpr double RequestTimeoutSeconds = 30.0;

    FVlRealDataSource();

    // Applies the keys of "Config/DatosReales.local.ini" under the project folder. False, with a
    // log line and the current values kept, when the file does not exist. Event types that are not
    // plain letters and days that are not valid YYYY-MM-DD are logged and skipped: both end up in
    // file names and addresses.
    bool LoadConfig();

    // Full path of the stored answer of EventType for Window: the cache's file when it exists
    // (bFromCache true), else the seed's (false), else empty (false). Empty as well for a type that
    // is not plain letters or days that are not YYYY-MM-DD.
    std::string FindDonkiFile(std::string_view EventType, const FVlDonkiWindow& Window, bool& bFromCache) const;

    // Full path of the RadLab series Name (".json" added) in the seed's "radlab" folder when it
    // exists, else empty. Name is a plain file name ("msl_sep2017").
    std::string FindRadLabFile(std::string_view Name) const;

    // The content folder joined with "Datos/NASA".
    static std::string SeedFolder();

    // The cache folder, absolute (CacheFolder taken from the project folder when relative).
    std::string CacheRoot() const;

    // Windows with a stored flare answer in the seed or the cache, each once, earliest first.
    std::vector<FVlDonkiWindow> ListDonkiWindows() const;

    // Dose series helpers; see VlDoseSeries.
    static int32_t ParseRadLabJson(std::string_view Json, std::string_view InstrumentFilter,
                                   std::vector<FVlDoseSample>& OutSamples)
    {
        return VlDoseSeries::ParseRadLabJson(Json, InstrumentFilter, OutSamples);
    }
    static std::vector<FVlDoseSample> SmoothDoseSeries(const std::vector<FVlDoseSample>& Series)
    {
        return VlDoseSeries::SmoothDoseSeries(Series);
    }
    static double MedianDoseRate(const std::vector<FVlDoseSample>& Series, FDateTime BeforeUtc)
    {
        return VlDoseSeries::MedianDoseRate(Series, BeforeUtc);
    }
    static double InterpolateDoseRate(const std::vector<FVlDoseSample>& Series, FDateTime Utc, double MaxGapHours)
    {
        return VlDoseSeries::InterpolateDoseRate(Series, Utc, MaxGapHours);
    }

    // Downloads the DONKI answers of the last LiveDays days for every type of EventTypes (one GET
    // each, 30 s time-out, all at once) and caches the acceptable ones, each written whole through
    // a temporary file. Returns at once; OnComplete receives the number of answers saved exactly
    // once, after the last request has finished (at once with 0 when HTTP is unavailable).
    void RequestDonkiUpdate(TUniqueFunction<void(int32_t)> OnComplete) const;
    // The same with the clock's reading given: the window ends on NowUtc's day.
    void RequestDonkiUpdateAt(FDateTime NowUtc, TUniqueFunction<void(int32_t)> OnComplete) const;

    // The window of the last LiveDays days ending on NowUtc's day.
    FVlDonkiWindow LiveWindow(FDateTime NowUtc) const;

    // Whether a 200 answer for EventType is worth caching: a JSON array with at least one readable
    // record of the type, or exactly "[]" once trimmed (the service's "nothing happened").
    static bool IsAcceptableDonkiAnswer(std::string_view EventType, std::string_view Body);

    std::string BaseUrl;
    // Relative to the project folder unless absolute.
    std::string CacheFolder = "Saved/DatosReales";
    // 1..MaxLiveDays.
    int32_t LiveDays = DefaultLiveDays;
    std::string HistoricStart = "2017-09-04";
    std::string HistoricEnd = "2017-09-16";
    // Types a network update downloads; stored answers are always read for the default types.
    std::vector<std::string> EventTypes;
};
