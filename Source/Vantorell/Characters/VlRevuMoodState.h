#pragma once

// The rover's mood as it plays out: the current mood settling into its expression over 0.45 s, the
// expression being left (to blend from), and the acknowledgement, a 2.2 s excursion to Afirmativo
// that returns to the mood it interrupted. Being blocked starts Negativo and a low charge Alerta,
// except during an acknowledgement.

#include "Vantorell/Audio/VlRevuMood.h"
#include "Vantorell/Characters/VlRig.h"

namespace VlRevuMoods
{
// The key of a mood's expression in the rover's part description ("atento", "curioso", ...).
FName ExpressionKey(EVlRevuMood Mood);
// The rig's expression for a mood, or null.
const FVlRigExpression* FindExpression(const FVlRig& Rig, EVlRevuMood Mood);
} // namespace VlRevuMoods

struct FVlRevuMoodState
{
    static constexpr float AcknowledgeSeconds_Total = 2.2f;
    // 1 / 0.45 s: a new expression takes 0.45 s to settle.
    static constexpr float BlendPerSecond = 2.2222223f;

    EVlRevuMood Mood = EVlRevuMood::Atento;
    EVlRevuMood RevertMood = EVlRevuMood::Atento;
    float MoodAgeSeconds = 0.0f;
    // 0 .. 1 progress into the current mood's expression.
    float MoodBlend = 1.0f;
    // Age of the running acknowledgement; -1 when none runs.
    float AcknowledgeSeconds = -1.0f;
    // The expression being left, as far as it had settled.
    FVlRigPose PreviousPose;

    bool IsAcknowledging() const { return AcknowledgeSeconds >= 0.0f; }

    // Starts a mood; nothing when it is the current one and fully settled.
    void Start(EVlRevuMood NewMood, const FVlRig& Rig);
    // Starts (or restarts) the acknowledgement; it returns to the interrupted mood, or to Atento when
    // that was Afirmativo.
    void PlayAcknowledge(const FVlRig& Rig);
    // The acknowledgement timer, then the blend.
    void Step(float DeltaSeconds, const FVlRig& Rig);

    // A drive step was blocked (bBlocked) after bWasBlocked: Negativo on the first blocked step,
    // back to Atento from Negativo when the way is clear.
    void NoteBlocked(bool bBlocked, bool bWasBlocked, const FVlRig& Rig);
    // Alerta while the charge is low; recovering starts nothing.
    void NoteCharge(bool bLowCharge, const FVlRig& Rig);
};
