#pragma once

// A key, button or axis of an input device, named as the game's bindings name it ("W",
// "SpaceBar", "Gamepad_FaceButton_Bottom", "Mouse2D"...). Names compare without regard to case.

#include "Platform/Core/Name.h"

#include <string>
#include <string_view>

struct FKey
{
    FKey() = default;
    explicit FKey(FName InName) : KeyName(InName) {}
    explicit FKey(const char* InName) : KeyName(InName) {}

    FName GetFName() const { return KeyName; }
    const std::string& ToString() const { return KeyName.ToString(); }
    bool IsValid() const { return !KeyName.IsNone(); }

    // Two-axis values ("Mouse2D", "Gamepad_Left2D", "Gamepad_Right2D").
    bool IsAxis2D() const;
    // One-axis values ("Gamepad_LeftTriggerAxis", "MouseWheelAxis"...).
    bool IsAxis1D() const;
    bool IsGamepadKey() const;
    bool IsMouseButton() const;

    bool operator==(const FKey& O) const { return KeyName == O.KeyName; }
    bool operator!=(const FKey& O) const { return !(*this == O); }

private:
    FName KeyName;
};

template <> struct std::hash<FKey>
{
    size_t operator()(const FKey& Key) const noexcept { return Key.GetFName().GetHash(); }
};

// Inline, so a table of keys built by another file's static initialiser finds them made: an inline
// variable of a header is initialised before the variables that follow its inclusion.
namespace EKeys
{
// Keyboard.
inline const FKey A("A");
inline const FKey B("B");
inline const FKey C("C");
inline const FKey D("D");
inline const FKey E("E");
inline const FKey F("F");
inline const FKey G("G");
inline const FKey H("H");
inline const FKey I("I");
inline const FKey J("J");
inline const FKey K("K");
inline const FKey L("L");
inline const FKey M("M");
inline const FKey N("N");
inline const FKey O("O");
inline const FKey P("P");
inline const FKey Q("Q");
inline const FKey R("R");
inline const FKey S("S");
inline const FKey T("T");
inline const FKey U("U");
inline const FKey V("V");
inline const FKey W("W");
inline const FKey X("X");
inline const FKey Y("Y");
inline const FKey Z("Z");
inline const FKey Zero("Zero");
inline const FKey One("One");
inline const FKey Two("Two");
inline const FKey Three("Three");
inline const FKey Four("Four");
inline const FKey Five("Five");
inline const FKey Six("Six");
inline const FKey Seven("Seven");
inline const FKey Eight("Eight");
inline const FKey Nine("Nine");
inline const FKey SpaceBar("SpaceBar");
inline const FKey Escape("Escape");
inline const FKey Enter("Enter");
inline const FKey Tab("Tab");
inline const FKey BackSpace("BackSpace");
inline const FKey Delete("Delete");
inline const FKey Insert("Insert");
inline const FKey Home("Home");
inline const FKey End("End");
inline const FKey PageUp("PageUp");
inline const FKey PageDown("PageDown");
inline const FKey Up("Up");
inline const FKey Down("Down");
inline const FKey Left("Left");
inline const FKey Right("Right");
inline const FKey LeftShift("LeftShift");
inline const FKey RightShift("RightShift");
inline const FKey LeftControl("LeftControl");
inline const FKey RightControl("RightControl");
inline const FKey LeftAlt("LeftAlt");
inline const FKey RightAlt("RightAlt");
inline const FKey F1("F1");
inline const FKey F2("F2");
inline const FKey F3("F3");
inline const FKey F4("F4");
inline const FKey F5("F5");
inline const FKey F6("F6");
inline const FKey F7("F7");
inline const FKey F8("F8");
inline const FKey F9("F9");
inline const FKey F10("F10");
inline const FKey F11("F11");
inline const FKey F12("F12");

// Mouse: buttons, the wheel, and relative motion as one two-axis value (x right, y up).
inline const FKey LeftMouseButton("LeftMouseButton");
inline const FKey RightMouseButton("RightMouseButton");
inline const FKey MiddleMouseButton("MiddleMouseButton");
inline const FKey ThumbMouseButton("ThumbMouseButton");
inline const FKey ThumbMouseButton2("ThumbMouseButton2");
inline const FKey MouseWheelAxis("MouseWheelAxis");
inline const FKey Mouse2D("Mouse2D");

// Game controller, standard mapping. Sticks are two-axis values (x right, y up, each −1..1);
// triggers are a button (pressed past half travel) and an axis 0..1.
inline const FKey Gamepad_Left2D("Gamepad_Left2D");
inline const FKey Gamepad_Right2D("Gamepad_Right2D");
inline const FKey Gamepad_FaceButton_Bottom("Gamepad_FaceButton_Bottom");
inline const FKey Gamepad_FaceButton_Right("Gamepad_FaceButton_Right");
inline const FKey Gamepad_FaceButton_Left("Gamepad_FaceButton_Left");
inline const FKey Gamepad_FaceButton_Top("Gamepad_FaceButton_Top");
inline const FKey Gamepad_DPad_Up("Gamepad_DPad_Up");
inline const FKey Gamepad_DPad_Down("Gamepad_DPad_Down");
inline const FKey Gamepad_DPad_Left("Gamepad_DPad_Left");
inline const FKey Gamepad_DPad_Right("Gamepad_DPad_Right");
inline const FKey Gamepad_Special_Left("Gamepad_Special_Left");
inline const FKey Gamepad_Special_Right("Gamepad_Special_Right");
inline const FKey Gamepad_LeftShoulder("Gamepad_LeftShoulder");
inline const FKey Gamepad_RightShoulder("Gamepad_RightShoulder");
inline const FKey Gamepad_LeftThumbstick("Gamepad_LeftThumbstick");
inline const FKey Gamepad_RightThumbstick("Gamepad_RightThumbstick");
inline const FKey Gamepad_LeftTrigger("Gamepad_LeftTrigger");
inline const FKey Gamepad_RightTrigger("Gamepad_RightTrigger");
inline const FKey Gamepad_LeftTriggerAxis("Gamepad_LeftTriggerAxis");
inline const FKey Gamepad_RightTriggerAxis("Gamepad_RightTriggerAxis");

// The key of this name (ignoring case) among the ones above; an invalid key for any other name.
FKey FindByName(std::string_view Name);
} // namespace EKeys
