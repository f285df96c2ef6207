#pragma once

// APlayerCameraManager: computes what the player sees each frame. Its player controller spawns it
// and owns it (it dies with the controller). Each frame, after the pawns and their cameras have
// moved, it asks the view target for its view (AActor::CalcCamera: the target's active camera
// component, else its eyes) and, during a view-target transition, blends the old view into the new
// one over the blend time with the chosen curve. The result, GetCameraCacheView, is the view the
// renderer draws and what focus traces start from.
//
//   Controller->SetViewTargetWithBlend(MacroCamera, 1.5f, VTBlend_Linear);   // halfway at 0.75 s
//
// It ticks after everything else of the frame, also while the game is paused (a blend finishes
// under the pause menu).

#include "Platform/World/Actor.h"
#include "Platform/World/MinimalViewInfo.h"

class APlayerController;

// The curve a view blend follows from the old view (0) to the new one (1).
enum EViewTargetBlendFunction : uint8_t
{
    VTBlend_Linear,
    // Slow at both ends (smoothstep).
    VTBlend_Cubic,
    // Starts slow: alpha to the power BlendExp.
    VTBlend_EaseIn,
    // Ends slow.
    VTBlend_EaseOut,
    // Slow at both ends, BlendExp sharpening the middle.
    VTBlend_EaseInOut,
};

struct FViewTargetTransitionParams
{
    // Seconds; 0 switches at once.
    float BlendTime = 0.0f;
    EViewTargetBlendFunction BlendFunction = VTBlend_Cubic;
    // The ease functions' exponent; 2 when not above 0.
    float BlendExp = 2.0f;
    // Keep the outgoing view where it was when the blend began, instead of following the old target.
    bool bLockOutgoing = false;

    // The curve's value at Alpha (0..1 of the blend time).
    float GetBlendAlpha(float TimePct) const;
};

class APlayerCameraManager : public AActor
{
    VL_OBJECT_BODY(APlayerCameraManager, AActor)
public:
    APlayerCameraManager();

    // The field of view of a target that does not give one.
    float DefaultFOV = 90.0f;
    // Pitch limits of the control rotation, degrees.
    float ViewPitchMin = -89.9f;
    float ViewPitchMax = 89.9f;

    APlayerController* GetOwningPlayerController() const { return PCOwner.Get(); }
    void InitializeFor(APlayerController* Controller);

    // The target in force: during a blend still the old one.
    AActor* GetViewTarget() const;
    // The target being blended to; null when not blending.
    AActor* GetPendingViewTarget() const { return PendingTarget.Get(); }
    // A zero blend time switches at once; a new blend starts from the view shown now.
    void SetViewTarget(AActor* NewTarget, const FViewTargetTransitionParams& Params = {});
    bool IsBlending() const { return PendingTarget.IsValid(); }

    // Computes this frame's view; its tick does it, tests and the shot runner may call it.
    void UpdateCamera(float DeltaSeconds);
    const FMinimalViewInfo& GetCameraCacheView() const { return CameraCache; }
    FVector GetCameraLocation() const { return CameraCache.Location; }
    FRotator GetCameraRotation() const { return CameraCache.Rotation; }
    float GetFOVAngle() const { return CameraCache.FOV; }

    void Tick(float DeltaSeconds) override { UpdateCamera(DeltaSeconds); }

    // The control rotation's pitch brought into the limits (angles read in -180..180).
    FRotator LimitViewPitch(const FRotator& Rotation) const;

private:
    FMinimalViewInfo ViewOf(AActor* Target, float DeltaSeconds) const;

    TWeakObjectPtr<APlayerController> PCOwner;
    TWeakObjectPtr<AActor> ViewTarget;
    TWeakObjectPtr<AActor> PendingTarget;
    FViewTargetTransitionParams BlendParams;
    float BlendTimeToGo = 0.0f;
    // The outgoing view when a blend began (kept when the outgoing view is locked, and for a target
    // that went away).
    FMinimalViewInfo OutgoingView;
    FMinimalViewInfo CameraCache;
    bool bHasView = false;
};
