/*
 * Builds the panel on which the player reads and answers a challenge, and routes clicks, typed
 * text and keys into the display (AVlHUD), which holds the working state. RebuildChallengePanel
 * discards the widgets and makes them again from that state, while bound attributes keep the
 * status line, the attempts and the buttons' enabled state current between rebuilds. Rows and
 * action buttons share one index, rows first and actions from RowCount on, and the display's
 * ChallengeCursor counts the same way. RowCount and EntryButtons must therefore be set before a
 * row or button is added. KeepEntryFocus reconciles the keyboard focus with that cursor.
 */
#include "Vantorell/UI/SVlChallengePanel.h"

#include "Platform/Core/StringUtil.h"
#include "Platform/UI/SBorder.h"
#include "Platform/UI/SBox.h"
#include "Platform/UI/SButton.h"
#include "Platform/UI/SEditableText.h"
#include "Platform/UI/SHorizontalBox.h"
#include "Platform/UI/SScrollBox.h"
#include "Platform/UI/STextBlock.h"
#include "Platform/UI/SVerticalBox.h"
#include "Platform/UI/SlateApplication.h"
#include "Vantorell/Core/VlTypesLibrary.h"
#include "Vantorell/Education/VlChallengeDefinition.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Vantorell/UI/SVlCalibrationPlot.h"
#include "Vantorell/UI/SVlHudCanvas.h"
#include "Vantorell/UI/VlHUD.h"
#include "Vantorell/UI/VlStyle.h"

#include <algorithm>

#define LOCTEXT_NAMESPACE "VlRetoPanel"

namespace
{
// These four colours are fixed and stay out of Palette, so a change of the colour-blind setting
// leaves them alone. Colours that carry a verdict or a state come from VlStyle::Positive and
// VlStyle::Warning instead.
constexpr FLinearColor TextColour(0.93f, 0.91f, 0.87f, 1.0f);
constexpr FLinearColor Dim(0.7f, 0.7f, 0.68f, 0.85f);
constexpr FLinearColor Accent(0.48f, 0.84f, 1.0f, 1.0f);
constexpr FLinearColor Shadow(0.0f, 0.0f, 0.0f, 0.55f);
// The calibration plot's height in a window of PlotFullHeightWindow pixels or more; below that it
// loses PlotShrinkPerPixel for each pixel the window lacks, down to PlotMinHeight.
constexpr float PlotHeight = 190.0f;
constexpr float PlotFullHeightWindow = 900.0f;
// With these values a window of 800 pixels gives 190 - 100 * 0.35 = 155, and the floor of 120 is
// reached at 700 pixels.
constexpr float PlotShrinkPerPixel = 0.35f;
constexpr float PlotMinHeight = 120.0f;
// Pixels kept free below the panel when it fills the window's height.
constexpr float BottomMargin = 12.0f;
// Pixels of the last view that a page of the notes keeps in sight.
constexpr float NotesPageOverlap = 20.0f;
// Thousandths of an em between the capitals of headings.
constexpr int32_t HeadingSpacing = 180;

// The answer area a challenge gets.
enum class ELayout : uint8_t
{
    // Shows only a line of instructions, with neither rows nor a number entry.
    Aiming,
    Choice,
    Order,
    // The one layout with both rows and a number entry: the plot, the measuring steps and then the
    // answer field.
    Calibration,
    Number,
};

bool IsChoiceTemplate(EVlChallengeTemplate Template)
{
    return Template == EVlChallengeTemplate::CompararImagenes || Template == EVlChallengeTemplate::EleccionMultiple;
}

// A non-empty expected order makes an order challenge out of other templates too, so the template
// alone does not tell whether the rows are cards.
bool IsOrderChallenge(const FVlChallengeInstance& Instance)
{
    return Instance.Template == EVlChallengeTemplate::OrdenarLista || Instance.Template == EVlChallengeTemplate::Codigo ||
           !Instance.ExpectedOrder.empty();
}

// The first match wins, so the order of the tests matters: aiming and choice templates keep their
// own layout even when the instance carries an expected order, while a calibration or number
// template with one is shown as cards.
ELayout LayoutOf(const FVlChallengeInstance& Instance)
{
    if (Instance.Template == EVlChallengeTemplate::ApuntarAntena)
    {
        return ELayout::Aiming;
    }
    if (IsChoiceTemplate(Instance.Template))
    {
        return ELayout::Choice;
    }
    if (IsOrderChallenge(Instance))
    {
        return ELayout::Order;
    }
    return Instance.Template == EVlChallengeTemplate::CurvaCalibracion ? ELayout::Calibration : ELayout::Number;
}

// Rows of the answer area, counted with the order first so an aiming challenge that expects an
// order still lets the keys reach its cards.
int32_t RowsOf(const FVlChallengeInstance& Instance, const AVlHUD& Display)
{
    if (IsOrderChallenge(Instance))
    {
        return static_cast<int32_t>(Display.ChallengeOrder.size());
    }
    if (IsChoiceTemplate(Instance.Template))
    {
        return static_cast<int32_t>(Instance.Options.size());
    }
    // Aiming and number challenges have no rows, which puts "Comprobar" at entry 0 for them.
    return Instance.Template == EVlChallengeTemplate::CurvaCalibracion ? SVlChallengePanel::CalibrationSteps : 0;
}

bool HasNumberEntry(ELayout Layout)
{
    return Layout == ELayout::Number || Layout == ELayout::Calibration;
}

// Steps 0 to 2 are the standards, each one bit of the mask: step 1 tests 0b010. Step 3 is the
// line, and a higher step reads the sample's flag.
bool IsCalibrationStepDone(const AVlHUD& Display, int32_t Step)
{
    if (Step < SVlCalibrationPlot::StandardCount)
    {
        return (Display.CalibrationStandardsMeasured & (1 << Step)) != 0;
    }
    return Step == SVlCalibrationPlot::StandardCount ? Display.bCalibrationLineDrawn : Display.bCalibrationSampleMeasured;
}

// A colour of the palette read at every paint, so a change of the colour-blind setting shows at once.
TAttribute<FLinearColor> Palette(const FLinearColor& Colour)
{
    // The lambda keeps a reference to the caller's colour, not a copy, so the colour must outlive
    // the widget. Pass the VlStyle colours themselves; a temporary or a local would leave the
    // attribute reading a dead object.
    return TAttribute<FLinearColor>::Create([&Colour]() { return Colour; });
}

// A heading in spaced capitals.
std::shared_ptr<STextBlock> MakeHeading(const FText& Text, float Size, const FLinearColor& Colour)
{
    auto Block = SVlChallengePanel::MakeChallengeText(Text.ToUpper(), VlStyle::GetFont("Regular", Size), Colour, false);
    Block->SetLetterSpacing(HeadingSpacing);
    return Block;
}

// A text read from the display's panel at every paint; empty once the display is gone.
TAttribute<FText> BoundText(const TWeakObjectPtr<AVlHUD>& HUD, FText (SVlChallengePanel::*Read)() const)
{
    // The panel is looked up through the display at each read instead of being captured, so the
    // attribute holds no pointer to a panel that may have been replaced or destroyed in the
    // meantime.
    return TAttribute<FText>::Create([HUD, Read]() {
        const AVlHUD* Owner = HUD.Get();
        const SVlChallengePanel* Panel = Owner != nullptr ? Owner->GetChallengePanel().get() : nullptr;
        return Panel != nullptr ? (Panel->*Read)() : FText();
    });
}

// What a number entry may hold while the player types: the start of a plain decimal (a sign,
// digits, one decimal comma or point). Letters are refused, so the game's keys (H for a hint, P
// for the pause) still work while the entry has the keyboard.
bool CanGrowIntoNumber(std::string_view Text)
{
    // The comma becomes a point and a 0 is appended before the test, so unfinished input passes:
    // an empty text is tested as "0", "-" as "-0" and "3," as "3.0". The changed copy serves only
    // the test, and the entry keeps what was typed.
    std::string Number(Text);
    std::replace(Number.begin(), Number.end(), ',', '.');
    return VlString::IsPlainDecimal(Number + "0");
}

// Order cards are borders, not buttons, so they borrow the normal brush of the button styles to
// match the rows of the other layouts.
const FSlateBrush& RowBrush(bool bSelected)
{
    return bSelected ? VlStyle::GetSelectedButtonStyle().Normal : VlStyle::GetButtonStyle().Normal;
}
} // namespace

