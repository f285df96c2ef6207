#include "Platform/Input/ScriptedInput.h"
#include "Platform/Input/SdlInputDevices.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <functional>

namespace
{
SDL_Event Key(uint32_t Type, SDL_Keycode Code, bool bRepeat = false)
{
    SDL_Event E{};
    E.type = Type;
    E.key.keysym.sym = Code;
    E.key.repeat = bRepeat ? 1 : 0;
    return E;
}

SDL_Event PadButton(uint32_t Type, uint8_t Button, SDL_JoystickID Which = 7)
{
    SDL_Event E{};
    E.type = Type;
    E.cbutton.which = Which;
    E.cbutton.button = Button;
    return E;
}

SDL_Event PadAxis(uint8_t Axis, int16_t Value, SDL_JoystickID Which = 7)
{
    SDL_Event E{};
    E.type = SDL_CONTROLLERAXISMOTION;
    E.caxis.which = Which;
    E.caxis.axis = Axis;
    E.caxis.value = Value;
    return E;
}

SDL_Event MouseMotion(int32_t X, int32_t Y, int32_t RelX, int32_t RelY)
{
    SDL_Event E{};
    E.type = SDL_MOUSEMOTION;
    E.motion.x = X;
    E.motion.y = Y;
    E.motion.xrel = RelX;
    E.motion.yrel = RelY;
    return E;
}

SDL_Event MouseButton(uint32_t Type, uint8_t Button)
{
    SDL_Event E{};
    E.type = Type;
    E.button.button = Button;
    return E;
}

SDL_Event TextInput(const char* Text)
{
    SDL_Event E{};
    E.type = SDL_TEXTINPUT;
    std::strncpy(E.text.text, Text, sizeof(E.text.text) - 1);
    return E;
}

SDL_Event WindowEvent(uint8_t What)
{
    SDL_Event E{};
    E.type = SDL_WINDOWEVENT;
    E.window.event = What;
    return E;
}

struct FSameEventsCase
{
    const char* Rule;
    std::vector<SDL_Event> DeviceEvents;
    std::function<void(FVlScriptedInput&)> Script;
};
} // namespace

TEST(InputDevices, ScriptedDriverProducesTheSameEventsAsTheDevices)
{
    const std::vector<FSameEventsCase> Cases = {
        {"a key press and release", {Key(SDL_KEYDOWN, SDLK_w), Key(SDL_KEYUP, SDLK_w)},
         [](FVlScriptedInput& S) { S.PressKey(EKeys::W); S.ReleaseKey(EKeys::W); }},
        {"a held key repeats", {Key(SDL_KEYDOWN, SDLK_d), Key(SDL_KEYDOWN, SDLK_d, true)},
         [](FVlScriptedInput& S) { S.PressKey(EKeys::D); S.RepeatKey(EKeys::D); }},
        {"the space bar and shift", {Key(SDL_KEYDOWN, SDLK_SPACE), Key(SDL_KEYDOWN, SDLK_LSHIFT)},
         [](FVlScriptedInput& S) { S.PressKey(EKeys::SpaceBar); S.PressKey(EKeys::LeftShift); }},
        {"captured mouse motion, up is positive", {MouseMotion(10, 10, 5, -3)},
         [](FVlScriptedInput& S) { S.MoveMouse(5, 3); }},
        {"a mouse button", {MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT)},
         [](FVlScriptedInput& S) { S.PressKey(EKeys::RightMouseButton); }},
        {"a controller face button", {PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A)},
         [](FVlScriptedInput& S) { S.PressKey(EKeys::Gamepad_FaceButton_Bottom); }},
        {"the left stick pushed forward", {PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -32767)},
         [](FVlScriptedInput& S) { S.SetAxis(EKeys::Gamepad_Left2D, FVector2D(0, 1)); }},
        {"the right stick to the right", {PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 32767)},
         [](FVlScriptedInput& S) { S.SetAxis(EKeys::Gamepad_Right2D, FVector2D(1, 0)); }},
        {"a pulled trigger presses its button", {PadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767)},
         [](FVlScriptedInput& S) { S.SetAxis(EKeys::Gamepad_LeftTriggerAxis, FVector2D(1, 0)); }},
        {"typed text with an accent", {TextInput("ñá")}, [](FVlScriptedInput& S) { S.TypeText("ñá"); }},
        {"focus lost releases held keys",
         {Key(SDL_KEYDOWN, SDLK_e), WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)},
         [](FVlScriptedInput& S) { S.PressKey(EKeys::E); S.SetFocus(false); }},
    };
    for (const FSameEventsCase& Case : Cases)
    {
        FVlInputEventQueue FromDevices;
        FVlSdlInputDevices Devices;
        Devices.SetMouseCaptured(true);
        for (const SDL_Event& Event : Case.DeviceEvents)
        {
            Devices.HandleEvent(Event, FromDevices);
        }
        FVlInputEventQueue FromScript;
        FVlScriptedInput Script(FromScript);
        Case.Script(Script);
        EXPECT_FALSE(FromDevices.GetEvents().empty()) << Case.Rule;
        EXPECT_EQ(FromDevices.GetEvents(), FromScript.GetEvents()) << Case.Rule;
    }
}

