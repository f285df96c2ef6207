#pragma once

// What every DONKI reader promises, checked on one answer: records are only appended, each has
// start <= peak <= end and a note of at most 600 characters, each saves and reads back as any
// record must, and the reader chosen by type name reads the same records.

#include "Platform/Core/StringUtil.h"
#include "Vantorell/Data/VlDonki.h"
#include "Support/FuzzSupport.h"

#include <string_view>
#include <vector>

namespace VlFuzz
{
using FDonkiReader = int32_t (*)(std::string_view, std::vector<FVlSpaceWeatherEvent>&);

inline void CheckDonkiReader(std::string_view EventType, FDonkiReader Reader, std::string_view Json)
{
    std::vector<FVlSpaceWeatherEvent> Events(1);
    Events[0].Id = "ya";
    const int32_t Added = Reader(Json, Events);
    Check(Added >= 0 && static_cast<size_t>(Added) + 1 == Events.size(), "the count is what was appended");
    Check(Events[0].Id == "ya" && Events[0].MissionSeconds == -1.0, "earlier records are left alone");

    for (size_t Index = 1; Index < Events.size(); ++Index)
    {
        const FVlSpaceWeatherEvent& Event = Events[Index];
        Check(Event.StartUtc <= Event.PeakUtc && Event.PeakUtc <= Event.EndUtc, "start <= peak <= end");
        Check(VlString::CodePointCount(Event.Note) <= 600, "notes are at most 600 characters");
        const std::string Once = VlRecord::ToJsonString(Event);
        FVlSpaceWeatherEvent Again;
        Check(VlRecord::FromJsonString(Once, Again), "a record read from an answer reads again once saved");
        Check(VlRecord::ToJsonString(Again) == Once, "a saved record re-reads to the same text");
    }

    std::vector<FVlSpaceWeatherEvent> ByType;
    Check(VlDonki::ParseResponse(EventType, Json, ByType) == Added, "the reader chosen by type reads the same");
}
} // namespace VlFuzz

// One fuzz target per DONKI event type.
#define VL_DONKI_FUZZ_TARGET(EventType, Reader)                                   \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)       \
    {                                                                             \
        VlFuzz::CheckDonkiReader(EventType, Reader, VlFuzz::AsText(Data, Size));  \
        return 0;                                                                 \
    }
