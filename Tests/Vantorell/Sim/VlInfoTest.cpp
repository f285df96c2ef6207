/*
 * Checks error detection and correction, voting, reliability formulas, text entropy and the
 * critical path of a plan. Bits travel as vectors of integers: four data bits are encoded into a
 * seven-bit Hamming word, words are interleaved into one stream, and after damage the stream is
 * put back in order and each word is decoded. Several groups are parameterized tests, where a
 * struct holds one case and PrintTo gives its reason as the printed name. Functions with an output
 * argument are called with an impossible starting value where the test must prove that it is
 * written.
 */
#include "Vantorell/Sim/VlInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace
{
using FBits = std::vector<std::int32_t>;

// Puts the highest bit first, so 11 becomes 1, 0, 1, 1, the data word used in the other Hamming
// tests.
FBits DataBitsOf(std::int32_t Value)
{
    return {(Value >> 3) & 1, (Value >> 2) & 1, (Value >> 1) & 1, Value & 1};
}
} // namespace

// Three ones need a parity bit of 1 to make four. Flipping one bit then gives five, an odd count,
// which is how a single error is noticed; a second flip would make the count even again.
TEST(VlInfoParity, ParityBitMakesTheCountEven)
{
    const FBits Bits = {1, 0, 1, 1};
    EXPECT_EQ(VlInfo::EvenParityBit(Bits), 1);
    FBits Sent = Bits;
    Sent.push_back(VlInfo::EvenParityBit(Bits));
    EXPECT_TRUE(VlInfo::HasEvenParity(Sent));
    Sent[1] = 1;
    EXPECT_FALSE(VlInfo::HasEvenParity(Sent));
}

// 200 + 100 + 50 = 350, and 350 - 256 = 94.
TEST(VlInfoChecksum, SumWrapsAtOneByte)
{
    EXPECT_EQ(VlInfo::Checksum8({200, 100, 50}), 94);
    EXPECT_EQ(VlInfo::Checksum8({}), 0);
}

// Counting from 1, positions 1, 2 and 4 hold parity and 3, 5, 6, 7 hold the data 1, 0, 1, 1.
// Position 1 covers 3, 5, 7 and gives 0; position 2 covers 3, 6, 7 and gives 1; position 4 covers
// 5, 6, 7 and gives 0.
TEST(VlInfoHamming, EncodesParityAtPowerOfTwoPositions)
{
    EXPECT_EQ(VlInfo::HammingEncode74({1, 0, 1, 1}), (FBits{0, 1, 1, 0, 0, 1, 1}));
}

TEST(VlInfoHamming, SyndromeNamesTheFlippedPosition)
{
    FBits Word = VlInfo::HammingEncode74({1, 0, 1, 1});
    // Index 4 is position 5. It is covered by the checks at 1 and 4, so both fail and the syndrome
    // is 1 + 4 = 5.
    Word[4] ^= 1;
    std::int32_t Syndrome = -1;
    EXPECT_EQ(VlInfo::HammingDecode74(Word, Syndrome), (FBits{1, 0, 1, 1}));
    EXPECT_EQ(Syndrome, 5);
}

// Covers all 16 data words and, for each, the undamaged word and its 7 single errors. A syndrome
// of 0 means no error, so positions have to count from 1.
TEST(VlInfoHamming, EverySingleBitErrorOfEveryWordIsCorrected)
{
    for (std::int32_t Value = 0; Value < 16; ++Value)
    {
        const FBits Data = DataBitsOf(Value);
        const FBits Word = VlInfo::HammingEncode74(Data);
        std::int32_t Syndrome = -1;
        EXPECT_EQ(VlInfo::HammingDecode74(Word, Syndrome), Data) << "data " << Value;
        EXPECT_EQ(Syndrome, 0) << "data " << Value;
        for (std::int32_t Position = 1; Position <= 7; ++Position)
        {
            // A fresh copy for each position keeps the damage at one bit, the most this code can
            // correct.
            FBits Hit = Word;
            Hit[Position - 1] ^= 1;
            EXPECT_EQ(VlInfo::HammingDecode74(Hit, Syndrome), Data) << "data " << Value << " position " << Position;
            EXPECT_EQ(Syndrome, Position) << "data " << Value;
        }
    }
}

