/*
 * Runs a mood state by hand, with no world or pawn, and checks which mood it shows and how far its
 * blend has come. The tests that hold a state change it through Start, PlayAcknowledge,
 * NoteBlocked or NoteCharge and let time run through Step, mostly by way of Pass. The small rig
 * goes in with those calls and supplies the offsets that the blended pose is read from. The last
 * test needs no state and checks only which expression name belongs to a mood.
 */
#include "Vantorell/Characters/VlRevuMoodState.h"

#include <gtest/gtest.h>

namespace
{
FVlRig MoodRig()
{
    FVlRig Rig;
    // Indexing alone creates the entry, so this mood exists in the rig but moves no part.
    Rig.Expressions[FName("atento")];
    Rig.Expressions[FName("negativo")].Parts[FName("Cabeza")] = FVector(0, 10, 0);
    Rig.Expressions[FName("afirmativo")].Parts[FName("Mastil")] = FVector(0, 0, -4);
    return Rig;
}

void Pass(FVlRevuMoodState& State, float Seconds, const FVlRig& Rig)
{
    // The small margin keeps rounding in the float sum from adding a step: 1.0 s gives 20 steps,
    // not 21. Seconds should be a multiple of 0.05, or the time that passes is rounded up to the
    // next step.
    for (float Elapsed = 0.0f; Elapsed < Seconds - 1e-4f; Elapsed += 0.05f)
    {
        State.Step(0.05f, Rig);
    }
}
} // namespace

TEST(VlRevuMoodState, AcknowledgementReturnsToTheMoodItInterrupted)
{
    const FVlRig Rig = MoodRig();
    const struct
    {
        EVlRevuMood Before;
        EVlRevuMood After;
        const char* Why;
    } Cases[] = {
        {EVlRevuMood::Negativo, EVlRevuMood::Negativo, "back to the mood it interrupted"},
        {EVlRevuMood::Afirmativo, EVlRevuMood::Atento, "an affirmative mood returns to Atento"},
        {EVlRevuMood::Triste, EVlRevuMood::Triste, "any other mood returns to itself"},
    };
    for (const auto& Case : Cases)
    {
        FVlRevuMoodState State;
        State.Start(Case.Before, Rig);
        Pass(State, 1.0f, Rig);
        State.PlayAcknowledge(Rig);
        EXPECT_EQ(State.Mood, EVlRevuMood::Afirmativo) << Case.Why;
        // An acknowledgement must still run at 2.15 s and be over at 2.25 s, which brackets its
        // length without resting on the exact step.
        Pass(State, 2.15f, Rig);
        EXPECT_TRUE(State.IsAcknowledging()) << Case.Why;
        Pass(State, 0.1f, Rig);
        EXPECT_FALSE(State.IsAcknowledging()) << Case.Why;
        EXPECT_EQ(State.Mood, Case.After) << Case.Why;
    }
}

TEST(VlRevuMoodState, RepeatedAcknowledgementRestartsTheTimerAndKeepsTheReturn)
{
    const FVlRig Rig = MoodRig();
    FVlRevuMoodState State;
    State.Start(EVlRevuMood::Negativo, Rig);
    State.PlayAcknowledge(Rig);
    Pass(State, 2.0f, Rig);
    State.PlayAcknowledge(Rig);
    // Four seconds have passed since the first call, so without a restarted timer the
    // acknowledgement would be over here.
    Pass(State, 2.0f, Rig);
    EXPECT_TRUE(State.IsAcknowledging());
    Pass(State, 0.5f, Rig);
    EXPECT_EQ(State.Mood, EVlRevuMood::Negativo);
}

TEST(VlRevuMoodState, NewMoodBlendsFromWhatTheOldOneHadReached)
{
    const FVlRig Rig = MoodRig();
    FVlRevuMoodState State;
    State.Start(EVlRevuMood::Negativo, Rig);
    // 0.225 s brings the blend to one half, so the head's offset of 10 has reached 5. That is the
    // value the next Start must keep in PreviousPose.
    State.Step(0.225f, Rig);
    EXPECT_NEAR(State.MoodBlend, 0.5f, 1e-6f);
    State.Start(EVlRevuMood::Curioso, Rig);
    EXPECT_EQ(State.MoodBlend, 0.0f);
    EXPECT_EQ(State.MoodAgeSeconds, 0.0f);
    ASSERT_EQ(State.PreviousPose.count(FName("Cabeza")), 1u);
    EXPECT_NEAR(State.PreviousPose.at(FName("Cabeza")).Y, 5.0, 1e-5);

    Pass(State, 0.5f, Rig);
    EXPECT_EQ(State.MoodBlend, 1.0f);
    const float Age = State.MoodAgeSeconds;
    State.Start(EVlRevuMood::Curioso, Rig);
    EXPECT_EQ(State.MoodAgeSeconds, Age) << "a settled mood is not restarted";
}

TEST(VlRevuMoodState, BlockedAndLowChargeMoods)
{
    const FVlRig Rig = MoodRig();
    FVlRevuMoodState State;
    State.NoteBlocked(true, false, Rig);
    EXPECT_EQ(State.Mood, EVlRevuMood::Negativo);
    // Gives the mood an age above zero, so that a restart by the next call would show as zero.
    State.Step(0.1f, Rig);
    State.NoteBlocked(true, true, Rig);
    EXPECT_GT(State.MoodAgeSeconds, 0.0f) << "still blocked starts nothing new";
    State.NoteBlocked(false, true, Rig);
    EXPECT_EQ(State.Mood, EVlRevuMood::Atento);

    State.PlayAcknowledge(Rig);
    State.NoteBlocked(true, false, Rig);
    State.NoteCharge(true, Rig);
    EXPECT_EQ(State.Mood, EVlRevuMood::Afirmativo) << "an acknowledgement is not interrupted";
    // 2.3 s outlasts the acknowledgement; the same low-charge call that was ignored above now
    // takes effect.
    Pass(State, 2.3f, Rig);
    State.NoteCharge(true, Rig);
    EXPECT_EQ(State.Mood, EVlRevuMood::Alerta);
    State.NoteCharge(false, Rig);
    EXPECT_EQ(State.Mood, EVlRevuMood::Alerta) << "recovering starts nothing";
}

TEST(VlRevuMoodState, EachMoodHasItsExpressionKey)
{
    EXPECT_EQ(VlRevuMoods::ExpressionKey(EVlRevuMood::Atento), FName("atento"));
    EXPECT_EQ(VlRevuMoods::ExpressionKey(EVlRevuMood::Curioso), FName("curioso"));
    EXPECT_EQ(VlRevuMoods::ExpressionKey(EVlRevuMood::Afirmativo), FName("afirmativo"));
    EXPECT_EQ(VlRevuMoods::ExpressionKey(EVlRevuMood::Negativo), FName("negativo"));
    EXPECT_EQ(VlRevuMoods::ExpressionKey(EVlRevuMood::Alerta), FName("alerta"));
    EXPECT_EQ(VlRevuMoods::ExpressionKey(EVlRevuMood::Triste), FName("triste"));
    // A value outside the enum falls back to the neutral key.
    EXPECT_EQ(VlRevuMoods::ExpressionKey(static_cast<EVlRevuMood>(200)), FName("atento"));
}
