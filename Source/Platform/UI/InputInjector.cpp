#include "Platform/UI/InputInjector.h"

#include "Platform/UI/SlateApplication.h"

#include <algorithm>

namespace
{
FVlInputEvent MakeEvent(EVlInputEventType Type, const FKey& Key = FKey())
{
    FVlInputEvent Event;
    Event.Type = Type;
    Event.Key = Key;
    Event.DeviceId = Key.IsGamepadKey() ? 1 : 0;
    return Event;
}
} // namespace

bool FSlateInputInjector::Send(const FVlInputEvent& Event)
{
    FSlateApplication& Application = FSlateApplication::Get();
    Application.PrepassNow();
    const bool bHandled = Application.ProcessInputEvent(Event);
    if (!bHandled && Event.Type != EVlInputEventType::CursorMove)
    {
        PassedToGame.push_back(Event);
    }
    return bHandled;
}

bool FSlateInputInjector::KeyDown(const FKey& Key, bool bRepeat)
{
    FVlInputEvent Event = MakeEvent(EVlInputEventType::KeyDown, Key);
    Event.bIsRepeat = bRepeat;
    return Send(Event);
}

bool FSlateInputInjector::KeyUp(const FKey& Key)
{
    return Send(MakeEvent(EVlInputEventType::KeyUp, Key));
}

bool FSlateInputInjector::PressKey(const FKey& Key)
{
    const bool bHandled = KeyDown(Key);
    KeyUp(Key);
    return bHandled;
}

bool FSlateInputInjector::TypeText(const std::string& Text)
{
    FVlInputEvent Event = MakeEvent(EVlInputEventType::Text);
    Event.Text = Text;
    return Send(Event);
}

void FSlateInputInjector::MoveMouseTo(const FVector2D& Position)
{
    FVlInputEvent Event = MakeEvent(EVlInputEventType::CursorMove);
    Event.Value = Position;
    Send(Event);
}

bool FSlateInputInjector::ClickAt(const FVector2D& Position, const FKey& Button)
{
    MoveMouseTo(Position);
    const bool bHandled = KeyDown(Button);
    KeyUp(Button);
    return bHandled;
}

bool FSlateInputInjector::ClickWidget(const std::shared_ptr<SWidget>& Widget)
{
    FSlateApplication& Application = FSlateApplication::Get();
    Application.PrepassNow();
    const std::optional<FGeometry> Geometry = Application.FindWidgetGeometry(Widget);
    if (!Geometry)
    {
        return false;
    }
    return ClickAt(Geometry->GetAbsolutePosition() + Geometry->GetLocalSize() * 0.5);
}

bool FSlateInputInjector::ScrollWheelAt(const FVector2D& Position, float Notches)
{
    MoveMouseTo(Position);
    FVlInputEvent Event = MakeEvent(EVlInputEventType::Axis, EKeys::MouseWheelAxis);
    Event.Value = {Notches, 0.0};
    return Send(Event);
}

bool FSlateInputInjector::ScrollWheelOver(const std::shared_ptr<SWidget>& Widget, float Notches)
{
    FSlateApplication& Application = FSlateApplication::Get();
    Application.PrepassNow();
    const std::optional<FGeometry> Geometry = Application.FindWidgetGeometry(Widget);
    if (!Geometry)
    {
        return false;
    }
    return ScrollWheelAt(Geometry->GetAbsolutePosition() + Geometry->GetLocalSize() * 0.5, Notches);
}

bool FSlateInputInjector::GameReceivedKeyDown(const FKey& Key) const
{
    return std::any_of(PassedToGame.begin(), PassedToGame.end(), [&Key](const FVlInputEvent& Event) {
        return Event.Type == EVlInputEventType::KeyDown && Event.Key == Key;
    });
}
