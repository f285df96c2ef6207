#pragma once

// What a widget's input handler answers: whether it took the event, and the focus and mouse
// capture changes it asks for, which the application applies once routing ends.

#include <memory>

class SWidget;

class FReply
{
public:
    // Unhandled.
    FReply() = default;
    static FReply Handled() { return FReply(true); }
    static FReply Unhandled() { return FReply(false); }

    bool IsEventHandled() const { return bHandled; }

    // Asks for keyboard focus to move to Widget after this event.
    FReply& SetUserFocus(const std::shared_ptr<SWidget>& Widget)
    {
        FocusRecipient = Widget;
        return *this;
    }
    FReply& ClearUserFocus()
    {
        bClearFocus = true;
        return *this;
    }
    // Mouse events go to Widget until released, wherever the pointer is.
    FReply& CaptureMouse(const std::shared_ptr<SWidget>& Widget)
    {
        MouseCaptor = Widget;
        return *this;
    }
    FReply& ReleaseMouseCapture()
    {
        bReleaseCapture = true;
        return *this;
    }

    const std::shared_ptr<SWidget>& GetFocusRecipient() const { return FocusRecipient; }
    bool ShouldClearFocus() const { return bClearFocus; }
    const std::shared_ptr<SWidget>& GetMouseCaptor() const { return MouseCaptor; }
    bool ShouldReleaseCapture() const { return bReleaseCapture; }

private:
    explicit FReply(bool bInHandled) : bHandled(bInHandled) {}

    bool bHandled = false;
    bool bClearFocus = false;
    bool bReleaseCapture = false;
    std::shared_ptr<SWidget> FocusRecipient;
    std::shared_ptr<SWidget> MouseCaptor;
};