SVlChallengePanel::SVlChallengePanel(const FArguments& Args) : HUD(Args.HUD)
{
    // Content has to exist before the rebuild at the end of the constructor, which returns without
    // building anything when it is null. Later rebuilds empty and refill this same box, so the
    // frame around it is made only once.
    Content = SNew<SVerticalBox>();
    auto Frame = SNew<SBorder>();
    Frame->SetBorderImage(VlStyle::GetPanelBrush());
    Frame->SetPadding(FMargin(20, 16, 20, 16));
    Frame->SetContent(Content);
    auto Width = SNew<SBox>();
    Width->SetWidthOverride(PanelWidth);
    // Never taller than the window below the visor's readings: the notes give way and scroll.
    const std::weak_ptr<SBorder> WeakFrame = Frame;
    // The height is worked out at each read, so the panel follows both its content and a resized
    // window. The frame is measured at PanelWidth, the width it really gets, because wrapped text
    // is taller in a narrower column.
    Width->SetHeightOverride(TAttribute<float>::Create([WeakFrame]() {
        const std::shared_ptr<SBorder> Shown = WeakFrame.lock();
        const float Window = static_cast<float>(FSlateApplication::Get().GetGameViewport().GetViewportSize().Y);
        return Shown ? std::min(Shown->GetDesiredHeightForWidth(PanelWidth), Window - TopClearance(Window) - BottomMargin)
                     : 0.0f;
    }));
    Width->SetContent(Frame);
    // The panel starts below the visor's dose and link readings, which scale with the window.
    auto Clearance = SNew<SBox>();
    // An empty box serves as the gap. It uses the same TopClearance as the height limit above; if
    // the two differed, the panel could run past the window's bottom edge or stop short of it.
    Clearance->SetHeightOverride(TAttribute<float>::Create([]() {
        return TopClearance(static_cast<float>(FSlateApplication::Get().GetGameViewport().GetViewportSize().Y));
    }));
    auto Column = SNew<SVerticalBox>();
    Column->AddSlot().AutoHeight()[Clearance];
    Column->AddSlot().AutoHeight()[Width];
    SetContent(Column);
    RebuildChallengePanel();
}

// The gap grows and shrinks with the scale of the visor's canvas: where ScaleForHeight gives 0.5,
// the panel starts at half of ClearanceAtFullSize.
float SVlChallengePanel::TopClearance(float WindowHeight)
{
    return ClearanceAtFullSize * SVlHudCanvas::ScaleForHeight(WindowHeight);
}

// The colour is an attribute, so callers can hand over a fixed colour or one from Palette that is
// read again later. With bAutoWrap false the text stays on one line, as headings, arrows and
// button labels need.
std::shared_ptr<STextBlock> SVlChallengePanel::MakeChallengeText(const FText& Text, const FSlateFontInfo& Font,
                                                                 TAttribute<FLinearColor> Colour, bool bAutoWrap)
{
    auto Block = SNew<STextBlock>();
    Block->SetText(Text);
    Block->SetFont(Font);
    Block->SetColorAndOpacity(std::move(Colour));
    Block->SetAutoWrapText(bAutoWrap);
    Block->SetShadowOffset({1, 1});
    Block->SetShadowColorAndOpacity(Shadow);
    return Block;
}

