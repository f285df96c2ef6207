/*
 * Translates SDL events into calls on the input queue. PumpEvents drains SDL and hands each event
 * to HandleEvent, which maps codes to EKeys constants and adds the device and user ids.
 * Controllers are tracked by SDL instance id in a list that gives each a slot; the slot yields
 * device id slot + 1 and user slot, while keyboard and mouse use 0 and 0. The list also keeps the
 * last axis values, since SDL reports one axis at a time and the queue takes whole sticks.
 */
#include "Platform/Input/SdlInputDevices.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace
{
constexpr int32_t KeyboardDevice = 0;
constexpr int32_t KeyboardUser = 0;

float StickValue(int16_t Raw)
{
    // The raw range is lopsided: 32767 gives exactly 1, but -32768 gives slightly less than -1,
    // which the clamp brings back to -1.
    return std::clamp(static_cast<float>(Raw) / 32767.0f, -1.0f, 1.0f);
}
} // namespace

FVlSdlInputDevices::~FVlSdlInputDevices()
{
    for (FController& Controller : Controllers)
    {
        // A controller known only from its button or axis events has no handle to close.
        if (Controller.Handle)
        {
            SDL_GameControllerClose(static_cast<SDL_GameController*>(Controller.Handle));
        }
    }
}

// Works on key codes, which follow the keyboard layout, and not on physical positions. The three
// range tests rely on SDL numbering letters, digits and F1 to F12 consecutively, so each table
// must keep that order.
FKey FVlSdlInputDevices::KeyFromKeycode(SDL_Keycode Code)
{
    if (Code >= SDLK_a && Code <= SDLK_z)
    {
        static const FKey* const Letters[] = {&EKeys::A, &EKeys::B, &EKeys::C, &EKeys::D, &EKeys::E, &EKeys::F, &EKeys::G,
                                              &EKeys::H, &EKeys::I, &EKeys::J, &EKeys::K, &EKeys::L, &EKeys::M, &EKeys::N,
                                              &EKeys::O, &EKeys::P, &EKeys::Q, &EKeys::R, &EKeys::S, &EKeys::T, &EKeys::U,
                                              &EKeys::V, &EKeys::W, &EKeys::X, &EKeys::Y, &EKeys::Z};
        // SDL's letter codes are the lower-case ASCII values, with or without shift: SDLK_w is 119
        // and SDLK_a is 97, so index 22 picks W.
        return *Letters[Code - SDLK_a];
    }
    if (Code >= SDLK_0 && Code <= SDLK_9)
    {
        static const FKey* const Digits[] = {&EKeys::Zero, &EKeys::One, &EKeys::Two,   &EKeys::Three, &EKeys::Four,
                                             &EKeys::Five, &EKeys::Six, &EKeys::Seven, &EKeys::Eight, &EKeys::Nine};
        return *Digits[Code - SDLK_0];
    }
    if (Code >= SDLK_F1 && Code <= SDLK_F12)
    {
        static const FKey* const Functions[] = {&EKeys::F1, &EKeys::F2, &EKeys::F3, &EKeys::F4,  &EKeys::F5,  &EKeys::F6,
                                                &EKeys::F7, &EKeys::F8, &EKeys::F9, &EKeys::F10, &EKeys::F11, &EKeys::F12};
        return *Functions[Code - SDLK_F1];
    }
    switch (Code)
    {
    case SDLK_SPACE: return EKeys::SpaceBar;
    case SDLK_ESCAPE: return EKeys::Escape;
    // The main and the keypad Enter become one key, so bindings cannot tell them apart.
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return EKeys::Enter;
    case SDLK_TAB: return EKeys::Tab;
    case SDLK_BACKSPACE: return EKeys::BackSpace;
    case SDLK_DELETE: return EKeys::Delete;
    case SDLK_INSERT: return EKeys::Insert;
    case SDLK_HOME: return EKeys::Home;
    case SDLK_END: return EKeys::End;
    case SDLK_PAGEUP: return EKeys::PageUp;
    case SDLK_PAGEDOWN: return EKeys::PageDown;
    case SDLK_UP: return EKeys::Up;
    case SDLK_DOWN: return EKeys::Down;
    case SDLK_LEFT: return EKeys::Left;
    case SDLK_RIGHT: return EKeys::Right;
    case SDLK_LSHIFT: return EKeys::LeftShift;
    case SDLK_RSHIFT: return EKeys::RightShift;
    case SDLK_LCTRL: return EKeys::LeftControl;
    case SDLK_RCTRL: return EKeys::RightControl;
    case SDLK_LALT: return EKeys::LeftAlt;
    case SDLK_RALT: return EKeys::RightAlt;
    default: return FKey();
    }
}

