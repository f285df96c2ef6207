#pragma once

// Triggers decide, frame by frame, whether a mapping's value makes its action fire. A mapping with
// no trigger fires while its value is not zero; the others say so themselves:
//   Down      fires every frame the value is past the actuation threshold;
//   Pressed   fires once, on the frame the value gets past it;
//   Released  is ongoing while past it and fires once, on the frame it falls back;
//   Hold      is ongoing while held and fires once held for HoldTimeThreshold seconds (then every
//             frame, or never again until released when one-shot).
// A trigger keeps the little state it needs (the last value, the time held), so each mapping owns
// its own trigger objects.

#include "Platform/Core/Object.h"
#include "Platform/Input/InputActionValue.h"

#include <cstdint>

// Where a trigger (or an action) stands in a frame.
enum class ETriggerState : uint8_t
{
    None,      // not actuated
    Ongoing,   // actuated, but the trigger's condition is not met yet (a hold in progress)
    Triggered, // the condition is met
};

// What the input component's bindings listen to; each is the step between two frames' states:
//   None -> Ongoing: Started (then Ongoing)       Ongoing -> Ongoing: Ongoing
//   None -> Triggered: Started, then Triggered    Ongoing -> Triggered: Triggered
//   Triggered -> Triggered: Triggered             Triggered -> Ongoing: Ongoing
//   Triggered -> None: Completed                  Ongoing -> None: Canceled
enum class ETriggerEvent : uint8_t
{
    None = 0,
    Triggered = 1 << 0,
    Started = 1 << 1,
    Ongoing = 1 << 2,
    Canceled = 1 << 3,
    Completed = 1 << 4,
};

// How a trigger's state joins the others' of the same mapping: the mapping fires when any explicit
// trigger fires and all implicit ones do; a blocker that fires stops it.
enum class ETriggerType : uint8_t
{
    Explicit,
    Implicit,
    Blocker,
};

class UInputTrigger : public UObject
{
    VL_OBJECT_BODY(UInputTrigger, UObject)
public:
    UInputTrigger() = default;

    // The value's magnitude from which it counts as actuated.
    float ActuationThreshold = 0.5f;

    virtual ETriggerType GetTriggerType() const { return ETriggerType::Explicit; }

    // This frame's state for the mapping's modified value; called once per evaluated frame.
    ETriggerState Update(const FInputActionValue& ModifiedValue, float DeltaSeconds);

    bool IsActuated(const FInputActionValue& Value) const;

    // Forgets the last value and any time held (the mapping was switched off).
    virtual void Reset() { LastValue = FInputActionValue(); }

protected:
    virtual ETriggerState UpdateState(const FInputActionValue& ModifiedValue, float DeltaSeconds)
    {
        return IsActuated(ModifiedValue) ? ETriggerState::Triggered : ETriggerState::None;
    }

    // The value of the previous update.
    FInputActionValue LastValue;
};

class UInputTriggerDown : public UInputTrigger
{
    VL_OBJECT_BODY(UInputTriggerDown, UInputTrigger)
public:
    UInputTriggerDown() = default;
};

class UInputTriggerPressed : public UInputTrigger
{
    VL_OBJECT_BODY(UInputTriggerPressed, UInputTrigger)
public:
    UInputTriggerPressed() = default;

protected:
    ETriggerState UpdateState(const FInputActionValue& ModifiedValue, float DeltaSeconds) override;
};

class UInputTriggerReleased : public UInputTrigger
{
    VL_OBJECT_BODY(UInputTriggerReleased, UInputTrigger)
public:
    UInputTriggerReleased() = default;

protected:
    ETriggerState UpdateState(const FInputActionValue& ModifiedValue, float DeltaSeconds) override;
};

class UInputTriggerHold : public UInputTrigger
{
    VL_OBJECT_BODY(UInputTriggerHold, UInputTrigger)
public:
    UInputTriggerHold() = default;

    float HoldTimeThreshold = 1.0f;
    bool bIsOneShot = false;

    void Reset() override;

protected:
    ETriggerState UpdateState(const FInputActionValue& ModifiedValue, float DeltaSeconds) override;

private:
    float HeldSeconds = 0.0f;
    bool bFired = false;
};