struct FWrongSizeCase
{
    const char* Reason;
    FBits Bits;
};

// GoogleTest finds this overload through the type's namespace, so it must stay beside the struct.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const FWrongSizeCase& Case, std::ostream* Out) { *Out << Case.Reason; }

// The fixture is empty because it only gives TEST_P its parameter type.
class VlInfoHammingWrongSize : public testing::TestWithParam<FWrongSizeCase>
{
};

// Encoding wants exactly 4 bits and decoding exactly 7. Each listed size is wrong for both, so one
// table serves the two calls. The syndrome must be reset to 0 even when nothing is decoded.
TEST_P(VlInfoHammingWrongSize, GivesEmptyResultAndZeroSyndrome)
{
    const FWrongSizeCase& Case = GetParam();
    EXPECT_TRUE(VlInfo::HammingEncode74(Case.Bits).empty()) << Case.Reason;
    std::int32_t Syndrome = -1;
    EXPECT_TRUE(VlInfo::HammingDecode74(Case.Bits, Syndrome).empty()) << Case.Reason;
    EXPECT_EQ(Syndrome, 0) << Case.Reason;
}

INSTANTIATE_TEST_SUITE_P(Input, VlInfoHammingWrongSize,
                         testing::Values(FWrongSizeCase{"empty", {}}, FWrongSizeCase{"three bits", {1, 0, 1}},
                                         FWrongSizeCase{"six bits", {1, 0, 1, 1, 0, 1}},
                                         FWrongSizeCase{"eight bits", {1, 0, 1, 1, 0, 1, 1, 1}}));

TEST(VlInfoHamming, NonBinaryEntriesReadAsOnesAndStayInsideTheWord)
{
    // Entries of 2 and -1 would push a raw syndrome past position 7.
    std::int32_t Syndrome = -1;
    // Read as ones, the 2 and the -1 complete the valid word 0, 1, 1, 0, 0, 1, 1. In the next call
    // the 7 also counts as a one, which is a single error at position 5.
    EXPECT_EQ(VlInfo::HammingDecode74({0, 1, 2, 0, 0, 1, -1}, Syndrome), (FBits{1, 0, 1, 1}));
    EXPECT_EQ(Syndrome, 0);
    EXPECT_EQ(VlInfo::HammingDecode74({0, 1, 2, 0, 7, 1, -1}, Syndrome), (FBits{1, 0, 1, 1}));
    EXPECT_EQ(Syndrome, 5);
}

// A Hamming word survives one wrong bit, so a burst of four is recoverable only if it hits four
// different words. With 4 words, sent position p carries bit p / 4 of word p % 4, so positions 8
// to 11 are bit 2 of words 0 to 3.
TEST(VlInfoInterleave, BurstSpreadsToOneBitPerWordAndEveryWordDecodes)
{
    const std::vector<FBits> Data = {{1, 0, 1, 1}, {0, 0, 0, 1}, {1, 1, 1, 0}, {0, 1, 0, 1}};
    FBits Stream;
    for (const FBits& Bits : Data)
    {
        const FBits Word = VlInfo::HammingEncode74(Bits);
        Stream.insert(Stream.end(), Word.begin(), Word.end());
    }
    FBits Sent = VlInfo::Interleave(Stream, 4, 7);
    ASSERT_EQ(Sent.size(), 28u);
    for (std::size_t Position = 8; Position <= 11; ++Position)
    {
        Sent[Position] ^= 1;
    }
    const FBits Received = VlInfo::Deinterleave(Sent, 4, 7);
    ASSERT_EQ(Received.size(), 28u);
    for (std::size_t Word = 0; Word < Data.size(); ++Word)
    {
        const FBits Bits(Received.begin() + Word * 7, Received.begin() + Word * 7 + 7);
        const FBits Clean(Stream.begin() + Word * 7, Stream.begin() + Word * 7 + 7);
        // Counts the errors before decoding. This shows that the burst really was spread evenly,
        // and not merely that the decoder returned the right data.
        std::int32_t Wrong = 0;
        for (std::size_t Bit = 0; Bit < 7; ++Bit)
        {
            Wrong += Bits[Bit] != Clean[Bit] ? 1 : 0;
        }
        EXPECT_EQ(Wrong, 1) << "word " << Word;
        std::int32_t Syndrome = 0;
        EXPECT_EQ(VlInfo::HammingDecode74(Bits, Syndrome), Data[Word]) << "word " << Word;
    }
}

