#pragma once

// A seeded pseudo-random stream whose sequence is fixed: saved challenges, option shuffles and the
// audio director's variant picks are reproduced from a stored seed, so the update rule and the way
// a fraction is built from the state must never change.
//
// State: 32-bit unsigned, starting at the seed (a negative seed is taken as its two's-complement
// bits). Each draw first advances state = state * 196314165 + 907633515 (mod 2^32); the fraction is
// then (state >> 9) / 2^23, i.e. the top 23 bits of the state as the mantissa of a float in [1, 2),
// minus 1.

#include <cstdint>

class FRandomStream
{
public:
    FRandomStream() = default;
    explicit FRandomStream(int32_t InSeed) { Initialize(InSeed); }

    // Sets both the initial and the current seed.
    void Initialize(int32_t InSeed)
    {
        InitialSeed = InSeed;
        State = static_cast<uint32_t>(InSeed);
    }

    // Back to the initial seed: the same sequence starts again.
    void Reset() { State = static_cast<uint32_t>(InitialSeed); }

    int32_t GetInitialSeed() const { return InitialSeed; }
    // The current state, as the signed value of its bits.
    int32_t GetCurrentSeed() const { return static_cast<int32_t>(State); }

    // Next fraction in [0, 1). Advances the stream once.
    float GetFraction();
    float FRand() { return GetFraction(); }

    // Next state itself. Advances the stream once.
    uint32_t GetUnsignedInt();

    // Whole part of GetFraction() * A, the product in single precision: 0 .. A - 1. A <= 0 gives 0
    // without advancing the stream.
    int32_t RandHelper(int32_t A);

    // Min + RandHelper(Max - Min + 1): a whole number in [Min, Max]. Max < Min gives Min without
    // advancing the stream; Max == Min advances it once.
    int32_t RandRange(int32_t Min, int32_t Max);

    // Min + (Max - Min) * GetFraction(), in double precision.
    double FRandRange(double Min, double Max);

private:
    void Advance() { State = State * 196314165u + 907633515u; }

    int32_t InitialSeed = 0;
    uint32_t State = 0;
};
