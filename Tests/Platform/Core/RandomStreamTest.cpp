/*
 * Fixes the exact output of FRandomStream, so that a given seed yields the same draws in every
 * build. One update rule feeds everything: the state is multiplied by 196314165, 907633515 is
 * added, and the result wraps at 32 bits. GetUnsignedInt returns that new state, GetFraction takes
 * its top 23 bits, and the range functions scale the fraction. Since each draw moves the state on,
 * the expected values hold only for the order of calls written here.
 */
#include "Platform/Core/RandomStream.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace
{
// States after each of the first five draws, computed outside the program from the update rule.
struct FSeedSequence
{
    // With seed 0 the product vanishes, so the first state is the added constant itself, 907633515
    // = 0x3619636b.
    int32_t Seed;
    std::array<uint32_t, 5> States;
    // Follows from the first state: 0x3619636b >> 9 is 1772721, and 1772721 / 8388608 is about
    // 0.21132.
    float FirstFraction;
};

const FSeedSequence Sequences[] = {
    {0, {0x3619636bu, 0x9d6f2492u, 0xf50d3da5u, 0xf6ff3a94u, 0x44a0d40fu}, 0.2113248109817505f},
    {1, {0x41cce7a0u, 0x51d3d78bu, 0x1149af32u, 0x6ea670c5u, 0x41735034u}, 0.25703275203704834f},
    {12345, {0x79dbc338u, 0xa969ae03u, 0x93ccf60au, 0xf5637b7du, 0x06c5684cu}, 0.4760094881057739f},
    // Negative seeds are taken as their two's-complement bits.
    {-1, {0x2a65df36u, 0xe90a7199u, 0xd8d0cc18u, 0x7f580463u, 0x47ce57eau}, 0.16561686992645264f},
    {-12345, {0xf257039eu, 0x91749b21u, 0x564d8540u, 0xf89af9abu, 0x827c3fd2u}, 0.946640133857727f},
    // The audio director's seed.
    {1447838037, {0xbb01be04u, 0xdc3bca3fu, 0xc1cfbe76u, 0xb2d2a9d9u, 0xf1057158u}, 0.7304953336715698f},
};
} // namespace

TEST(RandomStream, StateSequenceIsFixedForEachSeed)
{
    for (const FSeedSequence& Case : Sequences)
    {
        FRandomStream Stream(Case.Seed);
        for (uint32_t Expected : Case.States)
        {
            EXPECT_EQ(Stream.GetUnsignedInt(), Expected) << "seed " << Case.Seed;
        }
    }
}

TEST(RandomStream, FractionIsTopTwentyThreeBitsOfTheNewState)
{
    for (const FSeedSequence& Case : Sequences)
    {
        // A fresh stream for each test starts the sequence over, so its first fraction belongs to
        // States[0] and the loop continues from index 1.
        FRandomStream Stream(Case.Seed);
        EXPECT_EQ(Stream.GetFraction(), Case.FirstFraction) << "seed " << Case.Seed;
        for (size_t I = 1; I < Case.States.size(); ++I)
        {
            // 8388608 is 2^23. A 23-bit integer fits a float's significand and dividing by a power
            // of two is exact, so the values can be compared with plain equality.
            const float Expected = static_cast<float>(Case.States[I] >> 9) / 8388608.0f;
            const float Fraction = Stream.GetFraction();
            EXPECT_EQ(Fraction, Expected) << "seed " << Case.Seed << " draw " << I;
            EXPECT_GE(Fraction, 0.0f);
            EXPECT_LT(Fraction, 1.0f);
        }
    }
}

TEST(RandomStream, FractionOfTheHighestStateStaysBelowOne)
{
    // The seed whose next state is 0xFFFFFFFF, found by inverting the update.
    const uint32_t InverseMultiplier = [] {
        uint32_t X = 196314165u; // Newton iteration for the inverse modulo 2^32
        // For an odd number, the number itself is an inverse correct to 3 bits, and each step
        // doubles that: 6, 12, 24, 48. Four steps would cover 32 bits; five leave a margin.
        for (int I = 0; I < 5; ++I)
        {
            X *= 2u - 196314165u * X;
        }
        return X;
    }();
    // Solves the update for the old state; unsigned arithmetic wraps modulo 2^32, as the update
    // does.
    const uint32_t Seed = (0xFFFFFFFFu - 907633515u) * InverseMultiplier;
    FRandomStream Stream(static_cast<int32_t>(Seed));
    const float Fraction = Stream.GetFraction();
    EXPECT_EQ(Stream.GetCurrentSeed(), -1);
    EXPECT_LT(Fraction, 1.0f);
    // The top 23 bits are all ones, giving 8388607 / 8388608. Scaling the full 32-bit state in
    // float would round up to 1.0 and let a range draw exceed its maximum.
    EXPECT_EQ(Fraction, 1.0f - 1.0f / 8388608.0f);
}

