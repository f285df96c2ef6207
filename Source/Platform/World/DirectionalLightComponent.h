#pragma once

// UDirectionalLightComponent: light from far away (the sun), shining along the component's forward
// axis with Intensity in lux.

#include "Platform/World/LightComponent.h"

class UDirectionalLightComponent : public ULightComponent
{
    VL_OBJECT_BODY(UDirectionalLightComponent, ULightComponent)
public:
    UDirectionalLightComponent() { Intensity = 10.0f; }

    // Angular diameter of the source in degrees (softens shadows).
    float LightSourceAngle = 0.5357f;
    // Lights the sky atmosphere as its sun number AtmosphereSunLightIndex.
    bool bAtmosphereSunLight = false;
    int32_t AtmosphereSunLightIndex = 0;
    bool bEnableLightShaftOcclusion = false;
    bool bEnableLightShaftBloom = false;

    void SetLightSourceAngle(float NewAngle) { LightSourceAngle = NewAngle; }
    void SetAtmosphereSunLight(bool bNewValue) { bAtmosphereSunLight = bNewValue; }
    void SetAtmosphereSunLightIndex(int32_t NewValue) { AtmosphereSunLightIndex = NewValue; }
    void SetEnableLightShaftOcclusion(bool bNewValue) { bEnableLightShaftOcclusion = bNewValue; }
    void SetEnableLightShaftBloom(bool bNewValue) { bEnableLightShaftBloom = bNewValue; }

    VL_PROPERTIES(UDirectionalLightComponent, LightSourceAngle, bAtmosphereSunLight, AtmosphereSunLightIndex,
                  bEnableLightShaftOcclusion, bEnableLightShaftBloom)
};
