/*
 * Edits one line of UTF-8 text in a working copy while the field has focus. Gaining focus copies
 * the text into EditText and puts the caret at its end; typing and deleting change that copy and
 * then go through Edited(), which stores and reports the result. Losing focus ends editing and
 * commits, unless Commit() itself dropped the focus. Edits do not overwrite a bound Text: its
 * owner learns of them through the delegates. Caret is a byte offset that must stay on a character
 * boundary, because deleting, inserting and measuring cut the string there.
 */
#include "Platform/UI/SEditableText.h"

#include "Platform/Fonts/FontMeasure.h"
#include "Platform/Render/WindowElementList.h"
#include "Platform/UI/SlateApplication.h"

#include <cmath>
#include <iterator>

namespace
{
constexpr float CaretWidth = 1.0f;
// The caret is on for the first half of each second after the last activity.
constexpr double CaretBlinkPeriodSeconds = 1.0;
constexpr float HintOpacity = 0.5f;
constexpr float DisabledOpacity = 0.5f;
const FSlateBrush CaretBrush{};

// UTF-8 continuation bytes have the form 10xxxxxx, so the top two bits identify them: 0xA9 & 0xC0
// is 0x80, while the lead byte 0xC3 gives 0xC0.
bool IsContinuationByte(char Byte)
{
    return (static_cast<unsigned char>(Byte) & 0xC0) == 0x80;
}

// Steps back over continuation bytes to the start of a character: in "aé", which is three bytes
// long, 3 gives 1 and 1 gives 0.
size_t PreviousBoundary(const std::string& S, size_t Position)
{
    if (Position == 0)
    {
        return 0;
    }
    --Position;
    while (Position > 0 && IsContinuationByte(S[Position]))
    {
        --Position;
    }
    return Position;
}

// The counterpart going forward: in "aé", 0 gives 1 and 1 gives 3. A position at or past the end
// gives the size.
size_t NextBoundary(const std::string& S, size_t Position)
{
    if (Position >= S.size())
    {
        return S.size();
    }
    ++Position;
    while (Position < S.size() && IsContinuationByte(S[Position]))
    {
        ++Position;
    }
    return Position;
}

// Keys that pass through a focused field to the interface around it.
bool PassesThrough(const FKey& Key)
{
    return Key == EKeys::Escape || Key == EKeys::Tab || Key == EKeys::Up || Key == EKeys::Down || Key.IsGamepadKey() ||
           Key == EKeys::F1 || Key == EKeys::F2 || Key == EKeys::F3 || Key == EKeys::F4 || Key == EKeys::F5 ||
           Key == EKeys::F6 || Key == EKeys::F7 || Key == EKeys::F8 || Key == EKeys::F9 || Key == EKeys::F10 ||
           Key == EKeys::F11 || Key == EKeys::F12;
}

// Keys with an action of their own in OnKeyDown. A text filter does not judge these keys, only the
// text that a deletion would leave.
bool IsEditingKey(const FKey& Key)
{
    return Key == EKeys::Enter || Key == EKeys::BackSpace || Key == EKeys::Delete || Key == EKeys::Left ||
           Key == EKeys::Right || Key == EKeys::Home || Key == EKeys::End;
}

// What a key types without modifiers; empty for a key that types nothing.
std::string_view CharacterOf(const FKey& Key)
{
    static constexpr std::string_view Letters = "abcdefghijklmnopqrstuvwxyz";
    static constexpr std::string_view Digits = "0123456789";
    const std::string& Name = Key.ToString();
    // Only a name of one capital letter is read as a letter key, so C gives c. The view points
    // into static text and outlives the call.
    if (Name.size() == 1 && Name[0] >= 'A' && Name[0] <= 'Z')
    {
        return Letters.substr(static_cast<size_t>(Name[0] - 'A'), 1);
    }
    static const FKey DigitKeys[] = {EKeys::Zero, EKeys::One, EKeys::Two, EKeys::Three, EKeys::Four,
                                     EKeys::Five, EKeys::Six, EKeys::Seven, EKeys::Eight, EKeys::Nine};
    for (size_t I = 0; I < std::size(DigitKeys); ++I)
    {
        if (Key == DigitKeys[I])
        {
            return Digits.substr(I, 1);
        }
    }
    return Key == EKeys::SpaceBar ? std::string_view(" ") : std::string_view();
}
} // namespace

void SEditableText::SetText(TAttribute<FText> InText)
{
    Text = std::move(InText);
    // During editing the new text replaces what the user has typed, and the caret moves to its end
    // because the old offset may not fit it.
    if (bEditing)
    {
        EditText = Text.Get().ToString();
        Caret = EditText.size();
    }
}

FText SEditableText::GetText() const
{
    return bEditing ? FText::FromString(EditText) : Text.Get();
}

void SEditableText::OnFocusReceived()
{
    bEditing = true;
    EditText = Text.Get().ToString();
    Caret = EditText.size();
    // Restarts the blink, so the caret shows at once.
    LastCaretActivitySeconds = FSlateApplication::Get().GetCurrentTime();
}

