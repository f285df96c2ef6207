/*
 * Sorts keys into kinds by comparing them with the EKeys constants, or by name prefix for gamepad
 * keys, and turns a name back into a key. The only data kept here is one constant table used for
 * the name lookup. A key added to EKeys must also be added by hand to that table, and to the axis
 * or mouse button test it belongs in.
 */
#include "Platform/Input/Key.h"

#include "Platform/Core/StringUtil.h"

bool FKey::IsAxis2D() const
{
    return *this == EKeys::Mouse2D || *this == EKeys::Gamepad_Left2D || *this == EKeys::Gamepad_Right2D;
}

// The triggers' button keys are left out: Gamepad_LeftTriggerAxis passes, Gamepad_LeftTrigger does
// not.
bool FKey::IsAxis1D() const
{
    return *this == EKeys::MouseWheelAxis || *this == EKeys::Gamepad_LeftTriggerAxis ||
           *this == EKeys::Gamepad_RightTriggerAxis;
}

// Goes by prefix and not by a list, so sticks and triggers pass, and so does a Gamepad_ name that
// EKeys lacks.
bool FKey::IsGamepadKey() const
{
    return VlString::StartsWithIgnoreCase(KeyName.ToString(), "Gamepad_");
}

bool FKey::IsMouseButton() const
{
    return *this == EKeys::LeftMouseButton || *this == EKeys::RightMouseButton || *this == EKeys::MiddleMouseButton ||
           *this == EKeys::ThumbMouseButton || *this == EKeys::ThumbMouseButton2;
}

FKey EKeys::FindByName(std::string_view Name)
{
    // Pointers suffice because the EKeys constants live as long as the program; the caller
    // receives a copy of the match.
    static const FKey* const Known[] = {
    &A,
    &B,
    &C,
    &D,
    &E,
    &F,
    &G,
    &H,
    &I,
    &J,
    &K,
    &L,
    &M,
    &N,
    &O,
    &P,
    &Q,
    &R,
    &S,
    &T,
    &U,
    &V,
    &W,
    &X,
    &Y,
    &Z,
    &Zero,
    &One,
    &Two,
    &Three,
    &Four,
    &Five,
    &Six,
    &Seven,
    &Eight,
    &Nine,
    &SpaceBar,
    &Escape,
    &Enter,
    &Tab,
    &BackSpace,
    &Delete,
    &Insert,
    &Home,
    &End,
    &PageUp,
    &PageDown,
    &Up,
    &Down,
    &Left,
    &Right,
    &LeftShift,
    &RightShift,
    &LeftControl,
    &RightControl,
    &LeftAlt,
    &RightAlt,
    &F1,
    &F2,
    &F3,
    &F4,
    &F5,
    &F6,
    &F7,
    &F8,
    &F9,
    &F10,
    &F11,
    &F12,
    &LeftMouseButton,
    &RightMouseButton,
    &MiddleMouseButton,
    &ThumbMouseButton,
    &ThumbMouseButton2,
    &MouseWheelAxis,
    &Mouse2D,
    &Gamepad_Left2D,
    &Gamepad_Right2D,
    &Gamepad_FaceButton_Bottom,
    &Gamepad_FaceButton_Right,
    &Gamepad_FaceButton_Left,
    &Gamepad_FaceButton_Top,
    &Gamepad_DPad_Up,
    &Gamepad_DPad_Down,
    &Gamepad_DPad_Left,
    &Gamepad_DPad_Right,
    &Gamepad_Special_Left,
    &Gamepad_Special_Right,
    &Gamepad_LeftShoulder,
    &Gamepad_RightShoulder,
    &Gamepad_LeftThumbstick,
    &Gamepad_RightThumbstick,
    &Gamepad_LeftTrigger,
    &Gamepad_RightTrigger,
    &Gamepad_LeftTriggerAxis,
    &Gamepad_RightTriggerAxis,
    };
    for (const FKey* Key : Known)
    {
        if (VlString::EqualsIgnoreCase(Key->ToString(), Name))
        {
            return *Key;
        }
    }
    return FKey();
}