// A value the instance lacks reads as 0, so a missing entry cannot be told apart from a real zero.
double SVlChallengePanel::ReadInstanceValue(const FVlChallengeInstance& Instance, FName Name)
{
    return Instance.Values.Get(Name, 0.0);
}

// Gives null for an index out of range and also for an order row: its card is a border whose arrow
// buttons are not registered in EntryButtons.
std::shared_ptr<SButton> SVlChallengePanel::GetEntryButton(int32_t Entry) const
{
    return Entry >= 0 && Entry < static_cast<int32_t>(EntryButtons.size()) ? EntryButtons[static_cast<size_t>(Entry)]
                                                                             : nullptr;
}

// ----- Rebuild

void SVlChallengePanel::RebuildChallengePanel()
{
    if (!Content)
    {
        return;
    }
    // The entry that had the keyboard gets it back in the new build; the old widgets go silent, so
    // an entry losing its focus as it goes cannot write its text into the next challenge.
    const int32_t Refocus = FocusedEntry();
    // The focused entry had to be looked up before this point, because FocusedEntry searches
    // NumberEntries. Clearing that list is also what silences the old entries, whose handlers
    // write only while they are found in it.
    Content->ClearChildren();
    EntryButtons.clear();
    NumberEntries.clear();
    RowCount = 0;
    const AVlHUD* Display = HUD.Get();
    // Without a display or an active challenge the panel stays empty, with RowCount 0 and no
    // buttons or entries left from the previous build.
    if (Display == nullptr || !Display->HasActiveChallenge())
    {
        return;
    }
    // Copies, so the rows below are all built from one state of the challenge.
    const FVlChallengeInstance Instance = Display->GetActiveChallenge();
    const FVlChallengeVariant Variant = Display->GetActiveChallengeVariant();
    const ELayout Layout = LayoutOf(Instance);
    RowCount = RowsOf(Instance, *Display);
    // Slots for the rows and the actions are made in advance because MakeEntryButton stores by
    // index and drops a button whose index is out of range. With three options the rows take slots
    // 0 to 2 and the actions start at 3.
    EntryButtons.assign(static_cast<size_t>(RowCount + ActionCount), nullptr);

    AddHeader(Instance);
    if (!Variant.BibleTask.IsEmpty())
    {
        Content->AddSlot().AutoHeight().Padding(FMargin(0, 8, 0, 0))
            [MakeChallengeText(Variant.BibleTask, VlStyle::GetFont("Light", 10.5f), Dim, true)];
    }
    Content->AddSlot().AutoHeight().Padding(FMargin(0, 10, 0, 0))
        [MakeChallengeText(Instance.Prompt, VlStyle::GetFont("Regular", 13.5f), TextColour, true)];

    switch (Layout)
    {
    case ELayout::Aiming:
        Content->AddSlot().AutoHeight().Padding(FMargin(0, 10, 0, 0))[MakeChallengeText(
            LOCTEXT("AimHow", "Acércate a la antena y pulsa E para mover el plato. La barra de señal aparece en el centro del visor."),
            VlStyle::GetFont("Light", 11), Dim, true)];
        break;
    case ELayout::Choice:
        AddChoiceRows(*Display, Instance);
        break;
    case ELayout::Order:
        AddOrderRows(*Display, Instance);
        break;
    case ELayout::Calibration:
        AddCalibrationRows(*Display, Instance);
        break;
    case ELayout::Number:
        break;
    }
    // The entry comes after the switch because two layouts share it; in a calibration it stands
    // below the plot and the steps.
    if (HasNumberEntry(Layout))
    {
        AddNumberEntries(*Display, Instance);
    }
    AddActions(*Display);

    auto Status = SNew<STextBlock>();
    Status->SetFont(VlStyle::GetFont("Light", 9.5f));
    Status->SetColorAndOpacity(Palette(VlStyle::Warning));
    Status->SetAutoWrapText(true);
    // The message is asked of the display again at each read, so it follows the answer while the
    // player types, without a rebuild.
    Status->SetText(BoundText(HUD, &SVlChallengePanel::GetPrecheckMessage));
    // An empty status line takes no room between the buttons and the feedback.
    Status->SetVisibility(TAttribute<EVisibility>::Create([Weak = HUD]() {
        const AVlHUD* Owner = Weak.Get();
        const SVlChallengePanel* Panel = Owner != nullptr ? Owner->GetChallengePanel().get() : nullptr;
        return Panel != nullptr && !Panel->GetPrecheckMessage().IsEmpty() ? EVisibility::HitTestInvisible
                                                                          : EVisibility::Collapsed;
    }));
    Content->AddSlot().AutoHeight().Padding(FMargin(0, 6, 0, 0))[Status];

    // Feedback, hints, help and the worked example grow with the work on the challenge; they scroll
    // when the window is too short for all of it, showing their end after each addition.
    auto Notes = SNew<SScrollBox>();
    // All the note texts joined, one per line. Comparing it with the previous build's tells a
    // rebuild that merely moved the selection from one that brought new notes.
    std::string Signature;
    auto AddNote = [&Notes, &Signature](const std::shared_ptr<STextBlock>& Note, float Top) {
        Notes->AddSlot().Padding(FMargin(0, Top, 0, 0))[Note];
        Signature += Note->GetText().ToString();
        Signature += '\n';
    };
    if (!Display->ChallengeFeedback.IsEmpty())
    {
        AddNote(MakeChallengeText(Display->ChallengeFeedback, VlStyle::GetFont("Regular", 11.5f),
                                  Palette(Display->bChallengeFeedbackCorrect ? VlStyle::Positive : VlStyle::Warning), true),
                8);
    }
    // The display holds the hints shown so far and the numbering starts at 1, so the first reads
    // "Pista 1:".
    for (size_t I = 0; I < Display->ChallengeHints.size(); ++I)
    {
        AddNote(MakeChallengeText(FText::Format(LOCTEXT("HintN", "Pista {0}: {1}"), static_cast<int32_t>(I + 1),
                                                Display->ChallengeHints[I]),
                                  VlStyle::GetFont("Light", 10.5f), Accent, true),
                6);
    }
    if (!Display->ChallengeHelpText.IsEmpty())
    {
        AddNote(MakeChallengeText(Display->ChallengeHelpText, VlStyle::GetFont("Regular", 11), Palette(VlStyle::Positive), true), 8);
    }
    if (Display->bShowWorkedExample)
    {
        AddNote(MakeHeading(LOCTEXT("ExampleTitle", "Ejemplo resuelto · Cuaderno"), 8.5f, Dim), 12);
        AddNote(MakeChallengeText(Variant.WorkedExample, VlStyle::GetFont("Light", 10.5f), TextColour, true), 4);
        for (size_t I = 0; I < Variant.Steps.size(); ++I)
        {
            AddNote(MakeChallengeText(FText::Format(LOCTEXT("StepN", "{0}. {1}"), static_cast<int32_t>(I + 1), Variant.Steps[I]),
                                      VlStyle::GetFont("Light", 10), Dim, true),
                    3);
        }
    }
    if (Notes->NumSlots() > 0)
    {
        constexpr float End = 1.0e9f; // clamped to the end at the first layout
        // With unchanged notes the new box takes over the old one's offset, so choosing another
        // option does not make the text jump. A new hint changes the signature and the box opens
        // at its end. The old offset must be read here, before NotesBox is replaced below.
        Notes->SetScrollOffset(Signature == NotesSignature && NotesBox ? NotesBox->GetScrollOffset() : End);
        // The first note's gap stands outside the scrolled part, so a line scrolled half out of
        // view never touches the buttons.
        Content->AddSlot().FillHeight(1.0f).Padding(FMargin(0, 6, 0, 0))[Notes];
        NotesBox = Notes;
    }
    else
    {
        // Without notes the box is dropped, which makes AreNotesScrollable false and so hides the
        // page keys and turns ScrollNotes into a no-op.
        NotesBox.reset();
    }
    NotesSignature = std::move(Signature);

    auto Attempts = SNew<STextBlock>();
    Attempts->SetFont(VlStyle::GetFont("Light", 9));
    Attempts->SetColorAndOpacity(Dim);
    Attempts->SetText(BoundText(HUD, &SVlChallengePanel::GetAttemptsText));
    // The page keys, named beside the attempts while the notes need them, so the line's height
    // never changes with it.
    auto PageKeys = MakeChallengeText(LOCTEXT("NotesKeys", "Re Pág / Av Pág · desplazar"), VlStyle::GetFont("Light", 9), Dim, false);
    // Hidden, unlike the Collapsed of the status line, keeps the text's room in the footer, so the
    // attempts beside it do not shift when the keys appear.
    PageKeys->SetVisibility(TAttribute<EVisibility>::Create([Weak = HUD]() {
        const AVlHUD* Owner = Weak.Get();
        const SVlChallengePanel* Panel = Owner != nullptr ? Owner->GetChallengePanel().get() : nullptr;
        return Panel != nullptr && Panel->AreNotesScrollable() ? EVisibility::HitTestInvisible : EVisibility::Hidden;
    }));
    auto Footer = SNew<SHorizontalBox>();
    Footer->AddSlot().FillWidth(1.0f)[Attempts];
    Footer->AddSlot().AutoWidth().Padding(FMargin(12, 0, 0, 0))[PageKeys];
    Content->AddSlot().AutoHeight().Padding(FMargin(0, 10, 0, 0))[Footer];

    // Focus goes to an entry only while the panel is active and the selection stands on
    // "Comprobar" (entry RowCount); otherwise a rebuild would take the keyboard away from the
    // rows.
    if (!NumberEntries.empty() && Display->IsChallengePanelActive() && Display->ChallengeCursor == RowCount)
    {
        // The old index is limited to the entries of this build: focus on the second field (1)
        // falls back to 0 if only one field remains. When no entry had the focus, the first gets
        // it.
        const size_t Entry = Refocus >= 0 ? std::min<size_t>(static_cast<size_t>(Refocus), NumberEntries.size() - 1) : 0;
        FSlateApplication::Get().SetKeyboardFocus(NumberEntries[Entry]);
    }
}