TEST(InputDevices, KeysCarryTheNamesTheGameBinds)
{
    const std::vector<std::pair<SDL_Keycode, const char*>> Keys = {
        {SDLK_w, "W"},           {SDLK_a, "A"},          {SDLK_s, "S"},           {SDLK_d, "D"},
        {SDLK_e, "E"},           {SDLK_v, "V"},          {SDLK_p, "P"},           {SDLK_n, "N"},
        {SDLK_b, "B"},           {SDLK_h, "H"},          {SDLK_SPACE, "SpaceBar"}, {SDLK_ESCAPE, "Escape"},
        {SDLK_RETURN, "Enter"},  {SDLK_KP_ENTER, "Enter"}, {SDLK_LSHIFT, "LeftShift"}, {SDLK_UP, "Up"},
        {SDLK_DOWN, "Down"},     {SDLK_LEFT, "Left"},    {SDLK_RIGHT, "Right"},   {SDLK_7, "Seven"},
    };
    for (const auto& [Code, Name] : Keys)
    {
        EXPECT_EQ(FVlSdlInputDevices::KeyFromKeycode(Code).ToString(), Name);
    }
    EXPECT_FALSE(FVlSdlInputDevices::KeyFromKeycode(SDLK_CAPSLOCK).IsValid());

    const std::vector<std::pair<uint8_t, const char*>> Buttons = {
        {SDL_CONTROLLER_BUTTON_A, "Gamepad_FaceButton_Bottom"},  {SDL_CONTROLLER_BUTTON_B, "Gamepad_FaceButton_Right"},
        {SDL_CONTROLLER_BUTTON_Y, "Gamepad_FaceButton_Top"},     {SDL_CONTROLLER_BUTTON_DPAD_UP, "Gamepad_DPad_Up"},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Gamepad_DPad_Down"},  {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "Gamepad_DPad_Left"},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "Gamepad_DPad_Right"}, {SDL_CONTROLLER_BUTTON_BACK, "Gamepad_Special_Left"},
        {SDL_CONTROLLER_BUTTON_START, "Gamepad_Special_Right"},
    };
    for (const auto& [Button, Name] : Buttons)
    {
        EXPECT_EQ(FVlSdlInputDevices::KeyFromControllerButton(Button).ToString(), Name);
    }
    EXPECT_EQ(FVlSdlInputDevices::KeyFromMouseButton(SDL_BUTTON_LEFT), EKeys::LeftMouseButton);
    EXPECT_TRUE(EKeys::Gamepad_Left2D.IsAxis2D());
    EXPECT_TRUE(EKeys::Gamepad_LeftTrigger.IsGamepadKey());
    EXPECT_FALSE(EKeys::LeftShift.IsGamepadKey());
}

TEST(InputDevices, ControllersGetDeviceIdsAndUsersInConnectionOrder)
{
    FVlInputEventQueue Queue;
    FVlSdlInputDevices Devices;
    Devices.HandleEvent(PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A, 40), Queue);
    Devices.HandleEvent(PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A, 12), Queue);
    ASSERT_EQ(Queue.GetEvents().size(), 2u);
    EXPECT_EQ(Queue.GetEvents()[0].DeviceId, 1);
    EXPECT_EQ(Queue.GetEvents()[0].UserIndex, 0);
    EXPECT_EQ(Queue.GetEvents()[1].DeviceId, 2);
    EXPECT_EQ(Queue.GetEvents()[1].UserIndex, 1);

    // Unplugging the first releases its button; the next controller takes the freed slot.
    SDL_Event Removed{};
    Removed.type = SDL_CONTROLLERDEVICEREMOVED;
    Removed.cdevice.which = 40;
    Queue.BeginFrame();
    Devices.HandleEvent(Removed, Queue);
    ASSERT_EQ(Queue.GetEvents().size(), 1u);
    EXPECT_EQ(Queue.GetEvents()[0].Type, EVlInputEventType::KeyUp);
    EXPECT_EQ(Queue.GetEvents()[0].DeviceId, 1);
    Devices.HandleEvent(PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B, 55), Queue);
    EXPECT_EQ(Queue.GetEvents().back().DeviceId, 1);
    EXPECT_TRUE(Queue.IsKeyDown(EKeys::Gamepad_FaceButton_Bottom)) << "the second controller still holds it";
}

TEST(InputDevices, FreeCursorFollowsTheMouseAndCapturedOneDoesNot)
{
    FVlInputEventQueue Queue;
    FVlSdlInputDevices Devices;
    Devices.HandleEvent(MouseMotion(300, 200, 4, 2), Queue);
    EXPECT_EQ(Queue.GetCursorPosition(), FVector2D(300, 200));
    EXPECT_EQ(Queue.GetAxis(EKeys::Mouse2D), FVector2D(4, -2));
    Devices.SetMouseCaptured(true);
    Devices.HandleEvent(MouseMotion(310, 200, 6, 0), Queue);
    EXPECT_EQ(Queue.GetCursorPosition(), FVector2D(300, 200));
    EXPECT_EQ(Queue.GetAxis(EKeys::Mouse2D), FVector2D(10, -2)) << "motion adds up over the frame";
    Queue.BeginFrame();
    EXPECT_EQ(Queue.GetAxis(EKeys::Mouse2D), FVector2D(0, 0));
    EXPECT_TRUE(Queue.GetEvents().empty());
}

