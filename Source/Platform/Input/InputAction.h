#pragma once

// UInputAction: one thing the player can do ("move", "pause"), independent of the keys that do it.
// Mapping contexts tie keys to actions; the input component binds handlers to an action's trigger
// events. Made in code and owned by whoever makes it (the player controller):
//
//   TUniqueObjectPtr<UInputAction> Move = NewObject<UInputAction>(this);
//   Move->ValueType = EInputActionValueType::Axis2D;
//   Move->AccumulationBehavior = EInputActionAccumulationBehavior::Cumulative;

#include "Platform/Core/Name.h"
#include "Platform/Core/Object.h"
#include "Platform/Input/InputActionValue.h"

#include <string>

// How the values of several keys mapped to one action combine in a frame.
enum class EInputActionAccumulationBehavior : uint8_t
{
    // The value of the mapping with the largest magnitude (the first one on a tie).
    TakeHighestAbsoluteValue,
    // The values add up: W and D together give (1, 1).
    Cumulative,
};

class UInputAction : public UObject
{
    VL_OBJECT_BODY(UInputAction, UObject)
public:
    UInputAction() = default;
    explicit UInputAction(FName InName) : Name(InName) {}

    EInputActionValueType ValueType = EInputActionValueType::Boolean;
    EInputActionAccumulationBehavior AccumulationBehavior = EInputActionAccumulationBehavior::TakeHighestAbsoluteValue;
    // While the game is paused only actions with this switch on are evaluated and fire.
    bool bTriggerWhenPaused = false;
    // A key this action is mapped to in a context does not reach the mappings of lower-priority
    // contexts.
    bool bConsumeInput = true;

    // The name logs and tests show ("IA_Mover").
    FName GetFName() const { return Name; }
    void Rename(FName NewName) { Name = NewName; }

private:
    FName Name;
};