void SVlChallengePanel::AddHeader(const FVlChallengeInstance& Instance)
{
    // Needs a live display and does not test for it; RebuildChallengePanel has already returned if
    // there is none.
    const AVlHUD* Display = HUD.Get();
    auto Header = SNew<SHorizontalBox>();
    Header->AddSlot().FillWidth(1.0f)[MakeHeading(Display->GetChallengeTitle(), 10, Accent)];
    Header->AddSlot().AutoWidth().Padding(FMargin(12, 0, 0, 0))
        [MakeHeading(UVlTypesLibrary::AcademicLevelName(Instance.Level), 8.5f, Dim)];
    Content->AddSlot().AutoHeight()[Header];
}

// Makes the button for one entry, a row or an action. Its handlers capture the weak display and
// the index rather than this panel, and reach whichever panel the display holds when they run.
std::shared_ptr<SButton> SVlChallengePanel::MakeEntryButton(int32_t Entry, bool bSelected, std::shared_ptr<SWidget> Label)
{
    auto Button = SNew<SButton>();
    Button->SetButtonStyle(bSelected ? VlStyle::GetSelectedButtonStyle() : VlStyle::GetButtonStyle());
    // The keyboard belongs to the display's selection and the number entry, never to a button.
    Button->SetIsFocusable(false);
    Button->SetContent(std::move(Label));
    const TWeakObjectPtr<AVlHUD> Weak = HUD;
    // Asked at each read, so "Comprobar" can become available as soon as the typed text passes the
    // precheck, with no rebuild in between.
    Button->SetEnabled(TAttribute<bool>::Create([Weak, Entry]() {
        const AVlHUD* Owner = Weak.Get();
        const SVlChallengePanel* Panel = Owner != nullptr ? Owner->GetChallengePanel().get() : nullptr;
        return Panel != nullptr && Panel->IsEntryEnabled(Entry);
    }));
    Button->SetOnClicked(FOnClicked::CreateLambda([Weak, Entry]() {
        AVlHUD* Owner = Weak.Get();
        if (Owner != nullptr && Owner->GetChallengePanel())
        {
            Owner->GetChallengePanel()->ActivateChallengeRow(Entry);
        }
        return FReply::Handled();
    }));
    if (Entry >= 0 && Entry < static_cast<int32_t>(EntryButtons.size()))
    {
        EntryButtons[static_cast<size_t>(Entry)] = Button;
    }
    return Button;
}

