#include "Platform/Input/InputTriggers.h"

ETriggerState UInputTrigger::Update(const FInputActionValue& ModifiedValue, float DeltaSeconds)
{
    const ETriggerState State = UpdateState(ModifiedValue, DeltaSeconds);
    LastValue = ModifiedValue;
    return State;
}

bool UInputTrigger::IsActuated(const FInputActionValue& Value) const
{
    const double Threshold = ActuationThreshold;
    return Value.IsNonZero() && Value.GetMagnitudeSq() >= Threshold * Threshold;
}

ETriggerState UInputTriggerPressed::UpdateState(const FInputActionValue& ModifiedValue, float)
{
    return IsActuated(ModifiedValue) && !IsActuated(LastValue) ? ETriggerState::Triggered : ETriggerState::None;
}

ETriggerState UInputTriggerReleased::UpdateState(const FInputActionValue& ModifiedValue, float)
{
    if (IsActuated(ModifiedValue))
    {
        return ETriggerState::Ongoing;
    }
    return IsActuated(LastValue) ? ETriggerState::Triggered : ETriggerState::None;
}

void UInputTriggerHold::Reset()
{
    UInputTrigger::Reset();
    HeldSeconds = 0.0f;
    bFired = false;
}

ETriggerState UInputTriggerHold::UpdateState(const FInputActionValue& ModifiedValue, float DeltaSeconds)
{
    if (!IsActuated(ModifiedValue))
    {
        HeldSeconds = 0.0f;
        bFired = false;
        return ETriggerState::None;
    }
    HeldSeconds += DeltaSeconds;
    if (HeldSeconds < HoldTimeThreshold)
    {
        return ETriggerState::Ongoing;
    }
    if (bIsOneShot && bFired)
    {
        return ETriggerState::None;
    }
    bFired = true;
    return ETriggerState::Triggered;
}
