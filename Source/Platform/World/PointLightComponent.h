#pragma once

// UPointLightComponent: light from a point (a lamp, a beacon), all around, out to
// AttenuationRadius.

#include "Platform/World/LightComponent.h"

class UPointLightComponent : public ULocalLightComponent
{
    VL_OBJECT_BODY(UPointLightComponent, ULocalLightComponent)
public:
    UPointLightComponent() = default;

    // Size of the emitting sphere in cm (softens shadows and highlights).
    float SourceRadius = 0.0f;
    float SoftSourceRadius = 0.0f;
    // Physical falloff; off uses LightFalloffExponent.
    bool bUseInverseSquaredFalloff = true;
    float LightFalloffExponent = 8.0f;

    void SetSourceRadius(float Value) { SourceRadius = Value; }
    void SetSoftSourceRadius(float Value) { SoftSourceRadius = Value; }
    void SetLightFalloffExponent(float Value) { LightFalloffExponent = Value; }

    VL_PROPERTIES(UPointLightComponent, SourceRadius, SoftSourceRadius, bUseInverseSquaredFalloff, LightFalloffExponent)
};