void SVlChallengePanel::AddOrderRows(const AVlHUD& Display, const FVlChallengeInstance& Instance)
{
    const TWeakObjectPtr<AVlHUD> Weak = HUD;
    // The click handler takes its own copy of the weak pointer, because the reference held by this
    // outer lambda ends with the method while the button lives on. These arrows move a card
    // directly, without picking it up first or changing the cursor here.
    auto MoveButton = [&Weak](const char* Arrow, int32_t Index, int32_t Delta) {
        auto Button = SNew<SButton>();
        Button->SetButtonStyle(VlStyle::GetButtonStyle());
        Button->SetIsFocusable(false);
        Button->SetContentPadding(FMargin(6, 0, 6, 0));
        Button->SetContent(MakeChallengeText(FText::AsCultureInvariant(Arrow), VlStyle::GetFont("Regular", 9), TextColour, false));
        Button->SetOnClicked(FOnClicked::CreateLambda([Weak, Index, Delta]() {
            if (AVlHUD* Owner = Weak.Get())
            {
                Owner->MoveOrderEntry(Index, Delta);
            }
            return FReply::Handled();
        }));
        return Button;
    };
    const int32_t Count = static_cast<int32_t>(Display.ChallengeOrder.size());
    for (int32_t I = 0; I < Count; ++I)
    {
        const bool bCursor = I == Display.ChallengeCursor;
        // ChallengeOrder lists option indices by position: with {2, 0, 1} the first card shows the
        // third option. The number on a card is its position, not the option's index, so it stays
        // in place when cards move.
        const int32_t Option = Display.ChallengeOrder[static_cast<size_t>(I)];
        // An index outside the options leaves the card's text empty instead of reading past the
        // end; the card still takes its position so that rows and cursor stay aligned.
        const bool bKnown = Option >= 0 && Option < static_cast<int32_t>(Instance.Options.size());
        auto Row = SNew<SHorizontalBox>();
        Row->AddSlot().AutoWidth().Padding(FMargin(0, 0, 10, 0)).VAlign(VAlign_Center)[MakeChallengeText(
            FText::AsNumber(I + 1), VlStyle::GetFont("Bold", 11),
            bCursor && Display.bChallengeHolding ? Palette(VlStyle::Warning) : TAttribute<FLinearColor>(Accent), false)];
        Row->AddSlot().FillWidth(1.0f).VAlign(VAlign_Center)[MakeChallengeText(
            bKnown ? Instance.Options[static_cast<size_t>(Option)] : FText(), VlStyle::GetFont("Regular", 11), TextColour, true)];
        Row->AddSlot().AutoWidth().Padding(FMargin(6, 0, 0, 0)).VAlign(VAlign_Center)[MoveButton("▲", I, -1)];
        Row->AddSlot().AutoWidth().Padding(FMargin(4, 0, 0, 0)).VAlign(VAlign_Center)[MoveButton("▼", I, +1)];
        auto Card = SNew<SBorder>();
        Card->SetBorderImage(RowBrush(bCursor));
        if (bCursor && Display.bChallengeHolding)
        {
            // The card in hand stands out in the colour of its number.
            Card->SetBorderBackgroundColor(Palette(VlStyle::Warning));
        }
        Card->SetPadding(FMargin(10, 5, 10, 5));
        Card->SetContent(Row);
        Content->AddSlot().AutoHeight().Padding(FMargin(0, I == 0 ? 12.0f : 4.0f, 0, 0))[Card];
    }
    Content->AddSlot().AutoHeight().Padding(FMargin(0, 6, 0, 0))[MakeChallengeText(
        LOCTEXT("CardKeys", "↑↓ elegir  ·  Intro coger y soltar  ·  o las flechas de cada tarjeta"),
        VlStyle::GetFont("Light", 9), Dim, true)];
}

void SVlChallengePanel::AddChoiceRows(const AVlHUD& Display, const FVlChallengeInstance& Instance)
{
    for (int32_t I = 0; I < static_cast<int32_t>(Instance.Options.size()); ++I)
    {
        // The cursor and the chosen option are separate and both get the selected style, so two
        // rows can be highlighted at once. The filled circle marks the one that counts as the
        // answer.
        const bool bChosen = I == Display.ChallengeChoice;
        const FText Label = FText::Format(LOCTEXT("Opt", "{0}  {1}"), FText::AsCultureInvariant(bChosen ? "●" : "○"),
                                          Instance.Options[static_cast<size_t>(I)]);
        Content->AddSlot().AutoHeight().Padding(FMargin(0, I == 0 ? 12.0f : 4.0f, 0, 0))[MakeEntryButton(
            I, I == Display.ChallengeCursor || bChosen,
            MakeChallengeText(Label, VlStyle::GetFont("Regular", 11.5f), TextColour, true))];
    }
}

