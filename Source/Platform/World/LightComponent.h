#pragma once

// Lights: scene components whose values the renderer reads afresh every frame (no change calls).
// A light shines along its forward axis (directional and spot lights) or all around (point).
//
// ULightComponent: intensity (lux for a directional light; candelas by default for point and spot
// lights, see IntensityUnits), colour, shadows. ULocalLightComponent adds the reach of point and
// spot lights.

#include "Platform/Render/LinearColor.h"
#include "Platform/World/SceneComponent.h"

VL_ENUM(ELightUnits, Unitless, Candelas, Lumens);

class ULightComponent : public USceneComponent
{
    VL_OBJECT_BODY(ULightComponent, USceneComponent)
public:
    ULightComponent() = default;

    float Intensity = 10.0f;
    FColor LightColor{255, 255, 255, 255};
    bool bAffectsWorld = true;
    bool CastShadows = true;
    bool bUseTemperature = false;
    // Kelvin; used when bUseTemperature.
    float Temperature = 6500.0f;
    float IndirectLightingIntensity = 1.0f;
    float VolumetricScatteringIntensity = 1.0f;

    void SetIntensity(float NewIntensity) { Intensity = NewIntensity; }
    // Stored as 8-bit sRGB, as the light colour is chosen (bSRGB false takes the channels as they are).
    void SetLightColor(const FLinearColor& NewLightColor, bool bSRGB = true);
    FLinearColor GetLightColor() const;
    void SetCastShadows(bool bNewValue) { CastShadows = bNewValue; }
    void SetUseTemperature(bool bNewValue) { bUseTemperature = bNewValue; }
    void SetTemperature(float NewTemperature) { Temperature = NewTemperature; }
    void SetAffectsWorld(bool bNewValue) { bAffectsWorld = bNewValue; }
    void SetVolumetricScatteringIntensity(float NewIntensity) { VolumetricScatteringIntensity = NewIntensity; }
    // The direction the light travels (its forward axis).
    FVector GetDirection() const { return GetForwardVector(); }

    VL_PROPERTIES(ULightComponent, Intensity, LightColor, bAffectsWorld, CastShadows, bUseTemperature, Temperature,
                  IndirectLightingIntensity, VolumetricScatteringIntensity)
};

class ULocalLightComponent : public ULightComponent
{
    VL_OBJECT_BODY(ULocalLightComponent, ULightComponent)
public:
    ULocalLightComponent() { Intensity = 8.0f; }

    // Beyond this distance in cm the light adds nothing.
    float AttenuationRadius = 1000.0f;
    ELightUnits IntensityUnits = ELightUnits::Candelas;

    void SetAttenuationRadius(float NewRadius) { AttenuationRadius = NewRadius; }
    void SetIntensityUnits(ELightUnits NewUnits) { IntensityUnits = NewUnits; }

    VL_PROPERTIES(ULocalLightComponent, AttenuationRadius, IntensityUnits)
};
