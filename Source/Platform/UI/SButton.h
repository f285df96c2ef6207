#pragma once

// A clickable area around one child. A left click (press and release over the button) or, while
// it has keyboard focus, Enter, the space bar or the pad's bottom face button runs OnClicked; the
// reply OnClicked returns is the reply to the event, so an unhandled click lets the event go on.
// A disabled button draws its disabled brush, takes no focus and ignores clicks and keys.
//
// The child's padding is the content padding plus the style's normal or pressed padding.

#include "Platform/Core/Delegates.h"
#include "Platform/UI/ButtonStyle.h"
#include "Platform/UI/SCompoundWidget.h"

using FOnClicked = TDelegate<FReply()>;

class SButton : public SCompoundWidget
{
public:
    std::string_view GetTypeName() const override { return "SButton"; }

    // Copied.
    void SetButtonStyle(const FButtonStyle& InStyle) { Style = InStyle; }
    const FButtonStyle& GetButtonStyle() const { return Style; }
    void SetContentPadding(const FMargin& Padding) { ContentPadding = Padding; }
    void SetHAlign(EHorizontalAlignment Align) { ChildSlot.HAlignment = Align; }
    void SetVAlign(EVerticalAlignment Align) { ChildSlot.VAlignment = Align; }
    void SetIsFocusable(bool bFocusable) { bIsFocusable = bFocusable; }
    FOnClicked& OnClicked() { return OnClickedDelegate; }
    void SetOnClicked(FOnClicked Delegate) { OnClickedDelegate = std::move(Delegate); }

    bool IsPressed() const { return bIsPressed; }
    // What a click does; Handled when nothing is bound.
    FReply Click();

    bool SupportsKeyboardFocus() const override;
    void OnFocusLost() override;
    FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& KeyEvent) override;
    FReply OnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& KeyEvent) override;
    FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;

    // Enter, the space bar and the pad's bottom face button.
    static bool IsActivationKey(const FKey& Key);

protected:
    FMargin GetChildPadding() const override;
    int32_t OnPaint(const FGeometry& AllottedGeometry, const FSlateRect& ClipRect, FSlateWindowElementList& OutElements,
                    int32_t LayerId, bool bParentEnabled) const override;

private:
    const FSlateBrush& GetCurrentBrush(bool bEnabled) const;

    FButtonStyle Style;
    FMargin ContentPadding;
    bool bIsFocusable = true;
    FOnClicked OnClickedDelegate;
    bool bIsPressed = false;
    bool bPressedByKey = false;
};
