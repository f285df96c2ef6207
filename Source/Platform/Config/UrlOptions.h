#pragma once

// Options of a map travel: "?Key=Value" pairs ("VlCapitulo=cap24?VlCargar=VlRanura1"). Keys are
// compared ignoring case; when a key is given twice, the first pair wins.

#include <string>
#include <string_view>

struct FUrlOptions
{
    // True when a pair has the key (with or without "=Value"); Out is then its value, maybe empty.
    static bool GetValue(std::string_view Options, std::string_view Key, std::string& Out);

    // The value of the key, or empty when it is absent.
    static std::string ParseOption(std::string_view Options, std::string_view Key);

    static bool HasOption(std::string_view Options, std::string_view Key);
};
