#pragma once

// FMinimalViewInfo: one view of the world as a camera gives it: where the eye is, where it looks,
// its lens and its post-process settings. The camera manager blends views; the renderer draws one.
//
// For the renderer: each frame, after the world has ticked, the player's view is
// APlayerController::PlayerCameraManager->GetCameraCacheView() (the view target's CalcCamera, blended
// during a view-target transition). Location in cm, Rotation in degrees (looking along its X).

#include "Platform/World/PostProcessSettings.h"
#include "Platform/World/Rotator.h"

struct FMinimalViewInfo
{
    FVector Location = FVector::ZeroVector;
    FRotator Rotation = FRotator::ZeroRotator;
    // Horizontal field of view in degrees.
    float FOV = 90.0f;
    // Width over height; only used when bConstrainAspectRatio (bars fill the rest).
    float AspectRatio = 1.7777778f;
    bool bConstrainAspectRatio = false;
    // 0..1: how much of PostProcessSettings' switched-on values apply.
    float PostProcessBlendWeight = 1.0f;
    FPostProcessSettings PostProcessSettings;

    // Moves this view OtherWeight (0..1) of the way towards Other: location, field of view and
    // post-process weight in a straight line, angles the short way round; the aspect and the
    // post-process settings, which do not mix, switch to Other's at the halfway point.
    void BlendViewInfo(const FMinimalViewInfo& Other, float OtherWeight);
};
