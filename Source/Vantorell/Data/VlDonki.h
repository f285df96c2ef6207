#pragma once

// Readers of DONKI answers: the text of one answer of the space-weather web service (a JSON array
// of records of one event type), downloaded or stored, turned into FVlSpaceWeatherEvent records.
// Pure: no file, no state, no log. Unreadable text gives 0 records and leaves the output alone.

#include "Vantorell/Data/VlSpaceWeatherEvent.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace VlDonki
{
// The event types the game knows, in the order it loads them: "FLR", "CME", "CMEAnalysis", "SEP",
// "IPS", "GST", "notifications", "WSAEnlilSimulations". Built once, shared read-only.
const std::vector<std::string>& DefaultEventTypes();

// Reads one answer of EventType (matched ignoring case against the default types) and appends its
// records to OutEvents in the answer's order, never touching what OutEvents already holds. Returns
// the number appended: 0 for an unknown type, text that is not a JSON array, or an empty array.
int32_t ParseResponse(std::string_view EventType, std::string_view Json, std::vector<FVlSpaceWeatherEvent>& OutEvents);

// The per-type readers ParseResponse chooses between; same contract. Elements without a valid
// start time are dropped; every other missing or mistyped field takes its default.
int32_t ParseFlr(std::string_view Json, std::vector<FVlSpaceWeatherEvent>& OutEvents);
int32_t ParseCme(std::string_view Json, std::vector<FVlSpaceWeatherEvent>& OutEvents);
int32_t ParseCmeAnalysis(std::string_view Json, std::vector<FVlSpaceWeatherEvent>& OutEvents);
int32_t ParseSep(std::string_view Json, std::vector<FVlSpaceWeatherEvent>& OutEvents);
int32_t ParseIps(std::string_view Json, std::vector<FVlSpaceWeatherEvent>& OutEvents);
int32_t ParseGst(std::string_view Json, std::vector<FVlSpaceWeatherEvent>& OutEvents);
int32_t ParseNotifications(std::string_view Json, std::vector<FVlSpaceWeatherEvent>& OutEvents);
// One record per distinct arrival time at Mars in the answer; the first simulation naming a time
// gives its record. Arrivals elsewhere are ignored.
int32_t ParseWsaEnlil(std::string_view Json, std::vector<FVlSpaceWeatherEvent>& OutEvents);

// A DONKI time in UTC: "2017-09-06T11:53Z", "2017-09-10T16:06:00.000Z" or a day alone ("2017-09-06",
// midnight). Seconds are truncated to whole seconds. OutUtc is written only on success.
bool ParseTime(std::string_view Text, FDateTime& OutUtc);

// Peak X-ray flux in W/m² of a flare class: the letter (A, B, C, M, X, any case) gives the decade
// and the number after it the factor ("X9.3" 9.3e-4, "C" 1e-6, "X0" 1e-4). An empty class or an
// unknown letter gives 0.
double FlareFluxFromClass(std::string_view ClassType);

// Longest prefix of Text holding at most MaxCodePoints UTF-8 characters; a cut never splits a
// multi-byte sequence (each ill-formed byte counts as one character).
std::string CutToCodePoints(std::string_view Text, int32_t MaxCodePoints);
} // namespace VlDonki
