#pragma once

// UCameraComponent: an eye in the world. Its world transform places the view (looking along +X);
// the lens and post-process settings are data the camera manager and the renderer read through
// GetCameraView. Only an active camera is used as an actor's view (Activate / Deactivate).
//
//   Camera = CreateDefaultSubobject<UCameraComponent>("CamaraMastil");
//   Camera->SetupAttachment(Mast);
//   Camera->PostProcessSettings.bOverride_VignetteIntensity = true;
//   Camera->PostProcessSettings.VignetteIntensity = 0.55f;

#include "Platform/World/MinimalViewInfo.h"
#include "Platform/World/SceneComponent.h"

class UCameraComponent : public USceneComponent
{
    VL_OBJECT_BODY(UCameraComponent, USceneComponent)
public:
    UCameraComponent() = default;

    // Horizontal field of view in degrees.
    float FieldOfView = 90.0f;
    float AspectRatio = 1.7777778f;
    // Off: the view takes the viewport's aspect (no bars).
    bool bConstrainAspectRatio = false;
    // The owning pawn's control rotation turns the camera (the camera manager applies it).
    bool bUsePawnControlRotation = false;
    float PostProcessBlendWeight = 1.0f;
    FPostProcessSettings PostProcessSettings;

    void SetFieldOfView(float InFieldOfView) { FieldOfView = InFieldOfView; }
    void SetAspectRatio(float InAspectRatio) { AspectRatio = InAspectRatio; }
    void SetConstraintAspectRatio(bool bInConstrainAspectRatio) { bConstrainAspectRatio = bInConstrainAspectRatio; }
    void SetUsePawnControlRotation(bool bInUsePawnControlRotation) { bUsePawnControlRotation = bInUsePawnControlRotation; }
    void SetPostProcessBlendWeight(float InPostProcessBlendWeight) { PostProcessBlendWeight = InPostProcessBlendWeight; }

    // The view this camera gives now: its world location and rotation, lens and settings.
    virtual void GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView) const;

    VL_PROPERTIES(UCameraComponent, FieldOfView, AspectRatio, bConstrainAspectRatio, bUsePawnControlRotation,
                  PostProcessBlendWeight)
    // Also "PostProcessSettings": an object of settings by name, each switching its override on.
    void ReadLevelProperties(const VlJson::FValue& Properties) override;
};
