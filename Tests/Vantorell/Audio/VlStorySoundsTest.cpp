/*
 * Checks the sounds tied to the story: the cues of story flags, the loop of a beat, the aiming
 * tone and the dulling of sound by distance. The functions are called directly with names and
 * numbers.
 */
#include "Vantorell/Audio/VlStorySounds.h"

#include "Vantorell/Audio/VlAudioCatalog.h"

#include <gtest/gtest.h>

TEST(VlStorySounds, EveryFlagCueResolvesToARow)
{
    const std::vector<FName> Flags = VlStorySounds::GetFlagCueNames();
    // Pins the count, since an empty list would pass the loop below without checking anything.
    ASSERT_EQ(Flags.size(), 10u);
    for (const FName Flag : Flags)
    {
        EXPECT_FALSE(VlAudioCatalog::ResolveCueVariants(VlStorySounds::GetFlagCue(Flag)).empty()) << Flag.ToString();
    }
    EXPECT_EQ(VlStorySounds::GetFlagCue("C24_LAVADOS_ELEGIDOS"), FName("SFX_Agua_Gota"));
    EXPECT_TRUE(VlStorySounds::GetFlagCue("c12_kit_entregado").IsNone());
}

TEST(VlStorySounds, OnlyTheWashingBeatHasALoop)
{
    EXPECT_EQ(VlStorySounds::GetBeatLoop("c24_07_lavar"), FName("SFX_Agua_Lavado_Loop"));
    EXPECT_TRUE(VlStorySounds::GetBeatLoop("c24_08_siembra").IsNone());
}

TEST(VlStorySounds, SignalToneQuickensAndRisesAsTheAimCloses)
{
    const VlStorySounds::FSignalToneParams Far = VlStorySounds::GetSignalToneParams(10.0);
    EXPECT_FLOAT_EQ(Far.BeepsPerSecond, 2.0f);
    EXPECT_FLOAT_EQ(Far.Semitones, -5.0f);
    const VlStorySounds::FSignalToneParams Near = VlStorySounds::GetSignalToneParams(1.0);
    EXPECT_FLOAT_EQ(Near.BeepsPerSecond, 12.0f);
    EXPECT_FLOAT_EQ(Near.Semitones, 0.0f);
    // Beyond 10 degrees the tone stays at its slowest, so 40 gives the same 2 beeps as 10.
    EXPECT_FLOAT_EQ(VlStorySounds::GetSignalToneParams(40.0).BeepsPerSecond, 2.0f);
}

TEST(VlStorySounds, MartianAirDullsDistantSounds)
{
    const std::pair<double, double> Cases[] = {{1.0, 4300.0}, {4.0, 1900.0}, {8.0, 1250.0}, {20.0, 700.0}, {50.0, 390.0}};
    for (const auto& [Meters, Hz] : Cases)
    {
        // The tolerance is a share of the expected value: 129 Hz at 1 m, but under 12 Hz at 50 m.
        EXPECT_NEAR(VlStorySounds::MarsAirCutoffHz(Meters), Hz, Hz * 0.03) << Meters;
    }
    EXPECT_FLOAT_EQ(VlStorySounds::MarsAirCutoffHz(1000.0), 20.0f) << "beyond 300 m nothing is left";
    EXPECT_FLOAT_EQ(VlStorySounds::MarsAirCutoffHz(0.0), 20000.0f);
}
