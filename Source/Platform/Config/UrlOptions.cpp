#include "Platform/Config/UrlOptions.h"

#include "Platform/Core/StringUtil.h"

bool FUrlOptions::GetValue(std::string_view Options, std::string_view Key, std::string& Out)
{
    while (!Options.empty())
    {
        const std::size_t Mark = Options.find('?');
        const std::string_view Pair = Options.substr(0, Mark);
        Options = (Mark == std::string_view::npos) ? std::string_view() : Options.substr(Mark + 1);

        const std::size_t Equals = Pair.find('=');
        const std::string_view PairKey = Pair.substr(0, Equals);
        if (!PairKey.empty() && VlString::EqualsIgnoreCase(PairKey, Key))
        {
            Out.assign(Equals == std::string_view::npos ? std::string_view() : Pair.substr(Equals + 1));
            return true;
        }
    }
    return false;
}

std::string FUrlOptions::ParseOption(std::string_view Options, std::string_view Key)
{
    std::string Value;
    GetValue(Options, Key, Value);
    return Value;
}

bool FUrlOptions::HasOption(std::string_view Options, std::string_view Key)
{
    std::string Ignored;
    return GetValue(Options, Key, Ignored);
}