// Maps by position on the pad: SDL's A is the bottom face button, whatever is printed on it.
// Buttons without a case, such as the guide button, give an invalid key.
FKey FVlSdlInputDevices::KeyFromControllerButton(uint8_t Button)
{
    switch (Button)
    {
    case SDL_CONTROLLER_BUTTON_A: return EKeys::Gamepad_FaceButton_Bottom;
    case SDL_CONTROLLER_BUTTON_B: return EKeys::Gamepad_FaceButton_Right;
    case SDL_CONTROLLER_BUTTON_X: return EKeys::Gamepad_FaceButton_Left;
    case SDL_CONTROLLER_BUTTON_Y: return EKeys::Gamepad_FaceButton_Top;
    case SDL_CONTROLLER_BUTTON_BACK: return EKeys::Gamepad_Special_Left;
    case SDL_CONTROLLER_BUTTON_START: return EKeys::Gamepad_Special_Right;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return EKeys::Gamepad_LeftThumbstick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return EKeys::Gamepad_RightThumbstick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return EKeys::Gamepad_LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return EKeys::Gamepad_RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return EKeys::Gamepad_DPad_Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return EKeys::Gamepad_DPad_Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return EKeys::Gamepad_DPad_Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return EKeys::Gamepad_DPad_Right;
    default: return FKey();
    }
}

FKey FVlSdlInputDevices::KeyFromMouseButton(uint8_t Button)
{
    switch (Button)
    {
    case SDL_BUTTON_LEFT: return EKeys::LeftMouseButton;
    case SDL_BUTTON_RIGHT: return EKeys::RightMouseButton;
    case SDL_BUTTON_MIDDLE: return EKeys::MiddleMouseButton;
    case SDL_BUTTON_X1: return EKeys::ThumbMouseButton;
    case SDL_BUTTON_X2: return EKeys::ThumbMouseButton2;
    default: return FKey();
    }
}

// Also registers an id it has not met, with a null handle that Open may fill in later. The
// reference points into the vector, so it must not be kept past the next addition or removal.
FVlSdlInputDevices::FController& FVlSdlInputDevices::ControllerFor(SDL_JoystickID InstanceId)
{
    for (FController& Controller : Controllers)
    {
        if (Controller.InstanceId == InstanceId)
        {
            return Controller;
        }
    }
    // Looks for the lowest slot nobody holds: with slots 0 and 2 taken, the new controller gets 1.
    // A player who reconnects thus fills the gap, and the others keep their ids.
    int32_t Slot = 0;
    while (std::any_of(Controllers.begin(), Controllers.end(), [Slot](const FController& C) { return C.Slot == Slot; }))
    {
        ++Slot;
    }
    FController Added;
    Added.InstanceId = InstanceId;
    Added.Slot = Slot;
    Controllers.push_back(Added);
    return Controllers.back();
}

// Takes SDL's device index, which the added event carries; the other controller events carry the
// instance id. The index can change as devices come and go, so it is exchanged for the instance id
// at once. A joystick without a controller mapping, or one that fails to open, takes no slot.
void FVlSdlInputDevices::Open(int32_t JoystickIndex)
{
    if (!SDL_IsGameController(JoystickIndex))
    {
        return;
    }
    SDL_GameController* Handle = SDL_GameControllerOpen(JoystickIndex);
    if (!Handle)
    {
        return;
    }
    const SDL_JoystickID Id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(Handle));
    FController& Controller = ControllerFor(Id);
    if (Controller.Handle)
    {
        // SDL counts openings of the same controller, so this drops only the extra one and the
        // stored handle stays usable.
        SDL_GameControllerClose(Handle); // already open: SDL reports devices present at start twice
        return;
    }
    Controller.Handle = Handle;
}

void FVlSdlInputDevices::Close(SDL_JoystickID InstanceId, FVlInputEventQueue& Queue)
{
    const auto Found = std::find_if(Controllers.begin(), Controllers.end(),
                                    [InstanceId](const FController& C) { return C.InstanceId == InstanceId; });
    if (Found == Controllers.end())
    {
        return;
    }
    // The queue is told while the entry still exists, because the device id comes from its slot.
    // Erasing the entry then frees the slot for the next controller.
    Queue.DeviceRemoved(Found->Slot + 1);
    if (Found->Handle)
    {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(Found->Handle));
    }
    Controllers.erase(Found);
}

