// Options of a map travel ("?Key=Value" pairs) as they come from the command line or a saved game.
// The input's first line is the options, the others keys to look for; a key found by GetValue is
// reported by HasOption with the same value from ParseOption.

#include "Platform/Config/UrlOptions.h"
#include "Support/FuzzSupport.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::vector<std::string_view> Lines = VlFuzz::SplitParts(VlFuzz::AsText(Data, Size), '\n');
    const std::string_view Options = Lines[0];
    std::vector<std::string_view> Keys(Lines.begin() + 1, Lines.end());
    for (std::string_view Pair : VlFuzz::SplitParts(Options, '?'))
    {
        Keys.push_back(Pair.substr(0, Pair.find('=')));
    }
    for (std::string_view Key : Keys)
    {
        std::string Value;
        const bool bFound = FUrlOptions::GetValue(Options, Key, Value);
        VlFuzz::Check(FUrlOptions::HasOption(Options, Key) == bFound, "HasOption agrees with GetValue");
        VlFuzz::Check(FUrlOptions::ParseOption(Options, Key) == (bFound ? Value : std::string()),
                      "ParseOption agrees with GetValue");
    }
    return 0;
}
