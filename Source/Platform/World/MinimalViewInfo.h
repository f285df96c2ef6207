#pragma once

// FMinimalViewInfo: one view of the world as a camera gives it: where the eye is, where it looks,
// its lens and its post-process settings. The camera manager blends views; the renderer draws one.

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
};
