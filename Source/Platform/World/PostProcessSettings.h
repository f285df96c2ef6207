#pragma once

// FPostProcessSettings: the values of the picture's last passes (exposure, bloom, lens effects,
// colour grading, depth of field) and the post-process materials to blend in. Each setting has an
// override switch, bOverride_<name>: a camera or a volume changes only the settings it switched
// on; the rest keep the values underneath (the engine defaults below, for a camera alone).
//
// Units: exposure in EV100 (bias in EV); depth-of-field focal distance in cm, sensor width in mm;
// intensities are factors (0 off).

#include "Platform/Core/Object.h"
#include "Platform/Core/Vector4.h"
#include "Platform/Render/LinearColor.h"
#include "Platform/World/PropertyTable.h"

#include <cstdint>
#include <vector>

enum EAutoExposureMethod : uint8_t
{
    AEM_Histogram,
    AEM_Basic,
    AEM_Manual,
};

// One post-process material (or other blendable object) with its weight 0..1.
struct FWeightedBlendable
{
    float Weight = 1.0f;
    TWeakObjectPtr<UObject> Object;
};

struct FWeightedBlendables
{
    std::vector<FWeightedBlendable> Array;

    // Sets the weight of Object, adding it when it is not there yet (null objects are refused).
    void AddOrUpdate(UObject* Object, float Weight);
    void Remove(const UObject* Object);
};

struct FPostProcessSettings
{
    bool bOverride_AutoExposureMethod = false;
    EAutoExposureMethod AutoExposureMethod = AEM_Histogram;
    bool bOverride_AutoExposureBias = false;
    float AutoExposureBias = 1.0f;
    bool bOverride_AutoExposureMinBrightness = false;
    float AutoExposureMinBrightness = -10.0f;
    bool bOverride_AutoExposureMaxBrightness = false;
    float AutoExposureMaxBrightness = 20.0f;
    bool bOverride_AutoExposureSpeedUp = false;
    float AutoExposureSpeedUp = 3.0f;
    bool bOverride_AutoExposureSpeedDown = false;
    float AutoExposureSpeedDown = 1.0f;

    bool bOverride_BloomIntensity = false;
    float BloomIntensity = 0.675f;
    bool bOverride_BloomThreshold = false;
    float BloomThreshold = -1.0f;
    bool bOverride_LensFlareIntensity = false;
    float LensFlareIntensity = 1.0f;
    bool bOverride_VignetteIntensity = false;
    float VignetteIntensity = 0.4f;
    bool bOverride_FilmGrainIntensity = false;
    float FilmGrainIntensity = 0.0f;
    // Chromatic aberration.
    bool bOverride_SceneFringeIntensity = false;
    float SceneFringeIntensity = 0.0f;
    bool bOverride_MotionBlurAmount = false;
    float MotionBlurAmount = 0.5f;
    bool bOverride_AmbientOcclusionIntensity = false;
    float AmbientOcclusionIntensity = 0.5f;

    bool bOverride_WhiteTemp = false;
    float WhiteTemp = 6500.0f;
    bool bOverride_WhiteTint = false;
    float WhiteTint = 0.0f;
    bool bOverride_ColorSaturation = false;
    FVector4 ColorSaturation{1.0, 1.0, 1.0, 1.0};
    bool bOverride_ColorContrast = false;
    FVector4 ColorContrast{1.0, 1.0, 1.0, 1.0};
    bool bOverride_ColorGamma = false;
    FVector4 ColorGamma{1.0, 1.0, 1.0, 1.0};
    bool bOverride_ColorGain = false;
    FVector4 ColorGain{1.0, 1.0, 1.0, 1.0};
    bool bOverride_ColorOffset = false;
    FVector4 ColorOffset{0.0, 0.0, 0.0, 0.0};
    bool bOverride_SceneColorTint = false;
    FLinearColor SceneColorTint = FLinearColor::White;

    bool bOverride_DepthOfFieldFstop = false;
    float DepthOfFieldFstop = 4.0f;
    bool bOverride_DepthOfFieldMinFstop = false;
    float DepthOfFieldMinFstop = 1.2f;
    // 0 focuses at the renderer's choice (no depth of field).
    bool bOverride_DepthOfFieldFocalDistance = false;
    float DepthOfFieldFocalDistance = 0.0f;
    bool bOverride_DepthOfFieldSensorWidth = false;
    float DepthOfFieldSensorWidth = 24.576f;

    FWeightedBlendables WeightedBlendables;

    VL_STRUCT_PROPERTIES(FPostProcessSettings, bOverride_AutoExposureMethod, AutoExposureMethod,
                         bOverride_AutoExposureBias, AutoExposureBias, bOverride_AutoExposureMinBrightness,
                         AutoExposureMinBrightness, bOverride_AutoExposureMaxBrightness, AutoExposureMaxBrightness,
                         bOverride_AutoExposureSpeedUp, AutoExposureSpeedUp, bOverride_AutoExposureSpeedDown,
                         AutoExposureSpeedDown, bOverride_BloomIntensity, BloomIntensity, bOverride_BloomThreshold,
                         BloomThreshold, bOverride_LensFlareIntensity, LensFlareIntensity, bOverride_VignetteIntensity,
                         VignetteIntensity, bOverride_FilmGrainIntensity, FilmGrainIntensity,
                         bOverride_SceneFringeIntensity, SceneFringeIntensity, bOverride_MotionBlurAmount,
                         MotionBlurAmount, bOverride_AmbientOcclusionIntensity, AmbientOcclusionIntensity,
                         bOverride_WhiteTemp, WhiteTemp, bOverride_WhiteTint, WhiteTint, bOverride_ColorSaturation,
                         ColorSaturation, bOverride_ColorContrast, ColorContrast, bOverride_ColorGamma, ColorGamma,
                         bOverride_ColorGain, ColorGain, bOverride_ColorOffset, ColorOffset, bOverride_SceneColorTint,
                         SceneColorTint, bOverride_DepthOfFieldFstop, DepthOfFieldFstop,
                         bOverride_DepthOfFieldMinFstop, DepthOfFieldMinFstop, bOverride_DepthOfFieldFocalDistance,
                         DepthOfFieldFocalDistance, bOverride_DepthOfFieldSensorWidth, DepthOfFieldSensorWidth)
};
