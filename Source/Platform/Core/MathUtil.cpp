#include "Platform/Core/MathUtil.h"

#include <chrono>
#include <limits>

namespace FMath
{
int32_t SaturateToInt(double X)
{
    if (std::isnan(X))
    {
        return 0;
    }
    if (X >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    {
        return std::numeric_limits<int32_t>::max();
    }
    if (X <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(X);
}

double RoundToDouble(double X)
{
    const double Floor = std::floor(X);
    // X - Floor is exact: both lie within one unit of each other at the same magnitude.
    return X - Floor >= 0.5 ? Floor + 1.0 : Floor;
}

double RoundHalfToEven(double X)
{
    // nearbyint follows the current rounding mode, which nothing in the program changes from
    // round-to-nearest-even; remainder-based code would be slower and no clearer.
    return std::nearbyint(X);
}

namespace
{
// A linear congruential generator with 15-bit output, the classic C library shape.
struct FGlobalRand
{
    uint32_t State = 0;
    bool bSeeded = false;
};

FGlobalRand& GlobalRand()
{
    static FGlobalRand Instance;
    return Instance;
}
} // namespace

void SRand(uint32_t Seed)
{
    FGlobalRand& G = GlobalRand();
    G.State = Seed;
    G.bSeeded = true;
}

int32_t Rand()
{
    FGlobalRand& G = GlobalRand();
    if (!G.bSeeded)
    {
        const auto Now = std::chrono::steady_clock::now().time_since_epoch().count();
        G.State = static_cast<uint32_t>(Now) ^ static_cast<uint32_t>(static_cast<uint64_t>(Now) >> 32);
        G.bSeeded = true;
    }
    G.State = G.State * 214013u + 2531011u;
    return static_cast<int32_t>((G.State >> 16) & 0x7FFFu);
}

float FRand() { return static_cast<float>(Rand()) / 32768.0f; }
} // namespace FMath
