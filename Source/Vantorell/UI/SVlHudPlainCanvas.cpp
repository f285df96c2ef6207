/*
 * Shows the active challenge as a column of text lines and turns a chosen entry number into a
 * change on the display actor. Entries are numbered answer rows first, then the four actions, so
 * the row count decides what a number means both when drawing and when activating. The cursor, the
 * pick, the card order and the calibration flags live in the display; the view holds the widgets
 * and a copy of the lines it last drew. Activating a row writes the display's fields first and
 * then asks it to refresh the panel.
 */
#include "Vantorell/UI/SVlHudPlainCanvas.h"

#include "Platform/UI/SBorder.h"
#include "Platform/UI/SBox.h"
#include "Platform/UI/STextBlock.h"
#include "Platform/UI/SVerticalBox.h"
#include "Vantorell/Education/VlChallengeDefinition.h"
#include "Vantorell/UI/VlHUD.h"
#include "Vantorell/UI/VlStyle.h"

#include <algorithm>

#define LOCTEXT_NAMESPACE "VlVisor"

namespace
{
constexpr FLinearColor Main(0.93f, 0.91f, 0.87f, 1.0f);
constexpr FLinearColor Dim(0.70f, 0.70f, 0.68f, 0.85f);
constexpr FLinearColor Accent(0.48f, 0.84f, 1.0f, 1.0f);
constexpr FLinearColor Shadow(0.0f, 0.0f, 0.0f, 0.55f);

std::shared_ptr<STextBlock> MakeText(const FSlateFontInfo& Font, const FLinearColor& Colour, bool bWrap = false)
{
    auto Block = SNew<STextBlock>();
    Block->SetFont(Font);
    Block->SetColorAndOpacity(Colour);
    Block->SetAutoWrapText(bWrap);
    Block->SetShadowOffset({1, 1});
    Block->SetShadowColorAndOpacity(Shadow);
    return Block;
}
} // namespace

// ----- Challenge

SVlHudChallengeView::SVlHudChallengeView(TWeakObjectPtr<AVlHUD> InHud) : Hud(std::move(InHud))
{
    // Nothing is drawn here: the column stays empty until the first RebuildChallengePanel, which
    // refills this same box on each call.
    Lines = SNew<SVerticalBox>();
    auto Width = SNew<SBox>();
    // Text wraps at 460; with 22 of padding on either side the panel content comes to 504 wide.
    Width->SetWidthOverride(460);
    Width->SetContent(Lines);
    auto Panel = SNew<SBorder>();
    Panel->SetBorderImage(VlStyle::GetPanelBrush());
    Panel->SetPadding(FMargin(22, 18, 22, 18));
    Panel->SetContent(Width);
    SetContent(Panel);
}

// The kinds are tested in a fixed order: calibration, ordering, choice. ActivateChallengeRow and
// RebuildChallengePanel branch in the same order and must follow any change here, or a row would
// be drawn as one kind and activated as another.
int32_t SVlHudChallengeView::GetRowCount() const
{
    const AVlHUD* Display = Hud.Get();
    if (Display == nullptr || !Display->HasActiveChallenge())
    {
        return 0;
    }
    const FVlChallengeInstance Instance = Display->GetActiveChallenge();
    if (Instance.Template == EVlChallengeTemplate::CurvaCalibracion)
    {
        return CalibrationSteps;
    }
    if (!Instance.ExpectedOrder.empty())
    {
        // Counted from the player's order, not from the options, because RebuildChallengePanel
        // indexes ChallengeOrder by row.
        return static_cast<int32_t>(Display->ChallengeOrder.size());
    }
    if (Instance.Template == EVlChallengeTemplate::CompararImagenes || Instance.Template == EVlChallengeTemplate::EleccionMultiple ||
        Instance.ExpectedChoice >= 0)
    {
        return static_cast<int32_t>(Instance.Options.size());
    }
    return 0;
}

