#pragma once

// The active science challenge on the display: title and level, the task and the question, the
// answer area of its template, four actions ("Comprobar", "Pista (H)", "Ejemplo resuelto", "Pedir
// ayuda"), the status line, the feedback of the last graded answer, the hints taken, the help from
// Earth, the worked example when unfolded, and the count of attempts.
//
// Answer areas by template: the aiming instructions (the antenna grades that one); one button per
// option for a choice; numbered cards with ▲ ▼ for an order; the calibration plot, its five steps
// and the number entry for the electrode; a number entry with its unit for the rest, and a second
// entry when the challenge asks for a second number too.
//
// Life: the display makes one in its begin-play and rebuilds it after every change to its
// challenge work; each rebuild empties the panel and refills it from the display's state and the
// education service, so the panel keeps nothing but the count of its rows and the widgets it last
// built. The display routes the accept, back and navigation keys; the panel's buttons take the
// mouse, never the keyboard focus, which belongs to the number entry while the selection rests on
// "Comprobar" (type, then Enter). The entry holds only what a number can (a sign, digits, one
// decimal comma or point): digits typed there never reach the game, and every other key does (H
// asks for a hint, P pauses). Tab passes between two number entries. Game thread only.

#include "Platform/Core/Name.h"
#include "Platform/Core/Object.h"
#include "Platform/Core/Text.h"
#include "Platform/Fonts/SlateFontInfo.h"
#include "Platform/Render/LinearColor.h"
#include "Platform/UI/Attribute.h"
#include "Platform/UI/SCompoundWidget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AVlHUD;
class SButton;
class SEditableText;
class SScrollBox;
class STextBlock;
class SVerticalBox;
struct FVlChallengeInstance;

class SVlChallengePanel : public SCompoundWidget
{
public:
    struct FArguments
    {
        TWeakObjectPtr<AVlHUD> HUD;
    };

    // The four actions after the rows, in order.
    enum EAction : int32_t
    {
        Check = 0,
        Hint = 1,
        Example = 2,
        Help = 3,
        ActionCount = 4,
    };
    // The calibration: three standards, the line, the sample.
    static constexpr int32_t CalibrationSteps = 5;
    // Width of the panel's frame, in interface units.
    static constexpr float PanelWidth = 480.0f;
    // Room left above the panel for the visor's dose and link readings, at the visor's full size.
    static constexpr float ClearanceAtFullSize = 150.0f;

    explicit SVlChallengePanel(const FArguments& Args);

    std::string_view GetTypeName() const override { return "SVlChallengePanel"; }

    // Empties the panel and fills it for the active challenge; empty (no rows) without one.
    void RebuildChallengePanel();
    // Performs an entry: a row of the layout (pick an option, pick up or drop a card, take a
    // calibration step), then the four actions. Rebuilds; out of range or without a display does nothing.
    void ActivateChallengeRow(int32_t Index);
    int32_t GetRowCount() const { return RowCount; }
    int32_t GetEntryCount() const { return RowCount + ActionCount; }

    // Bound to the status line, the attempts line and the action buttons' enabled state.
    FText GetPrecheckMessage() const;
    FText GetAttemptsText() const;
    bool IsEntryEnabled(int32_t Entry) const;

    // Gives the first number entry the keyboard while the selection rests on "Comprobar" and the
    // panel takes keys, and takes it away otherwise; a click into an entry brings the selection to
    // "Comprobar". The display calls it once a frame.
    void KeepEntryFocus();

    // Scrolls the notes (feedback, hints, help, worked example) by whole views, less a line so the
    // reader keeps their place: positive Pages on towards the end. Nothing when they all show.
    void ScrollNotes(int32_t Pages);
    // Whether the notes are longer than the room they have, as last laid out.
    bool AreNotesScrollable() const;

    // Room above the panel in a window WindowHeight pixels high; it shrinks with the visor.
    static float TopClearance(float WindowHeight);

    // A text with the panel's drop shadow.
    static std::shared_ptr<STextBlock> MakeChallengeText(const FText& Text, const FSlateFontInfo& Font,
                                                         TAttribute<FLinearColor> Colour, bool bAutoWrap);
    // The instance's value of that name; 0 when absent.
    static double ReadInstanceValue(const FVlChallengeInstance& Instance, FName Name);

    // What the last rebuild made, for the display's tests and tools.
    const std::vector<std::shared_ptr<SEditableText>>& GetNumberEntries() const { return NumberEntries; }
    std::shared_ptr<SButton> GetEntryButton(int32_t Entry) const;

    FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& KeyEvent) override;

private:
    void AddHeader(const FVlChallengeInstance& Instance);
    void AddOrderRows(const AVlHUD& Display, const FVlChallengeInstance& Instance);
    void AddChoiceRows(const AVlHUD& Display, const FVlChallengeInstance& Instance);
    void AddCalibrationRows(const AVlHUD& Display, const FVlChallengeInstance& Instance);
    void AddNumberEntries(const AVlHUD& Display, const FVlChallengeInstance& Instance);
    void AddActions(const AVlHUD& Display);
    std::shared_ptr<SButton> MakeEntryButton(int32_t Entry, bool bSelected, std::shared_ptr<SWidget> Label);
    std::shared_ptr<SEditableText> MakeNumberEntry(bool bSecond);
    // Which number entry holds the keyboard focus; -1 for none.
    int32_t FocusedEntry() const;

    TWeakObjectPtr<AVlHUD> HUD;
    std::shared_ptr<SVerticalBox> Content;
    int32_t RowCount = 0;
    // By entry: the rows' buttons (where a row is one) and the four actions; null where none.
    std::vector<std::shared_ptr<SButton>> EntryButtons;
    std::vector<std::shared_ptr<SEditableText>> NumberEntries;
    // The notes below the buttons as last built, so a rebuild that adds none keeps their scroll.
    std::shared_ptr<SScrollBox> NotesBox;
    std::string NotesSignature;
    // The display's selection when the focus was last kept: tells a click from a keyboard move.
    int32_t CursorSeen = -1;
};
