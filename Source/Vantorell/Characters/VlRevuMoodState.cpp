/*
 * Switches the rover's mood and times the blend into its expression. Start makes the change for
 * the other methods: it stores the pose being left in PreviousPose and sets the blend back to
 * zero, and Step then carries the blend forward.
 */
#include "Vantorell/Characters/VlRevuMoodState.h"

#include <algorithm>

namespace VlRevuMoods
{
FName ExpressionKey(EVlRevuMood Mood)
{
    switch (Mood)
    {
    case EVlRevuMood::Curioso:
        return "curioso";
    case EVlRevuMood::Afirmativo:
        return "afirmativo";
    case EVlRevuMood::Negativo:
        return "negativo";
    case EVlRevuMood::Alerta:
        return "alerta";
    case EVlRevuMood::Triste:
        return "triste";
    // Atento itself lands here, along with a value outside the cases above.
    default:
        return "atento";
    }
}

const FVlRigExpression* FindExpression(const FVlRig& Rig, EVlRevuMood Mood)
{
    const auto Found = Rig.Expressions.find(ExpressionKey(Mood));
    return Found == Rig.Expressions.end() ? nullptr : &Found->second;
}
} // namespace VlRevuMoods

void FVlRevuMoodState::Start(EVlRevuMood NewMood, const FVlRig& Rig)
{
    if (NewMood == Mood && MoodBlend >= 1.0f)
    {
        return;
    }
    PreviousPose.clear();
    if (const FVlRigExpression* Current = VlRevuMoods::FindExpression(Rig, Mood))
    {
        for (const auto& [Part, Angles] : Current->Parts)
        {
            // Left at a MoodBlend of 0.4, a part angle of 10 is recorded as 4.
            PreviousPose[Part] = Angles * MoodBlend;
        }
    }
    Mood = NewMood;
    MoodBlend = 0.0f;
    MoodAgeSeconds = 0.0f;
}

void FVlRevuMoodState::PlayAcknowledge(const FVlRig& Rig)
{
    if (!IsAcknowledging())
    {
        // A restart keeps the first RevertMood, because Mood is already Afirmativo by then.
        RevertMood = Mood == EVlRevuMood::Afirmativo ? EVlRevuMood::Atento : Mood;
    }
    AcknowledgeSeconds = 0.0f;
    Start(EVlRevuMood::Afirmativo, Rig);
}

void FVlRevuMoodState::Step(float DeltaSeconds, const FVlRig& Rig)
{
    if (IsAcknowledging())
    {
        AcknowledgeSeconds += DeltaSeconds;
        if (AcknowledgeSeconds > AcknowledgeSeconds_Total)
        {
            AcknowledgeSeconds = -1.0f;
            // Start zeroes the age and the blend, and the lines below then credit this same step
            // to the new mood.
            Start(RevertMood, Rig);
        }
    }
    MoodAgeSeconds += DeltaSeconds;
    MoodBlend = std::min(1.0f, MoodBlend + DeltaSeconds * BlendPerSecond);
}

void FVlRevuMoodState::NoteBlocked(bool bBlocked, bool bWasBlocked, const FVlRig& Rig)
{
    if (bBlocked)
    {
        if (!bWasBlocked && !IsAcknowledging())
        {
            Start(EVlRevuMood::Negativo, Rig);
        }
    }
    else if (bWasBlocked && Mood == EVlRevuMood::Negativo)
    {
        Start(EVlRevuMood::Atento, Rig);
    }
}

void FVlRevuMoodState::NoteCharge(bool bLowCharge, const FVlRig& Rig)
{
    // The pawn asks again each frame, so the check for Alerta keeps the blend from starting over.
    if (bLowCharge && Mood != EVlRevuMood::Alerta && !IsAcknowledging())
    {
        Start(EVlRevuMood::Alerta, Rig);
    }
}