// The input is two words, 1 2 3 and 4 5 6. Taking them column by column gives 1 4, 2 5, 3 6, and
// deinterleaving must undo exactly that.
TEST(VlInfoInterleave, SendsBitZeroOfEveryWordFirst)
{
    EXPECT_EQ(VlInfo::Interleave({1, 2, 3, 4, 5, 6}, 2, 3), (FBits{1, 4, 2, 5, 3, 6}));
    EXPECT_EQ(VlInfo::Deinterleave({1, 4, 2, 5, 3, 6}, 2, 3), (FBits{1, 2, 3, 4, 5, 6}));
}

struct FInterleaveSizeCase
{
    const char* Reason;
    std::size_t Available;
    std::int32_t Words;
    std::int32_t BitsPerWord;
    // Either words times bits per word or 0, since a stream that is too short yields nothing and
    // not a partial result.
    std::size_t ExpectedSize;
};

void PrintTo(const FInterleaveSizeCase& Case, std::ostream* Out) { *Out << Case.Reason; }

class VlInfoInterleaveSize : public testing::TestWithParam<FInterleaveSizeCase>
{
};

// Only the sizes matter here, so the input is filled with ones. Both directions must apply the
// same size rule, or a stream could be sent that cannot be put back.
TEST_P(VlInfoInterleaveSize, ReadsOnlyWhatTheInputHolds)
{
    const FInterleaveSizeCase& Case = GetParam();
    const FBits Bits(Case.Available, 1);
    EXPECT_EQ(VlInfo::Interleave(Bits, Case.Words, Case.BitsPerWord).size(), Case.ExpectedSize) << Case.Reason;
    EXPECT_EQ(VlInfo::Deinterleave(Bits, Case.Words, Case.BitsPerWord).size(), Case.ExpectedSize) << Case.Reason;
}

// Two rows catch checks made on the product alone. -4 * -7 is 28 and would match the input, so the
// signs need testing too. 70000 * 70000 is 4900000000, which does not fit in 32 bits and has to be
// multiplied in a wider type before the comparison.
INSTANTIATE_TEST_SUITE_P(
    Input, VlInfoInterleaveSize,
    testing::Values(FInterleaveSizeCase{"exact", 28, 4, 7, 28},
                    FInterleaveSizeCase{"extra entries are left unread", 30, 4, 7, 28},
                    FInterleaveSizeCase{"one entry short", 27, 4, 7, 0},
                    FInterleaveSizeCase{"empty input", 0, 4, 7, 0},
                    FInterleaveSizeCase{"no words", 5, 0, 7, 0},
                    FInterleaveSizeCase{"negative word count", 28, -4, -7, 0},
                    FInterleaveSizeCase{"product beyond int32", 28, 70000, 70000, 0}));

// The vote is taken bit by bit, so the result need not equal any input: 1100, 1010 and 0110 each
// have two ones among the top three bits, and together they give 1110.
TEST(VlInfoVoting, MajorityTakesEachBitFromTwoOfThree)
{
    EXPECT_EQ(VlInfo::MajorityVote(11, 11, 2), 11u);
    EXPECT_EQ(VlInfo::MajorityVote(0b1100, 0b1010, 0b0110), 0b1110u);
}

// 610 and 1634 differ by 1024, a single bit, although the values are far apart. Comparing 0 with
// -1 shows that the sign bit is counted like the others.
TEST(VlInfoVoting, HammingDistanceCountsDifferingBits)
{
    EXPECT_EQ(VlInfo::HammingDistance(610, 1634), 1);
    EXPECT_EQ(VlInfo::HammingDistance(0, -1), 32);
}

