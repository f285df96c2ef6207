#include "Platform/Core/PlatformTime.h"

#include <chrono>

namespace
{
std::optional<double> ManualSeconds;
} // namespace

double FPlatformTime::Seconds()
{
    if (ManualSeconds)
    {
        return *ManualSeconds;
    }
    using FClock = std::chrono::steady_clock;
    return std::chrono::duration<double>(FClock::now().time_since_epoch()).count();
}

void FPlatformTime::SetManualSeconds(double Seconds)
{
    ManualSeconds = Seconds;
}

void FPlatformTime::ClearManualSeconds()
{
    ManualSeconds.reset();
}

bool FPlatformTime::IsManual()
{
    return ManualSeconds.has_value();
}
