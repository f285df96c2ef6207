#include "Platform/Core/RandomStream.h"

#include <bit>
#include <cmath>

float FRandomStream::GetFraction()
{
    Advance();
    const uint32_t Bits = 0x3F800000u | (State >> 9);
    return std::bit_cast<float>(Bits) - 1.0f;
}

uint32_t FRandomStream::GetUnsignedInt()
{
    Advance();
    return State;
}

namespace
{
// Whole part of Fraction * Range in single precision, kept below Range: a float product can round
// up to Range itself once Range is above 2^24.
int64_t ScaleFraction(float Fraction, int64_t Range)
{
    const int64_t Result = static_cast<int64_t>(std::trunc(Fraction * static_cast<float>(Range)));
    return Result < Range ? Result : Range - 1;
}
} // namespace

int32_t FRandomStream::RandHelper(int32_t A)
{
    if (A <= 0)
    {
        return 0;
    }
    return static_cast<int32_t>(ScaleFraction(GetFraction(), A));
}

int32_t FRandomStream::RandRange(int32_t Min, int32_t Max)
{
    // In 64 bits: the full int32 span has 2^32 values.
    const int64_t Range = static_cast<int64_t>(Max) - static_cast<int64_t>(Min) + 1;
    if (Range <= 0)
    {
        return Min;
    }
    return static_cast<int32_t>(Min + ScaleFraction(GetFraction(), Range));
}

double FRandomStream::FRandRange(double Min, double Max)
{
    return Min + (Max - Min) * static_cast<double>(GetFraction());
}