void SVlChallengePanel::AddCalibrationRows(const AVlHUD& Display, const FVlChallengeInstance& Instance)
{
    // In a short window the plot gives up some of its height, so the entry, the buttons and what the
    // player learns below them still fit.
    auto PlotBox = SNew<SBox>();
    PlotBox->SetHeightOverride(TAttribute<float>::Create([]() {
        const float WindowHeight = static_cast<float>(FSlateApplication::Get().GetGameViewport().GetViewportSize().Y);
        // The upper bound matters as much as the floor: in a window of 1080 pixels the formula
        // alone would give 253, and the clamp brings it back to 190.
        return std::clamp(PlotHeight - (PlotFullHeightWindow - WindowHeight) * PlotShrinkPerPixel, PlotMinHeight, PlotHeight);
    }));
    PlotBox->SetContent(SNew<SVlCalibrationPlot>(SVlCalibrationPlot::FArguments{HUD}));
    Content->AddSlot().AutoHeight().Padding(FMargin(0, 10, 0, 0))[PlotBox];
    const FText Standard[SVlCalibrationPlot::StandardCount] = {
        LOCTEXT("Std1", "Medir el patrón de {0} mg/g"),
        LOCTEXT("Std2", "Medir el patrón de {0} mg/g"),
        LOCTEXT("Std3", "Medir el patrón de {0} mg/g"),
    };
    for (int32_t Step = 0; Step < CalibrationSteps; ++Step)
    {
        FText Label;
        if (Step < SVlCalibrationPlot::StandardCount)
        {
            // Builds the value names "patron_0_mgg" to "patron_2_mgg", the concentrations the plot
            // reads too, so the labels and the plotted points agree.
            const double Concentration =
                ReadInstanceValue(Instance, FName(std::string("patron_") + std::to_string(Step) + "_mgg"));
            Label = FText::Format(Standard[Step], FText::AsNumber(Concentration));
        }
        else
        {
            Label = Step == SVlCalibrationPlot::StandardCount ? LOCTEXT("Fit", "Trazar la recta de calibración")
                                                              : LOCTEXT("Sample", "Medir la muestra de regolito");
        }
        // The mark and colour come from the display's progress. A finished step keeps its button,
        // and pressing it again changes no progress.
        const bool bDone = IsCalibrationStepDone(Display, Step);
        const FText Row = FText::Format(LOCTEXT("CurveRow", "{0}  {1}"), FText::AsCultureInvariant(bDone ? "✓" : "·"), Label);
        Content->AddSlot().AutoHeight().Padding(FMargin(0, 4, 0, 0))[MakeEntryButton(
            Step, Step == Display.ChallengeCursor,
            MakeChallengeText(Row, VlStyle::GetFont("Regular", 10.5f), bDone ? Palette(VlStyle::Positive) : TAttribute<FLinearColor>(TextColour), true))];
    }
}

// Makes one answer field tied to the display's text. The display owns the text: the field shows it
// through an attribute and writes each edit back, so a rebuild in the middle of typing loses
// nothing.
std::shared_ptr<SEditableText> SVlChallengePanel::MakeNumberEntry(bool bSecond)
{
    const TWeakObjectPtr<AVlHUD> Weak = HUD;
    // The text the entry writes: the first or the second number of the answer.
    auto Target = [bSecond](AVlHUD& Owner) -> std::string& {
        return bSecond ? Owner.ChallengeAnswerText2 : Owner.ChallengeAnswerText;
    };
    auto Entry = SNew<SEditableText>();
    Entry->SetFont(VlStyle::GetFont("Regular", 15));
    Entry->SetColorAndOpacity(TextColour);
    Entry->SetHintText(LOCTEXT("NumberHint", "tu respuesta"));
    Entry->SetTextFilter(FOnIsTextAllowed::CreateLambda([](std::string_view Text) { return CanGrowIntoNumber(Text); }));
    Entry->SetText(TAttribute<FText>::Create([Weak, Target]() {
        AVlHUD* Owner = Weak.Get();
        return Owner != nullptr ? FText::FromString(Target(*Owner)) : FText();
    }));
    // Only the entries of the newest build write: an old one losing its focus as it goes stays silent.
    const std::weak_ptr<SEditableText> Self = Entry;
    auto IsCurrent = [Weak, Self]() {
        AVlHUD* Owner = Weak.Get();
        const SVlChallengePanel* Panel = Owner != nullptr ? Owner->GetChallengePanel().get() : nullptr;
        const std::shared_ptr<SEditableText> Me = Self.lock();
        return Panel != nullptr && Me &&
               std::find(Panel->NumberEntries.begin(), Panel->NumberEntries.end(), Me) != Panel->NumberEntries.end();
    };
    Entry->SetOnTextChanged(FOnTextChanged::CreateLambda([Weak, Target, IsCurrent](const FText& Text) {
        if (IsCurrent())
        {
            // The unchecked dereference rests on IsCurrent, which is true only if the display is
            // alive and its panel lists this entry.
            Target(*Weak.Get()) = Text.ToString();
        }
    }));
    Entry->SetOnTextCommitted(FOnTextCommitted::CreateLambda([Weak, Target, IsCurrent](const FText& Text, ETextCommit::Type Kind) {
        // Every edit is already stored; focus moving away must not write back an edit copy older
        // than the display's text (a new challenge, or the text set by the display itself).
        if (Kind != ETextCommit::OnEnter || !IsCurrent())
        {
            return;
        }
        AVlHUD* Owner = Weak.Get();
        // The text must be stored before submitting, since SubmitChallengeAnswer takes no argument
        // and the answer lives in the display.
        Target(*Owner) = Text.ToString();
        Owner->SubmitChallengeAnswer();
    }));
    // Being in this list is what lets the entry write. The order counts as well: the first number
    // is index 0 and the second 1, on which the refocus after a rebuild and the Tab key rely.
    NumberEntries.push_back(Entry);
    return Entry;
}

