// RadLab dose files, shipped or stored: any text reads without fault and only appends samples, the
// series stays sorted by time, and the series arithmetic runs on whatever was read.

#include "Vantorell/Data/VlDoseSeries.h"
#include "Support/FuzzSupport.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string_view Json = VlFuzz::AsText(Data, Size);
    for (std::string_view Filter : {"", "msl", "Liulin-MO"})
    {
        std::vector<FVlDoseSample> Series(1);
        Series[0].Utc = FDateTime(2017, 9, 10);
        Series[0].InstrumentId = "ya";
        const int32_t Added = VlDoseSeries::ParseRadLabJson(Json, Filter, Series);
        VlFuzz::Check(Added >= 0 && static_cast<size_t>(Added) + 1 == Series.size(), "the count is what was added");
        VlFuzz::Check(std::is_sorted(Series.begin(), Series.end(),
                                     [](const FVlDoseSample& A, const FVlDoseSample& B) { return A.Utc < B.Utc; }),
                      "the series is sorted by time");

        const std::vector<FVlDoseSample> Smooth = VlDoseSeries::SmoothDoseSeries(Series);
        VlFuzz::Check(Smooth.size() == Series.size(), "smoothing keeps the length");
        VlDoseSeries::MedianDoseRate(Series, FDateTime());
        for (size_t Index = 0; Index < Series.size() && Index < 64; ++Index)
        {
            VlDoseSeries::MedianDoseRate(Series, Series[Index].Utc);
            VlDoseSeries::InterpolateDoseRate(Series, Series[Index].Utc, 1.0);
            VlDoseSeries::InterpolateDoseRate(Series, Series[Index].Utc + FTimespan::FromMinutes(10.0), 24.0);
        }
    }
    return 0;
}
