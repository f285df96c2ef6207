#include "Platform/Input/Key.h"

#include "Platform/Core/StringUtil.h"

namespace EKeys
{
const FKey A("A");
const FKey B("B");
const FKey C("C");
const FKey D("D");
const FKey E("E");
const FKey F("F");
const FKey G("G");
const FKey H("H");
const FKey I("I");
const FKey J("J");
const FKey K("K");
const FKey L("L");
const FKey M("M");
const FKey N("N");
const FKey O("O");
const FKey P("P");
const FKey Q("Q");
const FKey R("R");
const FKey S("S");
const FKey T("T");
const FKey U("U");
const FKey V("V");
const FKey W("W");
const FKey X("X");
const FKey Y("Y");
const FKey Z("Z");
const FKey Zero("Zero");
const FKey One("One");
const FKey Two("Two");
const FKey Three("Three");
const FKey Four("Four");
const FKey Five("Five");
const FKey Six("Six");
const FKey Seven("Seven");
const FKey Eight("Eight");
const FKey Nine("Nine");
const FKey SpaceBar("SpaceBar");
const FKey Escape("Escape");
const FKey Enter("Enter");
const FKey Tab("Tab");
const FKey BackSpace("BackSpace");
const FKey Delete("Delete");
const FKey Insert("Insert");
const FKey Home("Home");
const FKey End("End");
const FKey PageUp("PageUp");
const FKey PageDown("PageDown");
const FKey Up("Up");
const FKey Down("Down");
const FKey Left("Left");
const FKey Right("Right");
const FKey LeftShift("LeftShift");
const FKey RightShift("RightShift");
const FKey LeftControl("LeftControl");
const FKey RightControl("RightControl");
const FKey LeftAlt("LeftAlt");
const FKey RightAlt("RightAlt");
const FKey F1("F1");
const FKey F2("F2");
const FKey F3("F3");
const FKey F4("F4");
const FKey F5("F5");
const FKey F6("F6");
const FKey F7("F7");
const FKey F8("F8");
const FKey F9("F9");
const FKey F10("F10");
const FKey F11("F11");
const FKey F12("F12");
const FKey LeftMouseButton("LeftMouseButton");
const FKey RightMouseButton("RightMouseButton");
const FKey MiddleMouseButton("MiddleMouseButton");
const FKey ThumbMouseButton("ThumbMouseButton");
const FKey ThumbMouseButton2("ThumbMouseButton2");
const FKey MouseWheelAxis("MouseWheelAxis");
const FKey Mouse2D("Mouse2D");
const FKey Gamepad_Left2D("Gamepad_Left2D");
const FKey Gamepad_Right2D("Gamepad_Right2D");
const FKey Gamepad_FaceButton_Bottom("Gamepad_FaceButton_Bottom");
const FKey Gamepad_FaceButton_Right("Gamepad_FaceButton_Right");
const FKey Gamepad_FaceButton_Left("Gamepad_FaceButton_Left");
const FKey Gamepad_FaceButton_Top("Gamepad_FaceButton_Top");
const FKey Gamepad_DPad_Up("Gamepad_DPad_Up");
const FKey Gamepad_DPad_Down("Gamepad_DPad_Down");
const FKey Gamepad_DPad_Left("Gamepad_DPad_Left");
const FKey Gamepad_DPad_Right("Gamepad_DPad_Right");
const FKey Gamepad_Special_Left("Gamepad_Special_Left");
const FKey Gamepad_Special_Right("Gamepad_Special_Right");
const FKey Gamepad_LeftShoulder("Gamepad_LeftShoulder");
const FKey Gamepad_RightShoulder("Gamepad_RightShoulder");
const FKey Gamepad_LeftThumbstick("Gamepad_LeftThumbstick");
const FKey Gamepad_RightThumbstick("Gamepad_RightThumbstick");
const FKey Gamepad_LeftTrigger("Gamepad_LeftTrigger");
const FKey Gamepad_RightTrigger("Gamepad_RightTrigger");
const FKey Gamepad_LeftTriggerAxis("Gamepad_LeftTriggerAxis");
const FKey Gamepad_RightTriggerAxis("Gamepad_RightTriggerAxis");
} // namespace EKeys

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
