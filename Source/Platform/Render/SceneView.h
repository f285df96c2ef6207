#pragma once

// One view of the world: where the eye is, its lens, whose eyes they are (for the owner rules),
// and the post-process settings that apply, already blended (scene volumes, then the camera's own
// overrides). The world's render feed makes it from the view target's camera each frame.

#include "Platform/Core/Vector.h"
#include "Platform/Render/LinearColor.h"
#include "Platform/World/Rotator.h"

#include <cstdint>
#include <string>
#include <vector>

// A post-process material blended into the view with a weight in 0..1.
struct FVlPostProcessBlendable
{
    enum class EKind : uint8_t
    {
        // Outlines round the visible silhouette of custom-depth items, one colour per stencil value.
        Outline,
        // Multiplies the picture by Color.
        Tint,
    };
    EKind Kind = EKind::Outline;
    float Weight = 1.0f;
    // Outline: stencil 1's and stencil 2's colours (other values use the first). Tint: Color.
    FLinearColor Color{1.0f, 0.78f, 0.15f, 1.0f};
    FLinearColor SecondColor{0.15f, 0.85f, 1.0f, 1.0f};
    // Outline thickness in pixels of a 720-line picture (scaled with the height).
    float WidthPx = 2.0f;
};

struct FVlPostProcessValues
{
    // Exposure in EV100 stops: auto-exposure measures the frame and adapts within [Min, Max].
    bool bAutoExposure = true;
    float ExposureBias = 0.0f;
    float ExposureMinEV = 3.0f;
    float ExposureMaxEV = 15.0f;
    // Stops per second towards a brighter and towards a darker measured frame.
    float ExposureSpeedUp = 2.0f;
    float ExposureSpeedDown = 1.0f;
    float BloomIntensity = 0.45f;
    float VignetteIntensity = 0.0f;
    float FilmGrainIntensity = 0.0f;
    // Chromatic aberration (scene fringe).
    float SceneFringeIntensity = 0.0f;
    // Depth of field: off unless both are given (f-stop below 32, focus nearer than 5 km).
    float DepthOfFieldFstop = 32.0f;
    float DepthOfFieldFocalDistanceCm = 0.0f;
    float DepthOfFieldSensorWidthMm = 36.0f;
    std::vector<FVlPostProcessBlendable> Blendables;
};

struct FVlSceneView
{
    FVector Location;
    FRotator Rotation;
    // Horizontal field of view.
    float FieldOfViewDeg = 90.0f;
    // 0 takes the target's aspect (the aspect is not constrained).
    float AspectRatio = 0.0f;
    float NearClipCm = 10.0f;
    // The actor whose eyes these are (0 when none), for owner-no-see and only-owner-see.
    uint64_t ViewOwnerId = 0;
    FVlPostProcessValues PostProcess;
};