void SVlChallengePanel::AddNumberEntries(const AVlHUD& Display, const FVlChallengeInstance& Instance)
{
    // Frames one field and puts its unit beside it. The field fills the width that the unit
    // leaves.
    auto AddEntry = [this](const std::shared_ptr<SEditableText>& Entry, const FText& Unit, float Top) {
        auto Field = SNew<SBorder>();
        Field->SetBorderImage(VlStyle::GetSelectedButtonStyle().Normal);
        Field->SetPadding(FMargin(10, 6, 10, 6));
        Field->SetContent(Entry);
        auto Row = SNew<SHorizontalBox>();
        Row->AddSlot().FillWidth(1.0f)[Field];
        Row->AddSlot().AutoWidth().Padding(FMargin(10, 0, 0, 0)).VAlign(VAlign_Center)
            [MakeChallengeText(Unit, VlStyle::GetFont("Regular", 13), Dim, false)];
        Content->AddSlot().AutoHeight().Padding(FMargin(0, Top, 0, 0))[Row];
    };
    AddEntry(MakeNumberEntry(false), Instance.AnswerUnit, 12);
    // The display decides whether the answer has a second part. Its field is added after the
    // first, which fixes its place in NumberEntries.
    if (Display.ChallengeWantsSecondNumber())
    {
        Content->AddSlot().AutoHeight().Padding(FMargin(0, 8, 0, 0))[MakeChallengeText(
            LOCTEXT("SecondNumber", "Y la elevación del plato hacia la Tierra (Tab cambia de casilla):"),
            VlStyle::GetFont("Light", 10.5f), Dim, true)];
        AddEntry(MakeNumberEntry(true), FText::AsCultureInvariant("°"), 4);
    }
}

void SVlChallengePanel::AddActions(const AVlHUD& Display)
{
    // The position in this list is the action's offset from RowCount, the same offset that
    // ActivateChallengeRow and IsEntryEnabled switch on. A reordered label would sit on a button
    // that does something else.
    const FText Labels[ActionCount] = {
        LOCTEXT("Check", "Comprobar"),
        LOCTEXT("Hint", "Pista (H)"),
        Display.bShowWorkedExample ? LOCTEXT("HideExample", "Ocultar ejemplo") : LOCTEXT("Example", "Ejemplo resuelto"),
        LOCTEXT("Help", "Pedir ayuda"),
    };
    auto Row = SNew<SHorizontalBox>();
    for (int32_t Action = 0; Action < ActionCount; ++Action)
    {
        const int32_t Entry = RowCount + Action;
        Row->AddSlot().AutoWidth().Padding(FMargin(0, 0, 8, 0))[MakeEntryButton(
            Entry, Entry == Display.ChallengeCursor,
            MakeChallengeText(Labels[Action], VlStyle::GetFont("Regular", 10.5f), TextColour, false))];
    }
    Content->AddSlot().AutoHeight().Padding(FMargin(0, 14, 0, 0))[Row];
}

// ----- Entries

void SVlChallengePanel::ActivateChallengeRow(int32_t Index)
{
    // Handles the activation of an entry. A row changes the display's answer state, takes the
    // cursor and rebuilds the panel at once; an action is passed to the display. Negative indices
    // and those past the last action do nothing.
    AVlHUD* Display = HUD.Get();
    if (Display == nullptr || Index < 0)
    {
        return;
    }
    if (Index < RowCount)
    {
        // The template decides what a row means here: an option to choose, a calibration step to
        // carry out or, in the remaining case, a card to pick up or put down.
        const EVlChallengeTemplate Template = Display->GetActiveChallenge().Template;
        if (IsChoiceTemplate(Template))
        {
            Display->ChallengeChoice = Index;
        }
        else if (Template == EVlChallengeTemplate::CurvaCalibracion)
        {
            if (Index < SVlCalibrationPlot::StandardCount)
            {
                // Bits are only ever added here, so the standards can be measured in any order and
                // repeated without effect. After the first and third the mask is 0b101, and the
                // line still cannot be drawn.
                Display->CalibrationStandardsMeasured |= 1 << Index;
            }
            else if (Index == SVlCalibrationPlot::StandardCount)
            {
                // The line needs all three standards, the sample needs the line.
                Display->bCalibrationLineDrawn = Display->bCalibrationLineDrawn || Display->CalibrationStandardsMeasured == 0b111;
            }
            else
            {
                // A step tried too early leaves its flag false, yet the row still takes the cursor
                // below. Once set, the flag stays set.
                Display->bCalibrationSampleMeasured = Display->bCalibrationSampleMeasured || Display->bCalibrationLineDrawn;
            }
        }
        else
        {
            // The same row activation picks a card up and puts it down, by flipping one flag;
            // which card is held follows from ChallengeCursor.
            Display->bChallengeHolding = !Display->bChallengeHolding;
        }
        // A row clicked with the mouse takes the selection along, so the keys go on from there.
        Display->ChallengeCursor = Index;
        // The marks and highlights are fixed when the rows are built, so a changed row shows only
        // after a rebuild. The return keeps a row index out of the action switch.
        RebuildChallengePanel();
        return;
    }
    switch (Index - RowCount)
    {
    case Check:
        Display->SubmitChallengeAnswer();
        break;
    case Hint:
        Display->ShowNextHint();
        break;
    case Example:
        // The flag lives in the display, so the example stays open across rebuilds; the refresh
        // adds or removes its notes and swaps the button's label.
        Display->bShowWorkedExample = !Display->bShowWorkedExample;
        Display->RefreshChallengePanel();
        break;
    case Help:
        Display->RequestChallengeHelp();
        break;
    default:
        break;
    }
}

