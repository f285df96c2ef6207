/*
 * Turns mouse and key events into clicks, and picks the brush and padding from the pressed state
 * those events leave behind. A mouse press only marks the button and captures the mouse, and the
 * click runs on a release over it; an activation key clicks at once on the way down. A second flag
 * records that a key made the press, so that a mouse release does not end a key press, a key
 * release does not end a mouse press, and losing focus cancels key presses only.
 */
#include "Platform/UI/SButton.h"

#include "Platform/Render/WindowElementList.h"

namespace
{
FMargin Add(const FMargin& A, const FMargin& B)
{
    return {A.Left + B.Left, A.Top + B.Top, A.Right + B.Right, A.Bottom + B.Bottom};
}
} // namespace

bool SButton::IsActivationKey(const FKey& Key)
{
    return Key == EKeys::Enter || Key == EKeys::SpaceBar || Key == EKeys::Gamepad_FaceButton_Bottom;
}

FReply SButton::Click()
{
    if (!OnClickedDelegate.IsBound())
    {
        return FReply::Handled();
    }
    return OnClickedDelegate.Execute();
}

bool SButton::SupportsKeyboardFocus() const
{
    return bIsFocusable;
}

void SButton::OnFocusLost()
{
    // The key's release may no longer come here once focus is gone, so the press ends now. A mouse
    // press rests on the capture and goes on.
    if (bPressedByKey)
    {
        bIsPressed = false;
        bPressedByKey = false;
    }
}

FReply SButton::OnKeyDown(const FGeometry&, const FKeyEvent& KeyEvent)
{
    if (!IsActivationKey(KeyEvent.GetKey()) || !IsEnabledInHierarchy())
    {
        return FReply::Unhandled();
    }
    if (KeyEvent.bIsRepeat)
    {
        // Holding the key clicks once.
        return FReply::Handled();
    }
    bIsPressed = true;
    bPressedByKey = true;
    return Click();
}

FReply SButton::OnKeyUp(const FGeometry&, const FKeyEvent& KeyEvent)
{
    if (!IsActivationKey(KeyEvent.GetKey()) || !bPressedByKey)
    {
        return FReply::Unhandled();
    }
    bIsPressed = false;
    bPressedByKey = false;
    return FReply::Handled();
}

FReply SButton::OnMouseButtonDown(const FGeometry&, const FPointerEvent& MouseEvent)
{
    if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !IsEnabledInHierarchy())
    {
        return FReply::Unhandled();
    }
    bIsPressed = true;
    bPressedByKey = false;
    FReply Reply = FReply::Handled();
    // The capture brings the release here even when the pointer has left the button, which is what
    // lets OnMouseButtonUp cancel the press.
    Reply.CaptureMouse(shared_from_this());
    return Reply;
}

FReply SButton::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !bIsPressed || bPressedByKey)
    {
        return FReply::Unhandled();
    }
    // Cleared before the click runs, so a handler that reads IsPressed() sees false; during a key
    // click it sees true.
    bIsPressed = false;
    // Released away from the button: the press is cancelled.
    const bool bOver = MyGeometry.IsUnderLocation(MouseEvent.GetScreenSpacePosition());
    FReply Reply = bOver && IsEnabledInHierarchy() ? Click() : FReply::Handled();
    // Added to whatever reply the click handler returned, handled or not.
    Reply.ReleaseMouseCapture();
    return Reply;
}

FMargin SButton::GetChildPadding() const
{
    return Add(ContentPadding, bIsPressed ? Style.PressedPadding : Style.NormalPadding);
}

const FSlateBrush& SButton::GetCurrentBrush(bool bEnabled) const
{
    // Disabled wins over pressed, and pressed over hovered.
    if (!bEnabled)
    {
        return Style.Disabled;
    }
    if (bIsPressed)
    {
        return Style.Pressed;
    }
    return IsHovered() ? Style.Hovered : Style.Normal;
}

int32_t SButton::OnPaint(const FGeometry& AllottedGeometry, const FSlateRect& ClipRect,
                         FSlateWindowElementList& OutElements, int32_t LayerId, bool bParentEnabled) const
{
    FSlateDrawElement::MakeBox(OutElements, LayerId, AllottedGeometry.GetRenderRect(), GetCurrentBrush(bParentEnabled));
    return SCompoundWidget::OnPaint(AllottedGeometry, ClipRect, OutElements, LayerId + 1, bParentEnabled);
}