struct FVoteCase
{
    const char* Reason;
    double A, B, C;
    double ExpectedValue;
    // Index of the sensor left out, 0 to 2, or -1 when none is singled out.
    std::int32_t ExpectedSuspect;
};

void PrintTo(const FVoteCase& Case, std::ostream* Out) { *Out << Case.Reason; }

class VlInfoSensorVote : public testing::TestWithParam<FVoteCase>
{
};

TEST_P(VlInfoSensorVote, OddReadingIsNamedAndLeftOut)
{
    const FVoteCase& Case = GetParam();
    // -2 is neither a sensor index nor the -1 for no suspect, so a call that forgot to set it
    // would fail.
    std::int32_t Suspect = -2;
    EXPECT_DOUBLE_EQ(VlInfo::VoteThreeSensors(Case.A, Case.B, Case.C, 10, Suspect), Case.ExpectedValue)
        << Case.Reason;
    EXPECT_EQ(Suspect, Case.ExpectedSuspect) << Case.Reason;
}

// Two readings within 10 of each other are averaged and the third is named: (612 + 609) / 2 =
// 610.5. When all agree, the three are averaged; when none do, 100 comes back with no suspect. In
// the last row 610 agrees with both 600 and 620, so the order of the pair checks decides, and the
// first pair wins with 605.
INSTANTIATE_TEST_SUITE_P(Readings, VlInfoSensorVote,
                         testing::Values(FVoteCase{"third sensor off", 612, 609, 1634, 610.5, 2},
                                         FVoteCase{"second sensor off", 612, 1634, 609, 610.5, 1},
                                         FVoteCase{"first sensor off", 1634, 612, 609, 610.5, 0},
                                         FVoteCase{"all agree", 600, 606, 603, (600 + 606 + 603) * 0.3333333333333333,
                                                   -1},
                                         FVoteCase{"none agree", 100, 200, 300, 100, -1},
                                         FVoteCase{"difference equal to the tolerance agrees", 600, 610, 620, 605, 2}));

struct FInfoCase
{
    const char* Reason;
    double Actual;
    double Expected;
    double Tolerance;
};

void PrintTo(const FInfoCase& Case, std::ostream* Out) { *Out << Case.Reason; }

class VlInfoFormula : public testing::TestWithParam<FInfoCase>
{
};

// The tolerance comes from the case, since some expected values are exact and others are rounded,
// such as 0.048 for 0.0595 * 0.8 = 0.0476.
TEST_P(VlInfoFormula, MatchesWorkedExample)
{
    const FInfoCase& Case = GetParam();
    EXPECT_NEAR(Case.Actual, Case.Expected, Case.Tolerance) << Case.Reason;
}

