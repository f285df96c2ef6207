#pragma once

// Drives the interface from tests as a player would: keys, typed text, clicks on a widget or a
// point, the wheel. Each action is sent as the device events the window would produce, through
// the application's input routing, after laying the tree out afresh (so widgets added since the
// last frame can be hit). What the interface did not take is kept, in order, as the events the
// game's input would have received (cursor moves, which both see, are not kept).

#include "Platform/Input/InputEvent.h"

#include <memory>
#include <vector>

class SWidget;

class FSlateInputInjector
{
public:
    // Down then up; returns whether the interface took the press.
    bool PressKey(const FKey& Key);
    bool KeyDown(const FKey& Key, bool bRepeat = false);
    bool KeyUp(const FKey& Key);
    // One character event per code point.
    bool TypeText(const std::string& Text);

    void MoveMouseTo(const FVector2D& Position);
    // Moves there, presses and releases the button; returns whether the interface took the press.
    bool ClickAt(const FVector2D& Position, const FKey& Button = EKeys::LeftMouseButton);
    // Clicks the centre of Widget; false (and nothing is sent) when it is not laid out in the viewport.
    bool ClickWidget(const std::shared_ptr<SWidget>& Widget);
    // Notches away from the player (positive) scroll up.
    bool ScrollWheelAt(const FVector2D& Position, float Notches);
    bool ScrollWheelOver(const std::shared_ptr<SWidget>& Widget, float Notches);

    const std::vector<FVlInputEvent>& GetEventsPassedToGame() const { return PassedToGame; }
    // Whether a press of Key passed to the game.
    bool GameReceivedKeyDown(const FKey& Key) const;
    void ClearPassedEvents() { PassedToGame.clear(); }

private:
    bool Send(const FVlInputEvent& Event);

    std::vector<FVlInputEvent> PassedToGame;
};
