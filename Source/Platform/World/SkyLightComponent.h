#pragma once

// USkyLightComponent: the light of the whole sky on the scene (ambient and reflections). With
// real-time capture the renderer captures the sky it draws; read every frame.

#include "Platform/World/LightComponent.h"

class USkyLightComponent : public USceneComponent
{
    VL_OBJECT_BODY(USkyLightComponent, USceneComponent)
public:
    USkyLightComponent() = default;

    float Intensity = 1.0f;
    FColor LightColor{255, 255, 255, 255};
    bool bRealTimeCapture = false;
    // The ground half of the sky gives no light.
    bool bLowerHemisphereIsBlack = true;
    bool bAffectsWorld = true;
    bool CastShadows = true;

    void SetIntensity(float NewIntensity) { Intensity = NewIntensity; }
    void SetLightColor(const FLinearColor& NewLightColor) { LightColor = NewLightColor.ToFColorSRGB(); }
    void SetRealTimeCapture(bool bNewValue) { bRealTimeCapture = bNewValue; }
    void SetLowerHemisphereIsBlack(bool bNewValue) { bLowerHemisphereIsBlack = bNewValue; }

    VL_PROPERTIES(USkyLightComponent, Intensity, LightColor, bRealTimeCapture, bLowerHemisphereIsBlack, bAffectsWorld,
                  CastShadows)
};