// Runs the display's precheck for its message alone and ignores the verdict, which IsEntryEnabled
// uses. The text is empty without a display, and an empty text collapses the status line.
FText SVlChallengePanel::GetPrecheckMessage() const
{
    const AVlHUD* Display = HUD.Get();
    FText Message;
    if (Display != nullptr)
    {
        Display->PrecheckChallengeAnswer(Message);
    }
    return Message;
}

FText SVlChallengePanel::GetAttemptsText() const
{
    const AVlHUD* Display = HUD.Get();
    if (Display == nullptr)
    {
        return FText();
    }
    const int32_t Attempts = Display->GetChallengeAttempts();
    // Both texts spell the limit out as three, so a change to AttemptsBeforeHelp has to be carried
    // into them by hand.
    return Attempts >= UVlEducationSubsystem::AttemptsBeforeHelp
               ? LOCTEXT("HelpReady", "Tres intentos: ya puedes pedir ayuda.")
               : FText::Format(LOCTEXT("Attempts", "Intentos: {0} de 3 antes de pedir ayuda"), Attempts);
}

bool SVlChallengePanel::IsEntryEnabled(int32_t Entry) const
{
    const AVlHUD* Display = HUD.Get();
    if (Display == nullptr || Entry < 0)
    {
        return false;
    }
    // Rows give a negative difference and so reach the default case: with RowCount 3, entry 1
    // gives -2.
    switch (Entry - RowCount)
    {
    case Check:
    {
        FText Ignored;
        // An aiming challenge is answered at the antenna, not with this button, so the precheck is
        // not even asked for it.
        return Display->GetActiveChallenge().Template != EVlChallengeTemplate::ApuntarAntena &&
               Display->PrecheckChallengeAnswer(Ignored);
    }
    case Help:
        // Help can be asked for once: as soon as its text is shown, the button goes off.
        return Display->IsChallengeHelpAvailable() && Display->ChallengeHelpText.IsEmpty();
    default:
        // The rows, the hint and the worked example.
        return Entry < GetEntryCount();
    }
}

// Moves the notes by whole pages, up for a negative count. The test also guarantees that NotesBox
// is not null below.
void SVlChallengePanel::ScrollNotes(int32_t Pages)
{
    if (!AreNotesScrollable())
    {
        return;
    }
    // A view of 200 pixels moves by 180. In a very low view the step stays at 20 pixels, because a
    // zero or negative step would stop the keys or reverse them.
    const float Page = std::max(NotesBox->GetViewHeight() - NotesPageOverlap, NotesPageOverlap);
    NotesBox->SetScrollOffset(std::clamp(NotesBox->GetScrollOffset() + static_cast<float>(Pages) * Page, 0.0f,
                                         NotesBox->GetScrollOffsetOfEnd()));
}

bool SVlChallengePanel::AreNotesScrollable() const
{
    // The end offset is above 0 only when the notes are taller than their view.
    return NotesBox && NotesBox->GetScrollOffsetOfEnd() > 0.0f;
}

// ----- Keyboard focus

int32_t SVlChallengePanel::FocusedEntry() const
{
    // Gives the index of the number entry that has the keyboard, or -1 when the focus is elsewhere
    // or nowhere. Only entries of the current build count.
    const std::shared_ptr<SWidget> Focused = FSlateApplication::Get().GetKeyboardFocusedWidget();
    for (size_t I = 0; Focused && I < NumberEntries.size(); ++I)
    {
        if (NumberEntries[I] == Focused)
        {
            return static_cast<int32_t>(I);
        }
    }
    return -1;
}

// Settles disagreements between the keyboard focus and the display's selection. A focused entry
// wins over a cursor that stands elsewhere; with no entry focused, a cursor on "Comprobar" brings
// the focus to the first field.
void SVlChallengePanel::KeepEntryFocus()
{
    AVlHUD* Display = HUD.Get();
    const int32_t Focused = FocusedEntry();
    const bool bTakesKeys = Display != nullptr && !NumberEntries.empty() && Display->IsChallengePanelActive() &&
                            Display->IsChallengePanelVisible();
    if (!bTakesKeys)
    {
        // Focus is cleared only when one of this panel's entries has it, so a widget elsewhere
        // keeps the keyboard while the panel is hidden or inactive.
        if (Focused >= 0)
        {
            FSlateApplication::Get().ClearKeyboardFocus();
        }
        return;
    }
    if (Focused >= 0 && Display->ChallengeCursor != RowCount)
    {
        // A click into the entry: the selection follows it to "Comprobar", whose Enter it shares.
        Display->ChallengeCursor = RowCount;
        Display->RefreshChallengePanel();
        return;
    }
    if (Focused < 0 && Display->ChallengeCursor == RowCount)
    {
        // Because this runs only when no entry is focused, a player typing in the second field is
        // not thrown back to the first.
        FSlateApplication::Get().SetKeyboardFocus(NumberEntries.front());
    }
}

FReply SVlChallengePanel::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& KeyEvent)
{
    const int32_t Focused = FocusedEntry();
    if (KeyEvent.GetKey() == EKeys::Tab && Focused >= 0 && NumberEntries.size() > 1)
    {
        // The remainder makes Tab go round: from field 0 to 1, and from 1 back to 0. With a single
        // entry, or with none focused, the key goes on to the base class.
        FSlateApplication::Get().SetKeyboardFocus(NumberEntries[static_cast<size_t>(Focused + 1) % NumberEntries.size()]);
        return FReply::Handled();
    }
    return SCompoundWidget::OnKeyDown(MyGeometry, KeyEvent);
}
