#pragma once

// One line of text the player types into. While it has keyboard focus it keeps its own edit copy
// of the text (a bound text attribute is read again only when focus leaves), takes typed
// characters at the caret, and handles BackSpace, Delete, Home, End, Left, Right and Enter.
// Every edit reports OnTextChanged; Enter reports OnTextCommitted with OnEnter, and focus moving
// away reports it with OnUserMovedFocus.
//
// While focused it also swallows the key presses that typed its characters (letters, digits...),
// so typing a "W" into a field never drives the rover. Escape, Tab, Up and Down and the pad's
// keys go on, so the interface can still close the panel or move between fields.
//
// A field with a text filter holds only texts the filter accepts: an edit that would make another
// is refused, and then the key that typed it goes on too, as does every key that neither edits nor
// types (a number field lets "H" reach the game and keeps the digits).

#include "Platform/Core/Delegates.h"
#include "Platform/Core/Text.h"
#include "Platform/Fonts/SlateFontInfo.h"
#include "Platform/UI/SLeafWidget.h"

#include <string>
#include <string_view>

namespace ETextCommit
{
enum Type : uint8_t
{
    Default,
    OnEnter,
    OnUserMovedFocus,
    OnCleared,
};
} // namespace ETextCommit

using FOnTextChanged = TDelegate<void(const FText&)>;
using FOnTextCommitted = TDelegate<void(const FText&, ETextCommit::Type)>;
// Whether the field may hold this text (UTF-8).
using FOnIsTextAllowed = TDelegate<bool(std::string_view)>;

class SEditableText : public SLeafWidget
{
public:
    std::string_view GetTypeName() const override { return "SEditableText"; }

    void SetText(TAttribute<FText> InText);
    // The edit copy while focused, else the text attribute.
    FText GetText() const;
    void SetHintText(TAttribute<FText> InHint) { HintText = std::move(InHint); }
    void SetFont(const FSlateFontInfo& InFont) { Font = InFont; }
    void SetColorAndOpacity(TAttribute<FLinearColor> Color) { ColorAndOpacity = std::move(Color); }
    // Drops focus after Enter commits (without a second, focus-moved commit).
    void SetClearKeyboardFocusOnCommit(bool bClear) { bClearFocusOnCommit = bClear; }
    void SetOnTextChanged(FOnTextChanged Delegate) { OnTextChanged = std::move(Delegate); }
    void SetOnTextCommitted(FOnTextCommitted Delegate) { OnTextCommitted = std::move(Delegate); }
    // Asked before every edit by the player; unbound, any one-line text is allowed.
    void SetTextFilter(FOnIsTextAllowed Filter) { TextFilter = std::move(Filter); }

    // Byte offset of the caret in the edit copy, always on a character boundary.
    size_t GetCaretPosition() const { return Caret; }

    bool SupportsKeyboardFocus() const override { return true; }
    void OnFocusReceived() override;
    void OnFocusLost() override;
    FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& KeyEvent) override;
    FReply OnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& CharacterEvent) override;
    FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;

    std::string GetDumpText() const override { return GetText().ToString(); }
    bool GetDumpColor(FLinearColor& OutColor) const override;

protected:
    FVector2D ComputeDesiredSize() const override;
    int32_t OnPaint(const FGeometry& AllottedGeometry, const FSlateRect& ClipRect, FSlateWindowElementList& OutElements,
                    int32_t LayerId, bool bParentEnabled) const override;

private:
    void Edited();
    void Commit(ETextCommit::Type Kind);
    // The caret position nearest to LocalX pixels from the left edge.
    size_t CaretFromX(double LocalX) const;
    bool Allows(std::string_view Candidate) const;
    // The edit copy with Typed inserted at the caret.
    std::string WithInserted(std::string_view Typed) const;

    TAttribute<FText> Text;
    TAttribute<FText> HintText;
    FSlateFontInfo Font;
    TAttribute<FLinearColor> ColorAndOpacity{FLinearColor::White};
    bool bClearFocusOnCommit = false;
    FOnTextChanged OnTextChanged;
    FOnTextCommitted OnTextCommitted;
    FOnIsTextAllowed TextFilter;

    bool bEditing = false;
    // Set while dropping focus after an Enter commit, so losing it commits nothing more.
    bool bSuppressFocusCommit = false;
    std::string EditText;
    size_t Caret = 0;
    // Application time of the last edit or caret move; the caret shows steadily right after one.
    double LastCaretActivitySeconds = 0.0;
};