TEST(InputDevices, WindowCloseAsksToQuitOnce)
{
    FVlInputEventQueue Queue;
    FVlSdlInputDevices Devices;
    Devices.HandleEvent(WindowEvent(SDL_WINDOWEVENT_CLOSE), Queue);
    SDL_Event Quit{};
    Quit.type = SDL_QUIT;
    Devices.HandleEvent(Quit, Queue);
    EXPECT_TRUE(Queue.IsQuitRequested());
    EXPECT_EQ(Queue.GetEvents().size(), 1u);
}

TEST(InputEventQueue, SecondPressWithoutReleaseOrRepeatIsDropped)
{
    FVlInputEventQueue Queue;
    Queue.KeyDown(EKeys::P, 0, 0);
    Queue.KeyDown(EKeys::P, 0, 0);
    Queue.KeyUp(EKeys::N, 0, 0); // never pressed
    ASSERT_EQ(Queue.GetEvents().size(), 1u);
    EXPECT_FALSE(Queue.GetEvents()[0].bIsRepeat);
    Queue.KeyDown(EKeys::P, 0, 0, true);
    EXPECT_TRUE(Queue.GetEvents().back().bIsRepeat);
    Queue.KeyUp(EKeys::P, 0, 0);
    EXPECT_FALSE(Queue.IsKeyDown(EKeys::P));
}

TEST(InputEventQueue, LosingFocusReleasesKeysAndCentresSticks)
{
    FVlInputEventQueue Queue;
    FVlScriptedInput Script(Queue);
    Script.PressKey(EKeys::W);
    Script.SetAxis(EKeys::Gamepad_Left2D, FVector2D(0.5, 0.5));
    Queue.BeginFrame();
    Script.SetFocus(false);
    EXPECT_FALSE(Queue.IsKeyDown(EKeys::W));
    EXPECT_EQ(Queue.GetAxis(EKeys::Gamepad_Left2D), FVector2D(0, 0));
    ASSERT_EQ(Queue.GetEvents().size(), 3u);
    EXPECT_EQ(Queue.GetEvents()[0].Type, EVlInputEventType::KeyUp);
    EXPECT_EQ(Queue.GetEvents()[1].Type, EVlInputEventType::Axis);
    EXPECT_EQ(Queue.GetEvents()[2].Type, EVlInputEventType::FocusLost);
    EXPECT_FALSE(Queue.HasFocus());
}

TEST(InputEventQueue, TriggerButtonHasAGapBetweenPressAndRelease)
{
    FVlInputEventQueue Queue;
    const std::vector<std::pair<float, bool>> Travel = {
        {0.3f, false}, {0.5f, true}, {0.45f, true}, {0.39f, false}, {0.49f, false}, {1.0f, true}};
    for (const auto& [Value, bHeld] : Travel)
    {
        Queue.Trigger(true, Value, 1, 0);
        EXPECT_EQ(Queue.IsKeyDown(EKeys::Gamepad_LeftTrigger), bHeld) << Value;
        EXPECT_DOUBLE_EQ(Queue.GetAxis(EKeys::Gamepad_LeftTriggerAxis).X, Value);
    }
}

TEST(InputEventQueue, UnchangedStickSendsNothingButEveryWheelNotchCounts)
{
    FVlInputEventQueue Queue;
    Queue.Axis(EKeys::Gamepad_Right2D, FVector2D(0.2, 0), 1, 0);
    Queue.Axis(EKeys::Gamepad_Right2D, FVector2D(0.2, 0), 1, 0);
    Queue.Axis(EKeys::MouseWheelAxis, FVector2D(1, 0), 0, 0);
    Queue.Axis(EKeys::MouseWheelAxis, FVector2D(1, 0), 0, 0);
    EXPECT_EQ(Queue.GetEvents().size(), 3u);
}

TEST(ScriptedInput, StepsRunOnTheirFrameInTheOrderScheduled)
{
    FVlInputEventQueue Queue;
    FVlScriptedInput Script(Queue);
    Script.At(2, [](FVlScriptedInput& S) { S.PressKey(EKeys::A); });
    Script.At(1, [](FVlScriptedInput& S) { S.PressKey(EKeys::W); });
    Script.At(2, [](FVlScriptedInput& S) { S.TypeText("Marte"); });
    Script.RunFrame(0);
    EXPECT_TRUE(Queue.GetEvents().empty());
    Script.RunFrame(1);
    EXPECT_TRUE(Queue.IsKeyDown(EKeys::W));
    Queue.BeginFrame();
    Script.RunFrame(2);
    ASSERT_EQ(Queue.GetEvents().size(), 2u);
    EXPECT_EQ(Queue.GetEvents()[0].Key, EKeys::A);
    EXPECT_EQ(Queue.GetEvents()[1].Text, "Marte");
    EXPECT_FALSE(Script.HasPendingSteps());
}