// Two flips in a 72-bit word have the chance (72 * 1e-7) squared / 2 = 2.592e-11 per day, times
// 1e8 words 0.002592. Scrubbing hourly divides the daily figure by 24 and not by 576, because
// there are 24 intervals a day. The reactor period is (0.0065 - 0.001) / (0.001 * 0.08) = 68.75.
// Two of three units fail with 3 * 0.0004 * 0.98 + 0.000008 = 0.001184.
INSTANTIATE_TEST_SUITE_P(
    Reliability, VlInfoFormula,
    testing::Values(
        FInfoCase{"memory scrubbed daily", VlInfo::UncorrectableErrorsPerDay(100000000, 72, 1e-7, 1), 0.002592, 1e-12},
        FInfoCase{"memory scrubbed hourly", VlInfo::UncorrectableErrorsPerDay(100000000, 72, 1e-7, 1.0 / 24), 0.000108,
                  1e-12},
        FInfoCase{"two flips in one word in a day", VlInfo::DoubleUpsetProbability(72, 1e-7, 1), 2.592e-11, 1e-20},
        FInfoCase{"reactor period", VlInfo::ReactorPeriodS(0.0065, 0.001, 0.08), 68.75, 1e-9},
        FInfoCase{"either fault stops the engine", VlInfo::ProbabilityEither(0.05, 0.01), 0.0595, 1e-15},
        FInfoCase{"engine risk", VlInfo::ProbabilityBoth(VlInfo::ProbabilityEither(0.05, 0.01), 0.8), 0.048, 0.001},
        FInfoCase{"engine risk with reduced causes",
                  VlInfo::ProbabilityBoth(VlInfo::ProbabilityEither(0.001, 0.01), 0.8), 0.0088, 1e-4},
        // The valve test replaces the 0.8 chance that a fault reaches the engine with 0.05.
        FInfoCase{"valve test lets 5 % through",
                  VlInfo::ProbabilityBoth(VlInfo::ProbabilityEither(0.05, 0.01), 0.05), 0.003, 1e-4},
        FInfoCase{"both improvements", VlInfo::ProbabilityBoth(VlInfo::ProbabilityEither(0.001, 0.01), 0.05), 5.5e-4,
                  1e-5},
        FInfoCase{"two of three units fail", VlInfo::TwoOfThreeFailure(0.02), 0.001184, 1e-15},
        FInfoCase{"risk per point, first measure", VlInfo::RiskPerPoint(4, 5, 30), 0.67, 0.005},
        FInfoCase{"risk per point, second measure", VlInfo::RiskPerPoint(2, 4, 20), 0.4, 1e-15},
        FInfoCase{"risk score", VlInfo::RiskScore(4, 5), 20, 0.0}));

struct FEntropyCase
{
    const char* Reason;
    const char* Text;
    double ExpectedBits;
};

void PrintTo(const FEntropyCase& Case, std::ostream* Out) { *Out << Case.Reason; }

class VlInfoTextEntropy : public testing::TestWithParam<FEntropyCase>
{
};

// Entropy is taken over characters, so UTF-8 sequences have to be joined before counting. By
// bytes, four times the same two-byte letter would look like two symbols in equal number and give
// 1 bit instead of 0.
TEST_P(VlInfoTextEntropy, CountsCharactersNotBytes)
{
    const FEntropyCase& Case = GetParam();
    EXPECT_NEAR(VlInfo::TextEntropyBits(Case.Text), Case.ExpectedBits, 1e-12) << Case.Reason;
}

// In the last row each byte announces a second one that does not follow. Both count as the same
// single symbol, so the entropy is 0 and malformed text still gets an answer.
INSTANTIATE_TEST_SUITE_P(Texts, VlInfoTextEntropy,
                         testing::Values(FEntropyCase{"empty text", "", 0.0},
                                         FEntropyCase{"one repeated letter", "aaaaaaaa", 0.0},
                                         FEntropyCase{"two letters, equal counts", "aaaabbbb", 1.0},
                                         FEntropyCase{"four letters, equal counts", "abcdabcd", 2.0},
                                         FEntropyCase{"case matters", "aA", 1.0},
                                         FEntropyCase{"a two-byte letter is one symbol", "ññññ", 0.0},
                                         FEntropyCase{"accented and plain letters differ", "áa", 1.0},
                                         FEntropyCase{"four multi-byte symbols", "ñá€😀", 2.0},
                                         FEntropyCase{"stray bytes are one symbol each", "\xC3\xC3", 0.0}));

TEST(VlInfoEntropy, UniformDistributionOfFourGivesTwoBits)
{
    EXPECT_NEAR(VlInfo::EntropyBits({0.25, 0.25, 0.25, 0.25}), 2.0, 1e-12);
    // A probability of 0 must add nothing. Computed directly, 0 times the logarithm of 0 would be
    // NaN and spoil the whole sum.
    EXPECT_DOUBLE_EQ(VlInfo::EntropyBits({0.5, 0.0, 0.5}), 1.0);
    EXPECT_GT(VlInfo::TextEntropyBits("abcdabcd"), VlInfo::TextEntropyBits("aaaabbbb"));
}

