#include "Platform/World/PlayerCameraManager.h"

#include "Platform/Core/MathUtil.h"
#include "Platform/World/Pawn.h"
#include "Platform/World/PlayerController.h"

#include <cmath>

float FViewTargetTransitionParams::GetBlendAlpha(float TimePct) const
{
    const double A = FMath::Clamp(static_cast<double>(TimePct), 0.0, 1.0);
    const double Exp = BlendExp > 0.0f ? BlendExp : 2.0;
    switch (BlendFunction)
    {
    case VTBlend_Linear: return static_cast<float>(A);
    case VTBlend_Cubic: return static_cast<float>(A * A * (3.0 - 2.0 * A));
    case VTBlend_EaseIn: return static_cast<float>(std::pow(A, Exp));
    case VTBlend_EaseOut: return static_cast<float>(1.0 - std::pow(1.0 - A, Exp));
    case VTBlend_EaseInOut:
        return static_cast<float>(A < 0.5 ? 0.5 * std::pow(2.0 * A, Exp) : 1.0 - 0.5 * std::pow(2.0 * (1.0 - A), Exp));
    }
    return static_cast<float>(A);
}

APlayerCameraManager::APlayerCameraManager()
{
    PrimaryActorTick.bCanEverTick = true;
    PrimaryActorTick.bTickEvenWhenPaused = true;
    PrimaryActorTick.TickGroup = TG_PostUpdateWork;
}

void APlayerCameraManager::InitializeFor(APlayerController* Controller)
{
    PCOwner = Controller;
    SetOwner(Controller);
}

AActor* APlayerCameraManager::GetViewTarget() const
{
    if (AActor* Target = ViewTarget.Get())
    {
        return Target;
    }
    // Without a target of its own the player looks through the pawn, then through the controller.
    if (APlayerController* Controller = PCOwner.Get())
    {
        if (APawn* Pawn = Controller->GetPawn())
        {
            return Pawn;
        }
        return Controller;
    }
    return nullptr;
}

void APlayerCameraManager::SetViewTarget(AActor* NewTarget, const FViewTargetTransitionParams& Params)
{
    if (NewTarget == nullptr)
    {
        NewTarget = GetViewTarget();
    }
    if (Params.BlendTime <= 0.0f || !bHasView)
    {
        ViewTarget = NewTarget;
        PendingTarget.Reset();
        BlendTimeToGo = 0.0f;
        return;
    }
    if ((NewTarget == GetViewTarget() && !IsBlending()) || NewTarget == PendingTarget.Get())
    {
        return;
    }
    // A blend from what is shown now: one begun during another starts where that one is, from a
    // view that no longer moves.
    const bool bWasBlending = IsBlending();
    OutgoingView = CameraCache;
    PendingTarget = NewTarget;
    BlendParams = Params;
    BlendParams.bLockOutgoing |= bWasBlending;
    BlendTimeToGo = Params.BlendTime;
}

FMinimalViewInfo APlayerCameraManager::ViewOf(AActor* Target, float DeltaSeconds) const
{
    FMinimalViewInfo View;
    View.FOV = DefaultFOV;
    if (Target != nullptr)
    {
        Target->CalcCamera(DeltaSeconds, View);
    }
    return View;
}

void APlayerCameraManager::UpdateCamera(float DeltaSeconds)
{
    AActor* Pending = PendingTarget.Get();
    if (PendingTarget.IsStale())
    {
        // The target being blended to went away: stay on the one in force.
        PendingTarget.Reset();
    }
    FMinimalViewInfo View = ViewOf(GetViewTarget(), DeltaSeconds);
    if (Pending != nullptr)
    {
        BlendTimeToGo -= DeltaSeconds;
        if (BlendTimeToGo <= 0.0f)
        {
            ViewTarget = Pending;
            PendingTarget.Reset();
            BlendTimeToGo = 0.0f;
            View = ViewOf(Pending, DeltaSeconds);
        }
        else
        {
            FMinimalViewInfo From = BlendParams.bLockOutgoing ? OutgoingView : View;
            const float TimePct = 1.0f - BlendTimeToGo / BlendParams.BlendTime;
            From.BlendViewInfo(ViewOf(Pending, DeltaSeconds), BlendParams.GetBlendAlpha(TimePct));
            View = From;
        }
    }
    CameraCache = View;
    bHasView = true;
}

FRotator APlayerCameraManager::LimitViewPitch(const FRotator& Rotation) const
{
    FRotator Limited = Rotation;
    Limited.Pitch = FMath::Clamp(FRotator::NormalizeAxis(Rotation.Pitch), static_cast<double>(ViewPitchMin),
                                 static_cast<double>(ViewPitchMax));
    return Limited;
}
