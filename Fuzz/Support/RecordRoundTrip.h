#pragma once

// The converter's promise for a saved record: text that reads, written again, reads again, and
// written once more gives the same text byte for byte.

#include "Platform/Json/JsonRecord.h"
#include "Support/FuzzSupport.h"

#include <string>
#include <string_view>

namespace VlFuzz
{
template <typename TRecord>
bool CheckRecordRoundTrip(std::string_view Text)
{
    TRecord Record;
    if (!VlRecord::FromJsonString(Text, Record))
    {
        return false;
    }
    const std::string Once = VlRecord::ToJsonString(Record);
    TRecord Again;
    Check(VlRecord::FromJsonString(Once, Again), "a written record reads again");
    Check(VlRecord::ToJsonString(Again) == Once, "a re-read record writes the same text");
    return true;
}
} // namespace VlFuzz