void SVlHudChallengeView::ActivateChallengeRow(int32_t Index)
{
    AVlHUD* Display = Hud.Get();
    if (Display == nullptr || Index < 0)
    {
        return;
    }
    const int32_t Rows = GetRowCount();
    if (Index < Rows)
    {
        const FVlChallengeInstance Instance = Display->GetActiveChallenge();
        if (Instance.Template == EVlChallengeTemplate::CurvaCalibracion)
        {
            if (Index < 3)
            {
                // One bit per standard: row 1 sets 0b010. Measuring the same standard twice
                // changes nothing, and the three may come in any order.
                Display->CalibrationStandardsMeasured |= 1 << Index;
            }
            else if (Index == 3)
            {
                // The line needs all three bits. With only rows 0 and 2 measured the mask is
                // 0b101, and this step leaves the line undrawn.
                Display->bCalibrationLineDrawn = Display->CalibrationStandardsMeasured == 0b111;
            }
            else
            {
                // The sample counts only once the line is drawn, so the steps cannot be skipped by
                // jumping to the last row.
                Display->bCalibrationSampleMeasured = Display->bCalibrationLineDrawn;
            }
        }
        else if (!Instance.ExpectedOrder.empty())
        {
            // Only picks the card up or puts it down; the order itself is not changed here.
            Display->bChallengeHolding = !Display->bChallengeHolding;
        }
        else
        {
            Display->ChallengeChoice = Index;
        }
        // Set before the refresh, so the redrawn panel marks the row just activated.
        Display->ChallengeCursor = Index;
        Display->RefreshChallengePanel();
        return;
    }
    // What is left past the rows is the action number. With four options, index 5 gives 1, the
    // hint; index 8 gives 4, which matches no action and does nothing.
    switch (Index - Rows)
    {
    case Check:
        Display->SubmitChallengeAnswer();
        break;
    case Hint:
        Display->ShowNextHint();
        break;
    case Example:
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

void SVlHudChallengeView::RebuildChallengePanel()
{
    Lines->ClearChildren();
    LinesShown.clear();
    const AVlHUD* Display = Hud.Get();
    if (Display == nullptr || !Display->HasActiveChallenge())
    {
        return;
    }
    // Empty texts are dropped along with their top padding, so optional parts such as feedback or
    // help leave no gap. LinesShown receives exactly the lines that got a slot, in the same order.
    auto Add = [this](const FText& Text, const FSlateFontInfo& Font, const FLinearColor& Colour, float Top) {
        if (Text.IsEmpty())
        {
            return;
        }
        auto Line = MakeText(Font, Colour, true);
        Line->SetText(Text);
        Lines->AddSlot().AutoHeight().Padding(FMargin(0, Top, 0, 0))[Line];
        LinesShown.push_back(Text);
    };
    const FVlChallengeInstance Instance = Display->GetActiveChallenge();
    const FVlChallengeVariant Variant = Display->GetActiveChallengeVariant();
    const FSlateFontInfo Body = VlStyle::GetFont("Regular", 12);

    Add(Display->GetChallengeTitle(), VlStyle::GetFont("Bold", 16), Main, 0);
    Add(Variant.BibleTask, Body, Dim, 8);
    Add(Instance.Prompt, Body, Main, 8);

    const int32_t Rows = GetRowCount();
    for (int32_t Row = 0; Row < Rows; ++Row)
    {
        const bool bCursor = Row == Display->ChallengeCursor;
        std::string Label;
        if (Instance.Template == EVlChallengeTemplate::CurvaCalibracion)
        {
            static const char* const Steps[] = {"Medir el patrón 1", "Medir el patrón 2", "Medir el patrón 3", "Trazar la recta",
                                                "Medir la muestra"};
            const bool bDone = Row < 3 ? (Display->CalibrationStandardsMeasured & (1 << Row)) != 0
                                       : (Row == 3 ? Display->bCalibrationLineDrawn : Display->bCalibrationSampleMeasured);
            Label = std::string(bDone ? "✓ " : "· ") + Steps[Row];
        }
        else if (!Instance.ExpectedOrder.empty())
        {
            // The row holds a position in Options: with an order of 2, 0, 1 the first row reads
            // "1. " and then the third option. A position outside Options shows the number alone.
            const int32_t Option = Display->ChallengeOrder[static_cast<size_t>(Row)];
            const bool bValid = Option >= 0 && Option < static_cast<int32_t>(Instance.Options.size());
            Label = std::to_string(Row + 1) + ". " + (bValid ? Instance.Options[static_cast<size_t>(Option)].ToString() : "");
        }
        else
        {
            Label = std::string(Row == Display->ChallengeChoice ? "(•) " : "( ) ") +
                    Instance.Options[static_cast<size_t>(Row)].ToString();
        }
        // A held card takes the warning colour over the cursor's accent, so the player can tell
        // carrying from pointing.
        const bool bHeld = bCursor && Display->bChallengeHolding;
        Add(FText::FromString((bCursor ? "› " : "  ") + Label), Body, bHeld ? VlStyle::Warning : (bCursor ? Accent : Main),
            Row == 0 ? 10.0f : 2.0f);
    }
    // No rows means a typed answer, shown with its unit; the antenna challenge has no rows either
    // but gets no answer line.
    if (Rows == 0 && Instance.Template != EVlChallengeTemplate::ApuntarAntena)
    {
        Add(FText::Format(LOCTEXT("PlainAnswer", "Respuesta: {0} {1}"), FText::FromString(Display->ChallengeAnswerText),
                          Instance.AnswerUnit),
            VlStyle::GetFont("Regular", 14), Main, 10);
    }

    // Must stay in the order of EAction, since both the brackets and ActivateChallengeRow go by
    // position.
    static const char* const Actions[] = {"Comprobar", "Pista (H)", "Ejemplo resuelto", "Pedir ayuda"};
    std::string Buttons;
    for (int32_t Action = 0; Action < ActionCount; ++Action)
    {
        const bool bCursor = Display->ChallengeCursor == Rows + Action;
        Buttons += (Action > 0 ? "  ·  " : "") + std::string(bCursor ? "[" : "") + Actions[Action] + (bCursor ? "]" : "");
    }
    Add(FText::FromString(Buttons), Body, Accent, 12);

    FText Status;
    Display->PrecheckChallengeAnswer(Status);
    Add(Status, Body, Dim, 8);
    Add(Display->ChallengeFeedback, Body, Display->bChallengeFeedbackCorrect ? VlStyle::Positive : VlStyle::Warning, 8);
    for (const FText& HintText : Display->ChallengeHints)
    {
        Add(HintText, Body, Dim, 4);
    }
    Add(Display->ChallengeHelpText, Body, Main, 8);
    if (Display->bShowWorkedExample)
    {
        Add(Variant.WorkedExample, Body, Dim, 8);
        for (size_t Step = 0; Step < Variant.Steps.size(); ++Step)
        {
            Add(FText::FromString(std::to_string(Step + 1) + ". " + Variant.Steps[Step].ToString()), Body, Dim, 2);
        }
    }
}
