/*
 * Splits the arguments into a leading map and the rest, joins the rest into one command line and
 * reads the headless switch and the frame limit from it. FirstMap comes later and falls back to
 * the menu map when no map was named.
 */
#include "Vantorell/Core/VlStartOptions.h"

#include "Platform/Config/CommandLine.h"
#include "Vantorell/Core/VlGameOptions.h"

namespace
{
bool NamesAMap(const std::string& Argument)
{
    if (Argument.empty() || Argument.front() == '-')
    {
        return false;
    }
    const size_t Equals = Argument.find('=');
    // An "=" inside the travel options does not count: "Mapa?x=1" has "=" at 6 and "?" at 4, so it
    // is a map. "Key=Value" has no "?", and npos exceeds every index, so it is not.
    return Equals == std::string::npos || Equals > Argument.find('?');
}

std::string Join(const std::vector<std::string>& Arguments)
{
    std::string Joined;
    for (const std::string& Argument : Arguments)
    {
        Joined += Joined.empty() ? "" : " ";
        Joined += Argument;
    }
    return Joined;
}
} // namespace

FVlStartOptions VlStartOptions::Read(const std::vector<std::string>& Arguments)
{
    FVlStartOptions Options;
    size_t First = 0;
    if (!Arguments.empty() && NamesAMap(Arguments.front()))
    {
        Options.MapUrl = Arguments.front();
        First = 1;
    }
    Options.CommandLineArguments.assign(Arguments.begin() + static_cast<std::ptrdiff_t>(First), Arguments.end());
    const std::string CommandLine = Join(Options.CommandLineArguments);
    Options.bHeadless = FParse::Param(CommandLine, "headless");
    int32_t Frames = 0;
    // Zero or a negative count keeps the default 0, no limit.
    if (FParse::Value(CommandLine, "frames=", Frames) && Frames > 0)
    {
        Options.Frames = Frames;
    }
    return Options;
}

std::string VlStartOptions::FirstMap(const FVlStartOptions& Options, std::string_view CommandLine)
{
    return Options.MapUrl.empty() ? VlGameOptions::MenuMap(CommandLine) : Options.MapUrl;
}
