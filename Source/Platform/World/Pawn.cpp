#include "Platform/World/Pawn.h"

#include "Platform/World/Controller.h"
#include "Platform/World/PlayerController.h"

bool APawn::IsPlayerControlled() const
{
    return Cast<APlayerController>(GetController()) != nullptr;
}

void APawn::PossessedBy(AController* NewController)
{
    Controller = NewController;
}

void APawn::UnPossessed()
{
    Controller.Reset();
}

FRotator APawn::GetControlRotation() const
{
    const AController* Owner = GetController();
    return Owner ? Owner->GetControlRotation() : GetActorRotation();
}

void APawn::FaceRotation(const FRotator& NewControlRotation, float DeltaTime)
{
    FRotator Rotation = GetActorRotation();
    if (bUseControllerRotationPitch)
    {
        Rotation.Pitch = NewControlRotation.Pitch;
    }
    if (bUseControllerRotationYaw)
    {
        Rotation.Yaw = NewControlRotation.Yaw;
    }
    if (bUseControllerRotationRoll)
    {
        Rotation.Roll = NewControlRotation.Roll;
    }
    if (Rotation != GetActorRotation())
    {
        SetActorRotation(Rotation);
    }
}

void APawn::AddMovementInput(const FVector& WorldDirection, float ScaleValue, bool bForce)
{
    if (ScaleValue != 0.0f)
    {
        ControlInputVector += WorldDirection * ScaleValue;
    }
}

FVector APawn::ConsumeMovementInputVector()
{
    const FVector Input = ControlInputVector;
    ControlInputVector = FVector::ZeroVector;
    return Input;
}

void APawn::AddControllerYawInput(float Value)
{
    if (APlayerController* Player = Cast<APlayerController>(GetController()))
    {
        Player->AddYawInput(Value);
    }
}

void APawn::AddControllerPitchInput(float Value)
{
    if (APlayerController* Player = Cast<APlayerController>(GetController()))
    {
        Player->AddPitchInput(Value);
    }
}

void APawn::AddControllerRollInput(float Value)
{
    if (APlayerController* Player = Cast<APlayerController>(GetController()))
    {
        Player->AddRollInput(Value);
    }
}

void APawn::GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
    OutLocation = GetActorLocation() + FVector(0.0, 0.0, BaseEyeHeight);
    OutRotation = GetControlRotation();
}