void FVlSdlInputDevices::HandleEvent(const SDL_Event& Event, FVlInputEventQueue& Queue)
{
    switch (Event.type)
    {
    case SDL_KEYDOWN:
        // SDL sends further key-down events while a key is held; the repeat flag lets the queue
        // tell them from a fresh press.
        Queue.KeyDown(KeyFromKeycode(Event.key.keysym.sym), KeyboardDevice, KeyboardUser, Event.key.repeat != 0);
        break;
    case SDL_KEYUP:
        Queue.KeyUp(KeyFromKeycode(Event.key.keysym.sym), KeyboardDevice, KeyboardUser);
        break;
    case SDL_TEXTINPUT:
        Queue.TypeText(Event.text.text, KeyboardDevice, KeyboardUser);
        break;
    case SDL_MOUSEMOTION:
        // Screen y grows downwards; looking up is positive.
        Queue.Axis(EKeys::Mouse2D, FVector2D(Event.motion.xrel, -Event.motion.yrel), KeyboardDevice, KeyboardUser);
        // While captured, SDL reports motion without moving a visible cursor, so the absolute
        // position is not passed on.
        if (!bMouseCaptured)
        {
            Queue.CursorMove(FVector2D(Event.motion.x, Event.motion.y));
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        Queue.KeyDown(KeyFromMouseButton(Event.button.button), KeyboardDevice, KeyboardUser);
        break;
    case SDL_MOUSEBUTTONUP:
        Queue.KeyUp(KeyFromMouseButton(Event.button.button), KeyboardDevice, KeyboardUser);
        break;
    case SDL_MOUSEWHEEL:
        Queue.Axis(EKeys::MouseWheelAxis, FVector2D(Event.wheel.y, 0.0), KeyboardDevice, KeyboardUser);
        break;
    case SDL_CONTROLLERDEVICEADDED:
        Open(Event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        Close(Event.cdevice.which, Queue);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        // The first controller has device 1 but user 0, so it shares its user with the keyboard
        // and mouse.
        const FController& Controller = ControllerFor(Event.cbutton.which);
        const FKey Key = KeyFromControllerButton(Event.cbutton.button);
        if (Event.type == SDL_CONTROLLERBUTTONDOWN)
        {
            Queue.KeyDown(Key, Controller.Slot + 1, Controller.Slot);
        }
        else
        {
            Queue.KeyUp(Key, Controller.Slot + 1, Controller.Slot);
        }
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        FController& Controller = ControllerFor(Event.caxis.which);
        const uint8_t AxisIndex = Event.caxis.axis;
        // Axes holds six values, as many as SDL names; a larger index would write past the array.
        if (AxisIndex >= SDL_CONTROLLER_AXIS_MAX)
        {
            break;
        }
        Controller.Axes[AxisIndex] = StickValue(Event.caxis.value);
        const int32_t Device = Controller.Slot + 1;
        const int32_t User = Controller.Slot;
        // Both coordinates are sent when either changes. If y was last -32767 and x now reads
        // 16384, the left stick goes out as about (0.5, 1).
        const float* A = Controller.Axes;
        switch (AxisIndex)
        {
        case SDL_CONTROLLER_AXIS_LEFTX:
        case SDL_CONTROLLER_AXIS_LEFTY:
            // SDL's stick y grows downwards; the game's up is positive.
            Queue.Axis(EKeys::Gamepad_Left2D, FVector2D(A[SDL_CONTROLLER_AXIS_LEFTX], -A[SDL_CONTROLLER_AXIS_LEFTY]),
                       Device, User);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
        case SDL_CONTROLLER_AXIS_RIGHTY:
            Queue.Axis(EKeys::Gamepad_Right2D, FVector2D(A[SDL_CONTROLLER_AXIS_RIGHTX], -A[SDL_CONTROLLER_AXIS_RIGHTY]),
                       Device, User);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            // A trigger rests at 0 and has no negative side, so anything below 0 counts as
            // released.
            Queue.Trigger(true, std::max(A[AxisIndex], 0.0f), Device, User);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            Queue.Trigger(false, std::max(A[AxisIndex], 0.0f), Device, User);
            break;
        default:
            break;
        }
        break;
    }
    case SDL_WINDOWEVENT:
        switch (Event.window.event)
        {
        case SDL_WINDOWEVENT_FOCUS_GAINED: Queue.Focus(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: Queue.Focus(false); break;
        // This event follows every size change, whether made by the user or by the program, unlike
        // SDL's resized event.
        case SDL_WINDOWEVENT_SIZE_CHANGED: Queue.WindowResized(Event.window.data1, Event.window.data2); break;
        // Closing the last window normally brings SDL_QUIT as well, so RequestQuit can be called
        // twice for one click.
        case SDL_WINDOWEVENT_CLOSE: Queue.RequestQuit(); break;
        default: break;
        }
        break;
    case SDL_QUIT:
        Queue.RequestQuit();
        break;
    default:
        break;
    }
}

void FVlSdlInputDevices::PumpEvents(FVlInputEventQueue& Queue)
{
    SDL_Event Event;
    // SDL_PollEvent also gathers pending input from the system, so it must run on the thread that
    // set up video.
    while (SDL_PollEvent(&Event))
    {
        HandleEvent(Event, Queue);
    }
}

void FVlSdlInputDevices::SetMouseCaptured(bool bCaptured)
{
    bMouseCaptured = bCaptured;
    // Without video only the flag changes. HandleEvent still obeys it, but SDL's own mouse mode
    // stays as it was until a later call.
    if (SDL_WasInit(SDL_INIT_VIDEO))
    {
        SDL_SetRelativeMouseMode(bCaptured ? SDL_TRUE : SDL_FALSE);
        SDL_ShowCursor(bCaptured ? SDL_DISABLE : SDL_ENABLE);
    }
}
