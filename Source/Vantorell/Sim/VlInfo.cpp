/*
 * Protects and judges mission data: it encodes and repairs bits, spreads them against bursts,
 * votes among redundant values, estimates failure odds and entropy, and finds the longest chain of
 * a task plan. The functions keep no state, so the caller carries what links them: Deinterleave
 * needs the same counts that Interleave was given, and HammingDecode74 expects the bit layout
 * HammingEncode74 produces. Input of the wrong size to the bit coders comes back as an empty
 * vector, which callers have to check for.
 */
#include "Vantorell/Sim/VlInfo.h"

#include "Platform/Core/StringUtil.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <utility>

namespace
{
constexpr std::size_t HammingDataBits = 4;
constexpr std::size_t HammingWordBits = 7;

constexpr double OneThird = 0.3333333333333333;

std::int32_t AsBit(std::int32_t Value)
{
    return Value != 0 ? 1 : 0;
}

// The first Rows × Columns entries of Bits, read row by row, written column by column: the matrix
// transposed. Empty when Bits holds fewer entries or a count is negative.
std::vector<std::int32_t> Transposed(const std::vector<std::int32_t>& Bits, std::int32_t Rows, std::int32_t Columns)
{
    if (Rows < 0 || Columns < 0)
    {
        return {};
    }
    // Widened before multiplying, since two large 32-bit counts could overflow and slip past the
    // size check.
    const std::int64_t Size = static_cast<std::int64_t>(Rows) * Columns;
    if (static_cast<std::uint64_t>(Size) > Bits.size())
    {
        return {};
    }
    std::vector<std::int32_t> Out(static_cast<std::size_t>(Size));
    for (std::int64_t Row = 0; Row < Rows; ++Row)
    {
        for (std::int64_t Column = 0; Column < Columns; ++Column)
        {
            // With 2 rows of 3 columns, a b c d e f becomes a d b e c f: d, at row 1 and column 0,
            // moves from index 3 to index 1.
            Out[Column * Rows + Row] = Bits[Row * Columns + Column];
        }
    }
    return Out;
}
} // namespace