namespace
{
// Each task has a name, its hours and the indexes of the tasks it waits for. A then B takes 3
// hours and C then D takes 4; E waits for both chains.
std::vector<FVlTask> SamplePlan()
{
    return {{"A", 2.0, {}}, {"B", 1.0, {0}}, {"C", 3.0, {}}, {"D", 1.0, {2}}, {"E", 0.5, {1, 3}}};
}
} // namespace

// E can start only when the slower chain is done, so the total is 3 + 1 + 0.5 = 4.5 hours. The
// path lists indexes from first to last: C, D, E.
TEST(VlInfoCriticalPath, LongestChainRunsFromFirstTaskToLast)
{
    const FVlCriticalPath Path = VlInfo::CriticalPath(SamplePlan());
    EXPECT_DOUBLE_EQ(Path.Hours, 4.5);
    EXPECT_EQ(Path.Path, (std::vector<std::int32_t>{2, 3, 4}));
}

// A and B both end at 2, and C lists B first, so B is taken although A has the lower index. C and
// D then both end at 3, and the path ends at C, the earlier of the two in the plan.
TEST(VlInfoCriticalPath, TiesGoToTheFirstListedPredecessorAndTheEarlierEnd)
{
    const FVlCriticalPath Path = VlInfo::CriticalPath({{"A", 2.0, {}}, {"B", 2.0, {}}, {"C", 1.0, {1, 0}}, {"D", 3.0, {}}});
    EXPECT_DOUBLE_EQ(Path.Hours, 3.0);
    EXPECT_EQ(Path.Path, (std::vector<std::int32_t>{1, 2}));
}

TEST(VlInfoCriticalPath, NoTasksGiveAnEmptyPath)
{
    const FVlCriticalPath Path = VlInfo::CriticalPath({});
    EXPECT_DOUBLE_EQ(Path.Hours, 0.0);
    EXPECT_TRUE(Path.Path.empty());
}

TEST(VlInfoCriticalPath, PredecessorsOutsideThePlanAreIgnored)
{
    std::vector<FVlTask> Plan = SamplePlan();
    // -1, 99 and 5 are not indexes of this plan of five tasks; 5 is the first one past its end.
    // The valid 1 and 3 are those E already had, so the result must not change.
    Plan[4].Predecessors = {-1, 1, 99, 3, 5};
    const FVlCriticalPath Path = VlInfo::CriticalPath(Plan);
    EXPECT_DOUBLE_EQ(Path.Hours, 4.5);
    EXPECT_EQ(Path.Path, (std::vector<std::int32_t>{2, 3, 4}));
}

// A cycle has no true longest path, so the hours are not checked. What must hold is that the call
// returns, that the indexes are valid and not repeated, and that the path ends at C.
TEST(VlInfoCriticalPath, CycleEndsWithAPathOfDistinctTasks)
{
    // A and B wait for each other; C depends on the loop.
    const std::vector<FVlTask> Plan = {{"A", 1.0, {1}}, {"B", 1.0, {0}}, {"C", 1.0, {1}}};
    const FVlCriticalPath Path = VlInfo::CriticalPath(Plan);
    ASSERT_FALSE(Path.Path.empty());
    EXPECT_LE(Path.Path.size(), Plan.size());
    std::vector<bool> bSeen(Plan.size(), false);
    for (const std::int32_t Task : Path.Path)
    {
        // These two stop the test before the index is used on bSeen, where a wrong value would
        // read outside the vector.
        ASSERT_GE(Task, 0);
        ASSERT_LT(Task, 3);
        EXPECT_FALSE(bSeen[Task]) << "task " << Task << " repeated";
        bSeen[Task] = true;
    }
    EXPECT_EQ(Path.Path.back(), 2);
}

// The shortest possible cycle: following the predecessor link from task 0 leads back to task 0, so
// the walk has to stop after listing it once.
TEST(VlInfoCriticalPath, TaskThatWaitsForItselfEnds)
{
    const FVlCriticalPath Path = VlInfo::CriticalPath({{"A", 2.0, {0}}});
    EXPECT_EQ(Path.Path, (std::vector<std::int32_t>{0}));
}
