#pragma once

// USpotLightComponent: a point light limited to a cone along the forward axis: full inside
// InnerConeAngle, fading to nothing at OuterConeAngle (half-angles in degrees).

#include "Platform/World/PointLightComponent.h"

class USpotLightComponent : public UPointLightComponent
{
    VL_OBJECT_BODY(USpotLightComponent, UPointLightComponent)
public:
    USpotLightComponent() = default;

    float InnerConeAngle = 0.0f;
    float OuterConeAngle = 44.0f;

    void SetInnerConeAngle(float NewInnerConeAngle) { InnerConeAngle = NewInnerConeAngle; }
    void SetOuterConeAngle(float NewOuterConeAngle) { OuterConeAngle = NewOuterConeAngle; }

    VL_PROPERTIES(USpotLightComponent, InnerConeAngle, OuterConeAngle)
};
