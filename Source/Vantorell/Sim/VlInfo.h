#pragma once

// How a mission keeps its data and machines trustworthy: parity, a byte checksum, the Hamming(7,4)
// code, interleaving against error bursts, voting among redundant units, Shannon entropy, the odds
// that redundant parts fail together, risk scores, the critical path of a task plan and a reactor's
// period. Pure functions. Bits are int32 values 0 or 1; bytes are uint8.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One task of a plan.
struct FVlTask
{
    std::string Name;
    double Hours = 0.0;
    // Indices, in the same task array, of the tasks that must finish first.
    std::vector<std::int32_t> Predecessors;
};

// The longest chain of a plan.
struct FVlCriticalPath
{
    double Hours = 0.0;
    // Task indices, first task first.
    std::vector<std::int32_t> Path;
};

namespace VlInfo
{
// Hamming(7,4) words are bits at positions 1..7 (indices 0..6) laid out [p1, p2, d1, p4, d2, d3, d4].
// Data that is not exactly four bits encodes to an empty word.
std::vector<std::int32_t> HammingEncode74(const std::vector<std::int32_t>& Data);

// The four data bits of Word with a single flipped bit corrected; OutSyndrome is the position of
// the flipped bit, 0 for a clean word. Any nonzero entry reads as a 1. A word that is not exactly
// seven bits decodes to empty data with syndrome 0.
std::vector<std::int32_t> HammingDecode74(const std::vector<std::int32_t>& Word, std::int32_t& OutSyndrome);

// The bit to append for even parity (the count of nonzero entries modulo 2).
std::int32_t EvenParityBit(const std::vector<std::int32_t>& Bits);
bool HasEvenParity(const std::vector<std::int32_t>& Bits);

// Sum of the bytes modulo 256.
std::uint8_t Checksum8(const std::vector<std::uint8_t>& Bytes);

// Number of the 32 bit positions in which A and B differ.
std::int32_t HammingDistance(std::int32_t A, std::int32_t B);

// Bits holds Words words of BitsPerWord bits one after another; the result sends bit 0 of every
// word, then bit 1 of every word, and so on, so a burst of up to Words stream bits hits each word
// at most once. Reads the first Words × BitsPerWord entries; when Bits holds fewer, or a count is
// negative, the result is empty.
std::vector<std::int32_t> Interleave(const std::vector<std::int32_t>& Bits, std::int32_t Words, std::int32_t BitsPerWord);
// Undoes Interleave, with the same rule for short input.
std::vector<std::int32_t> Deinterleave(const std::vector<std::int32_t>& Bits, std::int32_t Words,
                                       std::int32_t BitsPerWord);

// Each bit as at least two of the three words have it.
std::uint32_t MajorityVote(std::uint32_t A, std::uint32_t B, std::uint32_t C);

// Consensus of three readings, two agreeing when they differ by at most Tolerance. OutSuspect is
// the index (0, 1, 2) of the reading that disagrees with the other two, or -1 when all agree or
// none do (the value is then the mean, or A).
double VoteThreeSensors(double A, double B, double C, double Tolerance, std::int32_t& OutSuspect);

// Chance that two bits of one word flip within IntervalDays at UpsetRate per bit and day.
double DoubleUpsetProbability(std::int32_t BitsPerWord, double UpsetRate, double IntervalDays);
// Words lost per day when each word corrects one flipped bit and the memory is scrubbed every
// IntervalDays.
double UncorrectableErrorsPerDay(std::int64_t Words, std::int32_t BitsPerWord, double UpsetRate, double IntervalDays);

double ProbabilityBoth(double P1, double P2);
double ProbabilityEither(double P1, double P2);
// Chance that at least two of three units, each failing with P, fail.
double TwoOfThreeFailure(double P);

double RiskScore(double Likelihood, double Severity);
// Risk removed per point spent.
double RiskPerPoint(double Likelihood, double Severity, double Cost);

// Period of a reactor with delayed-neutron fraction Beta, in seconds.
double ReactorPeriodS(double Beta, double Reactivity, double DecayConstant);

// Shannon entropy in bits of a distribution; entries that are not above 0 are ignored.
double EntropyBits(const std::vector<double>& Probabilities);

// Entropy in bits of the character frequencies of UTF-8 Text, counting code points (so "ñ" is one
// symbol) case-sensitively; 0 for an empty text.
double TextEntropyBits(std::string_view Text);

// Longest chain of the plan through its predecessor lists. Predecessor indices outside the array
// are ignored; a cycle does not hang: the chain is cut where it would revisit a task.
FVlCriticalPath CriticalPath(const std::vector<FVlTask>& Tasks);
} // namespace VlInfo