TEST(RandomStream, SeedsAreReportedAndResetRestartsTheSequence)
{
    FRandomStream Stream;
    Stream.Initialize(12345);
    EXPECT_EQ(Stream.GetInitialSeed(), 12345);
    EXPECT_EQ(Stream.GetCurrentSeed(), 12345);
    const float First = Stream.GetFraction();
    Stream.GetFraction();
    EXPECT_EQ(Stream.GetInitialSeed(), 12345);
    // Two draws have been made, so the current seed is the second state in the 12345 row, while
    // the initial seed has not moved.
    EXPECT_EQ(Stream.GetCurrentSeed(), static_cast<int32_t>(0xa969ae03u));
    Stream.Reset();
    EXPECT_EQ(Stream.GetCurrentSeed(), 12345);
    EXPECT_EQ(Stream.GetFraction(), First);
}

TEST(RandomStream, DefaultStreamStartsAtSeedZero)
{
    FRandomStream Stream;
    EXPECT_EQ(Stream.GetInitialSeed(), 0);
    EXPECT_EQ(Stream.GetUnsignedInt(), 0x3619636bu);
}

TEST(RandomStream, RangesScaleTheFractionInSinglePrecision)
{
    struct FCase
    {
        int32_t Seed;
        int32_t Min;
        int32_t Max;
        std::array<int32_t, 8> Expected;
    };
    // The fraction is multiplied by the number of values and truncated, then Min is added. For
    // seed 12345 and 1 to 6: 0.476 * 6 = 2.86, cut to 2, plus 1 gives 3. For seed -1 and -5 to 5:
    // 0.1656 * 11 = 1.82, cut to 1, gives -4.
    const FCase Cases[] = {
        {12345, 1, 6, {3, 4, 4, 6, 1, 4, 4, 4}},
        {0, 0, 9, {2, 6, 9, 9, 2, 2, 5, 0}},
        {-1, -5, 5, {-4, 5, 4, 0, -2, 5, 3, 3}},
    };
    for (const FCase& Case : Cases)
    {
        FRandomStream Stream(Case.Seed);
        for (int32_t Expected : Case.Expected)
        {
            EXPECT_EQ(Stream.RandRange(Case.Min, Case.Max), Expected) << "seed " << Case.Seed;
        }
    }

    FRandomStream Helper(0);
    EXPECT_EQ(Helper.RandHelper(10), 2);
    EXPECT_EQ(Helper.RandHelper(10), 6);
}

TEST(RandomStream, EmptyRangesGiveTheLowerBoundWithoutDrawing)
{
    FRandomStream Stream(7);
    EXPECT_EQ(Stream.RandHelper(0), 0);
    EXPECT_EQ(Stream.RandHelper(-3), 0);
    EXPECT_EQ(Stream.RandRange(5, 4), 5);
    // The state is untouched, so asking for an empty range does not shift later results.
    EXPECT_EQ(Stream.GetCurrentSeed(), 7);

    // A one-value range still consumes a draw.
    EXPECT_EQ(Stream.RandRange(5, 5), 5);
    EXPECT_NE(Stream.GetCurrentSeed(), 7);
}

TEST(RandomStream, FullIntRangeDoesNotOverflow)
{
    FRandomStream Expected(-1);
    // The range holds 2^32 values, too many for int32_t, so the offset is worked out in wider
    // types. Here it is 711319040, and adding INT32_MIN gives -1436164608.
    const double Offset = static_cast<double>(Expected.GetFraction()) * 4294967296.0;
    FRandomStream Again(-1);
    EXPECT_EQ(Again.RandRange(INT32_MIN, INT32_MAX), static_cast<int32_t>(INT32_MIN + static_cast<int64_t>(Offset)));
}

TEST(RandomStream, FloatRangeIsLinearInTheFraction)
{
    FRandomStream Stream(1);
    // 2 + 8 * 0.257032752 = 4.056262016; the following lines use the second and third draws.
    EXPECT_DOUBLE_EQ(Stream.FRandRange(2.0, 10.0), 4.056262016296387);
    EXPECT_DOUBLE_EQ(Stream.FRandRange(2.0, 10.0), 4.5571088790893555);
    EXPECT_DOUBLE_EQ(Stream.FRandRange(2.0, 10.0), 2.5402441024780273);
}