namespace VlInfo
{
std::vector<std::int32_t> HammingEncode74(const std::vector<std::int32_t>& Data)
{
    if (Data.size() != HammingDataBits)
    {
        return {};
    }
    const std::int32_t D1 = Data[0];
    const std::int32_t D2 = Data[1];
    const std::int32_t D3 = Data[2];
    const std::int32_t D4 = Data[3];
    // Each parity bit covers the word positions whose number contains its own: P1 covers 1, 3, 5,
    // 7; P2 covers 2, 3, 6, 7; P4 covers 4 to 7. Data is not reduced to bits here, so entries must
    // already be 0 or 1.
    const std::int32_t P1 = D1 ^ D2 ^ D4;
    const std::int32_t P2 = D1 ^ D3 ^ D4;
    const std::int32_t P4 = D2 ^ D3 ^ D4;
    return {P1, P2, D1, P4, D2, D3, D4};
}

std::vector<std::int32_t> HammingDecode74(const std::vector<std::int32_t>& Word, std::int32_t& OutSyndrome)
{
    OutSyndrome = 0;
    if (Word.size() != HammingWordBits)
    {
        return {};
    }
    // Reading entries as bits keeps the syndrome within 0..7, so the flip stays inside the word.
    std::int32_t W[HammingWordBits];
    for (std::size_t Index = 0; Index < HammingWordBits; ++Index)
    {
        W[Index] = AsBit(Word[Index]);
    }
    const std::int32_t S1 = W[0] ^ W[2] ^ W[4] ^ W[6];
    const std::int32_t S2 = W[1] ^ W[2] ^ W[5] ^ W[6];
    const std::int32_t S4 = W[3] ^ W[4] ^ W[5] ^ W[6];
    // The failed checks add up to the flipped position. Data 1 0 1 1 encodes to 0 1 1 0 0 1 1;
    // flipping position 5 fails S1 and S4, giving 4 + 1 = 5, and W[4] is flipped back. Two flipped
    // bits also give a nonzero syndrome, but then the wrong bit is changed and the data is wrong.
    OutSyndrome = 4 * S4 + 2 * S2 + S1;
    if (OutSyndrome != 0)
    {
        W[OutSyndrome - 1] ^= 1;
    }
    return {W[2], W[4], W[5], W[6]};
}

std::int32_t EvenParityBit(const std::vector<std::int32_t>& Bits)
{
    std::int32_t Ones = 0;
    for (const std::int32_t Bit : Bits)
    {
        Ones += AsBit(Bit);
    }
    return Ones % 2;
}

bool HasEvenParity(const std::vector<std::int32_t>& Bits)
{
    return EvenParityBit(Bits) == 0;
}

std::uint8_t Checksum8(const std::vector<std::uint8_t>& Bytes)
{
    std::uint8_t Sum = 0;
    for (const std::uint8_t Byte : Bytes)
    {
        Sum = static_cast<std::uint8_t>(Sum + Byte);
    }
    return Sum;
}

std::int32_t HammingDistance(std::int32_t A, std::int32_t B)
{
    // Unsigned casts let the sign bit count like the others, so -1 and 0 differ in 32 places.
    return std::popcount(static_cast<std::uint32_t>(A) ^ static_cast<std::uint32_t>(B));
}

std::vector<std::int32_t> Interleave(const std::vector<std::int32_t>& Bits, std::int32_t Words, std::int32_t BitsPerWord)
{
    // Words are the rows going in; bit positions are the rows coming out.
    return Transposed(Bits, Words, BitsPerWord);
}

std::vector<std::int32_t> Deinterleave(const std::vector<std::int32_t>& Bits, std::int32_t Words,
                                       std::int32_t BitsPerWord)
{
    // Swapping the two counts makes the second transposition undo the first.
    return Transposed(Bits, BitsPerWord, Words);
}

std::uint32_t MajorityVote(std::uint32_t A, std::uint32_t B, std::uint32_t C)
{
    return (B & C) | (A & (B | C));
}

double VoteThreeSensors(double A, double B, double C, double Tolerance, std::int32_t& OutSuspect)
{
    // A NaN reading agrees with nothing, so it becomes the suspect when the other two agree.
    const auto Agree = [Tolerance](double X, double Y) { return std::abs(X - Y) <= Tolerance; };
    if (!Agree(A, B))
    {
        if (Agree(A, C))
        {
            OutSuspect = 1;
            return (A + C) * 0.5;
        }
        if (Agree(B, C))
        {
            OutSuspect = 0;
            return (B + C) * 0.5;
        }
        OutSuspect = -1;
        return A;
    }
    // C must agree with both others to join the mean. With a tolerance of 1, readings 10, 11 and
    // 12 make C the suspect and give 10.5, although C is within reach of B; the pair A and B is
    // tried first.
    if (Agree(A, C) && Agree(B, C))
    {
        OutSuspect = -1;
        return (A + B + C) * OneThird;
    }
    OutSuspect = 2;
    return (A + B) * 0.5;
}

double DoubleUpsetProbability(std::int32_t BitsPerWord, double UpsetRate, double IntervalDays)
{
    // Half the square of the expected upsets per word, the leading Poisson term for two events. It
    // is close only while that expectation is far below 1: 0.01 gives 0.00005.
    return BitsPerWord * UpsetRate * IntervalDays * 0.5 * (BitsPerWord * UpsetRate * IntervalDays);
}

double UncorrectableErrorsPerDay(std::int64_t Words, std::int32_t BitsPerWord, double UpsetRate, double IntervalDays)
{
    const double ExpectedUpsets = BitsPerWord * UpsetRate * IntervalDays;
    // The chance per word and interval, times the words, spread over the interval's days; halving
    // the interval therefore halves the daily loss.
    return ExpectedUpsets * ExpectedUpsets * 0.5 * static_cast<double>(Words) / IntervalDays;
}

double ProbabilityBoth(double P1, double P2)
{
    return P1 * P2;
}

double ProbabilityEither(double P1, double P2)
{
    // One minus the chance that neither happens, which assumes independent events: 0.1 and 0.2
    // give 0.28.
    return 1.0 - (1.0 - P1) * (1.0 - P2);
}

double TwoOfThreeFailure(double P)
{
    // Exactly two failing, in three possible pairs, plus all three failing: P = 0.1 gives 0.027 +
    // 0.001 = 0.028.
    return (1.0 - P) * P * (P * 3.0) + P * P * P;
}

double RiskScore(double Likelihood, double Severity)
{
    return Likelihood * Severity;
}

double RiskPerPoint(double Likelihood, double Severity, double Cost)
{
    return Likelihood * Severity / Cost;
}

double ReactorPeriodS(double Beta, double Reactivity, double DecayConstant)
{
    return (Beta - Reactivity) / (Reactivity * DecayConstant);
}

double EntropyBits(const std::vector<double>& Probabilities)
{
    double Bits = 0.0;
    for (const double P : Probabilities)
    {
        // Zero times log2(0) would be NaN and spoil the whole sum.
        if (P > 0.0)
        {
            Bits -= P * std::log2(P);
        }
    }
    return Bits;
}

double TextEntropyBits(std::string_view Text)
{
    if (Text.empty())
    {
        return 0.0;
    }
    // Distinct characters in order of first appearance, so the sum runs in a fixed order.
    std::vector<std::pair<std::string_view, std::int32_t>> Counts;
    std::int32_t Length = 0;
    // A character is its bytes, so ill-formed bytes that differ count as different characters.
    for (std::size_t Pos = 0; Pos < Text.size();)
    {
        const std::size_t Start = Pos;
        VlString::NextCodePoint(Text, Pos);
        // NextCodePoint has moved Pos past the character, so the slice between Start and Pos is
        // that character. It is a view into Text, not a copy.
        const std::string_view Character = Text.substr(Start, Pos - Start);
        ++Length;
        bool bSeen = false;
        for (auto& [Seen, Count] : Counts)
        {
            if (Seen == Character)
            {
                ++Count;
                bSeen = true;
                break;
            }
        }
        if (!bSeen)
        {
            Counts.emplace_back(Character, 1);
        }
    }
    double Bits = 0.0;
    for (const auto& [Character, Count] : Counts)
    {
        const double P = static_cast<double>(Count) / Length;
        Bits -= P * std::log2(P);
    }
    return Bits;
}

FVlCriticalPath CriticalPath(const std::vector<FVlTask>& Tasks)
{
    const std::size_t TaskCount = Tasks.size();
    FVlCriticalPath Result;
    if (TaskCount == 0)
    {
        return Result;
    }

    // Finish holds the earliest end of each task and Via the predecessor that sets it. Tasks of 2,
    // 3 and 4 hours, the last two both waiting on the first, finish at 2, 5 and 6, giving the path
    // 0, 2.
    std::vector<double> Finish(TaskCount, 0.0);
    std::vector<std::int32_t> Via(TaskCount, -1);
    // n passes settle any acyclic plan; in a cycle the finish times keep growing, but the passes
    // still end.
    for (std::size_t Pass = 0; Pass < TaskCount; ++Pass)
    {
        for (std::size_t Task = 0; Task < TaskCount; ++Task)
        {
            double Start = 0.0;
            std::int32_t Best = -1;
            for (const std::int32_t Predecessor : Tasks[Task].Predecessors)
            {
                if (Predecessor < 0 || static_cast<std::size_t>(Predecessor) >= TaskCount)
                {
                    continue;
                }
                // Strictly greater, so the first listed predecessor wins a tie, and one that
                // finishes at 0 is not recorded in Via.
                if (Finish[Predecessor] > Start)
                {
                    Start = Finish[Predecessor];
                    Best = Predecessor;
                }
            }
            Finish[Task] = Start + Tasks[Task].Hours;
            Via[Task] = Best;
        }
    }

    std::size_t End = 0;
    for (std::size_t Task = 1; Task < TaskCount; ++Task)
    {
        // On equal finish times the lowest task index ends the path.
        if (Finish[Task] > Finish[End])
        {
            End = Task;
        }
    }
    Result.Hours = Finish[End];

    // In a cycle Via leads back to a task already on the path; stop there instead of going round.
    std::vector<bool> bOnPath(TaskCount, false);
    std::vector<std::int32_t> Reversed;
    for (std::int32_t Task = static_cast<std::int32_t>(End); Task != -1 && !bOnPath[Task]; Task = Via[Task])
    {
        bOnPath[Task] = true;
        Reversed.push_back(Task);
    }
    Result.Path.assign(Reversed.rbegin(), Reversed.rend());
    return Result;
}
} // namespace VlInfo
