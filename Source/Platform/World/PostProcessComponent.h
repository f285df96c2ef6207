#pragma once

// UPostProcessComponent: post-process settings that apply where the view is: everywhere when
// bUnbound, else inside its parent's bounds plus BlendRadius cm. Volumes apply in ascending
// Priority over the camera's settings, each with BlendWeight (0..1) to the settings it switched
// on. Read by the renderer every frame.

#include "Platform/World/PostProcessSettings.h"
#include "Platform/World/SceneComponent.h"

class UPostProcessComponent : public USceneComponent
{
    VL_OBJECT_BODY(UPostProcessComponent, USceneComponent)
public:
    UPostProcessComponent() = default;

    FPostProcessSettings Settings;
    bool bUnbound = true;
    bool bEnabled = true;
    float Priority = 0.0f;
    float BlendWeight = 1.0f;
    float BlendRadius = 100.0f;

    void AddOrUpdateBlendable(UObject* InBlendableObject, float InWeight = 1.0f)
    {
        Settings.WeightedBlendables.AddOrUpdate(InBlendableObject, InWeight);
    }

    VL_PROPERTIES(UPostProcessComponent, bUnbound, bEnabled, Priority, BlendWeight, BlendRadius)
    // Also "Settings": an object of post-process settings by name, each switching its override on.
    void ReadLevelProperties(const VlJson::FValue& Properties) override;
};
