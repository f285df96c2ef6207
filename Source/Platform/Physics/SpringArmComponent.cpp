#include "Platform/Physics/SpringArmComponent.h"

#include "Platform/Physics/HitResult.h"
#include "Platform/World/Actor.h"
#include "Platform/World/Controller.h"
#include "Platform/World/Pawn.h"
#include "Platform/World/World.h"

#include <algorithm>

USpringArmComponent::USpringArmComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.TickGroup = TG_PostPhysics;
}

void USpringArmComponent::BeginPlay()
{
    Super::BeginPlay();
    UpdateDesiredArmLocation(0.0);
}

void USpringArmComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    UpdateDesiredArmLocation(DeltaTime);
}

bool USpringArmComponent::GetSocketLocalTransform(FName InSocketName, FTransform& OutTransform) const
{
    if (InSocketName != SocketName)
    {
        return false;
    }
    // The end as last computed, seen from the arm's own place.
    OutTransform = FTransform(EndRotation, EndLocation).GetRelativeTransform(FTransform(GetComponentQuat(), GetComponentLocation()));
    return true;
}

FRotator USpringArmComponent::GetTargetRotation() const
{
    FRotator Rotation = GetComponentRotation();
    if (bUsePawnControlRotation)
    {
        if (const APawn* Pawn = Cast<APawn>(GetOwner()))
        {
            if (const AController* Controller = Pawn->GetController())
            {
                Rotation = Controller->GetControlRotation();
            }
        }
    }
    // Axes not inherited are absolute: the relative rotation's value in world terms.
    const FRotator Relative = GetRelativeRotation();
    if (!bInheritPitch)
    {
        Rotation.Pitch = Relative.Pitch;
    }
    if (!bInheritYaw)
    {
        Rotation.Yaw = Relative.Yaw;
    }
    if (!bInheritRoll)
    {
        Rotation.Roll = Relative.Roll;
    }
    return Rotation;
}

void USpringArmComponent::UpdateDesiredArmLocation(double DeltaSeconds)
{
    const double Dt = std::max(DeltaSeconds, 0.0);
    FQuat Rotation(GetTargetRotation());
    FVector Origin = GetComponentLocation() + TargetOffset;
    if (bHasUpdated && Dt > 0.0)
    {
        if (bEnableCameraRotationLag)
        {
            Rotation = FQuat::Slerp(PreviousRotation, Rotation, std::clamp(Dt * CameraRotationLagSpeed, 0.0, 1.0));
        }
        if (bEnableCameraLag)
        {
            Origin = PreviousOrigin + (Origin - PreviousOrigin) * std::clamp(Dt * CameraLagSpeed, 0.0, 1.0);
        }
    }
    PreviousRotation = Rotation;
    PreviousOrigin = Origin;

    const FVector DesiredEnd = Origin - Rotation.GetForwardVector() * TargetArmLength + Rotation.RotateVector(SocketOffset);
    const FVector Arm = DesiredEnd - Origin;
    const double FullLength = Arm.Size();
    double FreeLength = FullLength;
    bCollisionFixApplied = false;
    if (bDoCollisionTest && FullLength > 0.0)
    {
        if (const UWorld* World = GetWorld())
        {
            const FCollisionQueryParams Params(FName("SpringArm"), false, GetOwner());
            FHitResult Hit;
            if (World->SweepSingleByChannel(Hit, Origin, DesiredEnd, FQuat::Identity, ProbeChannel,
                                            FCollisionShape::MakeSphere(ProbeSize), Params))
            {
                FreeLength = Hit.bStartPenetrating ? 0.0 : Hit.Distance;
                bCollisionFixApplied = true;
            }
        }
    }
    // Shorten at once; grow back with the position lag.
    if (!bHasUpdated || FreeLength <= CurrentArmLength || !bEnableCameraLag || Dt <= 0.0)
    {
        CurrentArmLength = FreeLength;
    }
    else
    {
        CurrentArmLength += (FreeLength - CurrentArmLength) * std::clamp(Dt * CameraLagSpeed, 0.0, 1.0);
    }
    bHasUpdated = true;
    EndLocation = FullLength > 0.0 ? Origin + Arm * (CurrentArmLength / FullLength) : Origin;
    EndRotation = Rotation;
    MarkSocketsMoved();
}