void SEditableText::OnFocusLost()
{
    if (!bEditing)
    {
        return;
    }
    const bool bCommit = !bSuppressFocusCommit;
    // Committing may rebuild the owner; the edit copy is done with first.
    const FText Final = FText::FromString(EditText);
    bEditing = false;
    // Replacing a bound attribute would cut it off from its source, so in that case the result
    // goes out through the delegate alone.
    if (!Text.IsBound())
    {
        Text.Set(Final);
    }
    if (bCommit)
    {
        OnTextCommitted.ExecuteIfBound(Final, ETextCommit::OnUserMovedFocus);
    }
}

void SEditableText::Edited()
{
    LastCaretActivitySeconds = FSlateApplication::Get().GetCurrentTime();
    // An unbound Text follows every edit, so it already holds the new text when OnTextChanged
    // runs.
    if (!Text.IsBound())
    {
        Text.Set(FText::FromString(EditText));
    }
    OnTextChanged.ExecuteIfBound(FText::FromString(EditText));
}

void SEditableText::Commit(ETextCommit::Type Kind)
{
    const FText Final = GetText();
    OnTextCommitted.ExecuteIfBound(Final, Kind);
    // Checked after the handler has run, since the handler may have moved the focus itself.
    if (bClearFocusOnCommit && HasKeyboardFocus())
    {
        // Dropping the focus leads to OnFocusLost, which would otherwise commit the same text a
        // second time as OnUserMovedFocus. The flag is up only around the call, so this relies on
        // OnFocusLost running inside it.
        bSuppressFocusCommit = true;
        FSlateApplication::Get().ClearKeyboardFocus();
        bSuppressFocusCommit = false;
    }
}

FReply SEditableText::OnKeyDown(const FGeometry&, const FKeyEvent& KeyEvent)
{
    const FKey& Key = KeyEvent.GetKey();
    if (!bEditing || PassesThrough(Key))
    {
        return FReply::Unhandled();
    }
    // With a filter bound, a character key is answered by trial: it is handled if the text with
    // its character inserted would pass, and goes on to the surrounding interface if not. With a
    // filter that accepts digits only, 5 is handled and A goes on.
    if (TextFilter.IsBound() && !IsEditingKey(Key))
    {
        // Its character event follows; the key stays here only when that character will.
        const std::string_view Typed = CharacterOf(Key);
        return !Typed.empty() && Allows(WithInserted(Typed)) ? FReply::Handled() : FReply::Unhandled();
    }
    if (Key == EKeys::Enter)
    {
        if (!KeyEvent.bIsRepeat)
        {
            Commit(ETextCommit::OnEnter);
        }
        return FReply::Handled();
    }
    const size_t Before = Caret;
    if (Key == EKeys::BackSpace && Caret > 0)
    {
        const size_t From = PreviousBoundary(EditText, Caret);
        // The deletion is tried on a copy, so a refusal by the filter leaves text and caret as
        // they were; the key still counts as handled.
        std::string Candidate = EditText;
        Candidate.erase(From, Caret - From);
        if (Allows(Candidate))
        {
            EditText = std::move(Candidate);
            Caret = From;
            Edited();
        }
    }
    else if (Key == EKeys::Delete && Caret < EditText.size())
    {
        std::string Candidate = EditText;
        // Removes one whole character, however many bytes it has. The caret keeps its offset, as
        // the text behind it moves up.
        Candidate.erase(Caret, NextBoundary(EditText, Caret) - Caret);
        if (Allows(Candidate))
        {
            EditText = std::move(Candidate);
            Edited();
        }
    }
    else if (Key == EKeys::Left)
    {
        Caret = PreviousBoundary(EditText, Caret);
    }
    else if (Key == EKeys::Right)
    {
        Caret = NextBoundary(EditText, Caret);
    }
    else if (Key == EKeys::Home)
    {
        Caret = 0;
    }
    else if (Key == EKeys::End)
    {
        Caret = EditText.size();
    }
    // Covers plain caret moves; a deletion has already restarted the blink in Edited().
    if (Caret != Before)
    {
        LastCaretActivitySeconds = FSlateApplication::Get().GetCurrentTime();
    }
    return FReply::Handled();
}

FReply SEditableText::OnKeyChar(const FGeometry&, const FCharacterEvent& CharacterEvent)
{
    if (!bEditing)
    {
        return FReply::Unhandled();
    }
    std::string Typed;
    for (const char Byte : CharacterEvent.Character)
    {
        // Control characters (line breaks, tabs, escapes) never enter a one-line field.
        const unsigned char Code = static_cast<unsigned char>(Byte);
        // Bytes of multi-byte UTF-8 characters are 0x80 or higher, so they all pass and such
        // characters stay whole.
        if (Code >= 0x20 && Code != 0x7F)
        {
            Typed += Byte;
        }
    }
    // Input made up of control characters alone is taken here without any change.
    if (Typed.empty())
    {
        return FReply::Handled();
    }
    std::string Candidate = WithInserted(Typed);
    if (!Allows(Candidate))
    {
        return FReply::Unhandled();
    }
    EditText = std::move(Candidate);
    // Counted in bytes, so typing é moves the caret by 2 and it lands right behind the inserted
    // text.
    Caret += Typed.size();
    Edited();
    return FReply::Handled();
}

