#include "Platform/Input/Key.h"

#include "Platform/Core/StringUtil.h"

bool FKey::IsAxis2D() const
{
    return *this == EKeys::Mouse2D || *this == EKeys::Gamepad_Left2D || *this == EKeys::Gamepad_Right2D;
}

bool FKey::IsAxis1D() const
{
    return *this == EKeys::MouseWheelAxis || *this == EKeys::Gamepad_LeftTriggerAxis ||
           *this == EKeys::Gamepad_RightTriggerAxis;
}

bool FKey::IsGamepadKey() const
{
    return VlString::StartsWithIgnoreCase(KeyName.ToString(), "Gamepad_");
}

bool FKey::IsMouseButton() const
{
    return *this == EKeys::LeftMouseButton || *this == EKeys::RightMouseButton || *this == EKeys::MiddleMouseButton ||
           *this == EKeys::ThumbMouseButton || *this == EKeys::ThumbMouseButton2;
}
