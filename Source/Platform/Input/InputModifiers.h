#pragma once

// Modifiers change a key's value on its way to an action, in the order a mapping lists them: a
// key's 1 becomes the Y of a 2D action through a swizzle, a negative one through a negate, a stick
// loses its rest noise through a dead zone. Each is a small object owned by the mapping.
//
//   FEnhancedActionKeyMapping& S = Context->MapKey(Move, EKeys::S);
//   S.Modifiers.push_back(NewObject<UInputModifierSwizzleAxis>(Context));
//   S.Modifiers.push_back(NewObject<UInputModifierNegate>(Context));

#include "Platform/Core/Object.h"
#include "Platform/Input/InputActionValue.h"

class UInputModifier : public UObject
{
    VL_OBJECT_BODY(UInputModifier, UObject)
public:
    UInputModifier() = default;

    // The changed value, of the same type; DeltaSeconds is the frame's (for modifiers that smooth).
    virtual FInputActionValue ModifyRaw(const FInputActionValue& CurrentValue, float DeltaSeconds) { return CurrentValue; }
};

// Flips the sign of the chosen axes (all three by default).
class UInputModifierNegate : public UInputModifier
{
    VL_OBJECT_BODY(UInputModifierNegate, UInputModifier)
public:
    UInputModifierNegate() = default;

    bool bX = true;
    bool bY = true;
    bool bZ = true;

    FInputActionValue ModifyRaw(const FInputActionValue& CurrentValue, float DeltaSeconds) override;
};

// The order the axes come out in: YXZ puts the input's X into Y and its Y into X.
enum class EInputAxisSwizzle : uint8_t
{
    YXZ,
    ZYX,
    XZY,
    YZX,
    ZXY,
};

// Reorders the axes; the default YXZ turns a key's X into the Y of a 2D action.
class UInputModifierSwizzleAxis : public UInputModifier
{
    VL_OBJECT_BODY(UInputModifierSwizzleAxis, UInputModifier)
public:
    UInputModifierSwizzleAxis() = default;

    EInputAxisSwizzle Order = EInputAxisSwizzle::YXZ;

    FInputActionValue ModifyRaw(const FInputActionValue& CurrentValue, float DeltaSeconds) override;
};

enum class EDeadZoneType : uint8_t
{
    // Each axis on its own: a 2D stick's corners are chamfered.
    Axial,
    // On the length of the whole value, keeping its direction: smooth all the way round.
    Radial,
    // As Radial, without rescaling: below the lower threshold nothing, above it the value as it is,
    // its length clamped to the upper threshold.
    UnscaledRadial,
};

// Values below LowerThreshold become 0, values above UpperThreshold 1, and the range between is
// stretched over 0..1 (with 0.18, a stick at 0.1 gives 0 and at 0.5 gives 0.39).
class UInputModifierDeadZone : public UInputModifier
{
    VL_OBJECT_BODY(UInputModifierDeadZone, UInputModifier)
public:
    UInputModifierDeadZone() = default;

    float LowerThreshold = 0.2f;
    float UpperThreshold = 1.0f;
    EDeadZoneType Type = EDeadZoneType::Radial;

    FInputActionValue ModifyRaw(const FInputActionValue& CurrentValue, float DeltaSeconds) override;
};

// Multiplies each axis by its factor.
class UInputModifierScalar : public UInputModifier
{
    VL_OBJECT_BODY(UInputModifierScalar, UInputModifier)
public:
    UInputModifierScalar() = default;

    FVector Scalar{1.0, 1.0, 1.0};

    FInputActionValue ModifyRaw(const FInputActionValue& CurrentValue, float DeltaSeconds) override;
};