bool SEditableText::Allows(std::string_view Candidate) const
{
    // The filter judges the whole text that would result, not just the part typed.
    return !TextFilter.IsBound() || TextFilter.Execute(Candidate);
}

std::string SEditableText::WithInserted(std::string_view Typed) const
{
    std::string Candidate = EditText;
    Candidate.insert(Caret, Typed);
    return Candidate;
}

// Finds the character boundary nearest to LocalX by measuring each prefix of the text, starting
// with the empty one at 0. On a tie the strict comparison keeps the earlier boundary: with
// boundaries at 0, 10 and 20, both 14 and 15 give the one at 10.
size_t SEditableText::CaretFromX(double LocalX) const
{
    size_t Best = 0;
    double BestDistance = std::fabs(LocalX);
    size_t Position = 0;
    while (Position < EditText.size())
    {
        Position = NextBoundary(EditText, Position);
        // The prefix is measured as a whole, the same way OnPaint places the caret, so a click and
        // the drawn caret agree.
        const double Width = FSlateFontMeasure::Measure(std::string_view(EditText).substr(0, Position), Font).X;
        if (std::fabs(Width - LocalX) < BestDistance)
        {
            Best = Position;
            BestDistance = std::fabs(Width - LocalX);
        }
    }
    return Best;
}

FReply SEditableText::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !IsEnabledInHierarchy())
    {
        return FReply::Unhandled();
    }
    FReply Reply = FReply::Handled();
    // The first click only asks for focus, and OnFocusReceived then puts the caret at the end;
    // clicks during editing place it.
    if (!bEditing)
    {
        Reply.SetUserFocus(shared_from_this());
        return Reply;
    }
    Caret = CaretFromX(MyGeometry.AbsoluteToLocal(MouseEvent.GetScreenSpacePosition()).X);
    LastCaretActivitySeconds = FSlateApplication::Get().GetCurrentTime();
    return Reply;
}

bool SEditableText::GetDumpColor(FLinearColor& OutColor) const
{
    OutColor = ColorAndOpacity.Get();
    return true;
}

FVector2D SEditableText::ComputeDesiredSize() const
{
    const std::string Shown = GetText().ToString();
    const double TextWidth = FSlateFontMeasure::Measure(Shown, Font).X;
    const double HintWidth = FSlateFontMeasure::Measure(HintText.Get().ToString(), Font).X;
    // Taking the wider of text and hint keeps the field from shrinking below its hint when typing
    // starts, and the extra width leaves room for a caret behind the last character.
    return {std::max(TextWidth, HintWidth) + CaretWidth, FSlateFontMeasure::GetMaxCharacterHeight(Font)};
}

int32_t SEditableText::OnPaint(const FGeometry& AllottedGeometry, const FSlateRect& ClipRect,
                               FSlateWindowElementList& OutElements, int32_t LayerId, bool bParentEnabled) const
{
    const FSlateRect Clip = AllottedGeometry.GetRenderRect().IntersectionWith(ClipRect);
    // Keeps text longer than the field from spilling over its neighbours. The clip must be popped
    // before returning.
    OutElements.PushClip(Clip);
    FLinearColor Color = ColorAndOpacity.Get();
    if (!bParentEnabled)
    {
        Color.A *= DisabledOpacity;
    }
    const std::string Shown = GetText().ToString();
    const FVector2D Origin = AllottedGeometry.GetAbsolutePosition();
    // The hint shows whenever the text is empty, even during editing. In a disabled field both
    // factors apply, leaving 0.5 * 0.5 = 0.25 of the normal opacity.
    if (Shown.empty())
    {
        FSlateDrawElement::MakeText(OutElements, LayerId, Origin, HintText.Get().ToString(), Font,
                                    Color.CopyWithNewOpacity(Color.A * HintOpacity));
    }
    else
    {
        FSlateDrawElement::MakeText(OutElements, LayerId, Origin, Shown, Font, Color);
    }
    const double SinceActivity = FSlateApplication::Get().GetCurrentTime() - LastCaretActivitySeconds;
    // The remainder within the period decides: 2.3 seconds after the last activity leaves 0.3 and
    // shows the caret, 2.7 leaves 0.7 and hides it. A negative span counts as 0.
    const bool bCaretOn = std::fmod(std::max(SinceActivity, 0.0), CaretBlinkPeriodSeconds) < CaretBlinkPeriodSeconds / 2;
    if (bEditing && HasKeyboardFocus() && bCaretOn)
    {
        const double CaretX = FSlateFontMeasure::Measure(std::string_view(EditText).substr(0, Caret), Font).X;
        FSlateDrawElement::MakeBox(OutElements, LayerId + 1,
                                   AllottedGeometry.ToPaintRect({CaretX, 0.0},
                                                                {CaretWidth, FSlateFontMeasure::GetMaxCharacterHeight(Font)}),
                                   CaretBrush, Color);
    }
    OutElements.PopClip();
    // The caret's layer is reported even when no caret is drawn, so the result does not change
    // with the blinking.
    return LayerId + 1;
}
