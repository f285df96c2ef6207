#include "Vantorell/UI/SVlHudPlainCanvas.h"

#include "Platform/UI/SBorder.h"
#include "Platform/UI/SBox.h"
#include "Platform/UI/SOverlay.h"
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

std::shared_ptr<SBorder> MakePanel(const std::shared_ptr<SWidget>& Content, const FMargin& Padding)
{
    auto Panel = SNew<SBorder>();
    Panel->SetBorderImage(VlStyle::GetPanelBrush());
    Panel->SetPadding(Padding);
    Panel->SetContent(Content);
    Panel->SetVisibility(EVisibility::Collapsed);
    return Panel;
}

bool IsVisorCard(EVlHudCard Card)
{
    return Card == EVlHudCard::Tierra || Card == EVlHudCard::Buzon || Card == EVlHudCard::FinCapitulo ||
           Card == EVlHudCard::Transicion;
}
} // namespace

// ----- Canvas

SVlHudPlainCanvas::SVlHudPlainCanvas(TWeakObjectPtr<AVlHUD> InHud) : Hud(std::move(InHud))
{
    SetVisibility(EVisibility::SelfHitTestInvisible);
    auto Layers = SNew<SOverlay>();
    const TWeakObjectPtr<AVlHUD> Weak = Hud;
    // Every part reads the display when the interface lays out and paints, so a change made
    // anywhere in the frame (a review tool's timer, an event) shows in that frame's picture.
    auto ShownWhen = [Weak](bool (*Rule)(const AVlHUD&)) {
        return TAttribute<EVisibility>::Create([Weak, Rule]() {
            const AVlHUD* Display = Weak.Get();
            return Display != nullptr && Rule(*Display) ? EVisibility::HitTestInvisible : EVisibility::Collapsed;
        });
    };
    auto TextOf = [Weak](FText (*Read)(const AVlHUD&)) {
        return TAttribute<FText>::Create([Weak, Read]() {
            const AVlHUD* Display = Weak.Get();
            return Display != nullptr ? Read(*Display) : FText();
        });
    };

    ToastLine = MakeText(VlStyle::GetFont("Regular", 15), Main);
    ToastLine->SetText(TextOf([](const AVlHUD& H) { return H.ToastText; }));
    ToastLine->SetColorAndOpacity(TAttribute<FLinearColor>::Create([Weak]() {
        const AVlHUD* Display = Weak.Get();
        return FLinearColor(Main.R, Main.G, Main.B, Display != nullptr ? Display->ToastAlpha : 0.0f);
    }));
    ToastBox = MakePanel(ToastLine, FMargin(18, 8, 18, 8));
    ToastBox->SetBorderBackgroundColor(TAttribute<FLinearColor>::Create([Weak]() {
        const AVlHUD* Display = Weak.Get();
        return FLinearColor(1, 1, 1, Display != nullptr ? Display->ToastAlpha : 0.0f);
    }));
    ToastBox->SetVisibility(ShownWhen([](const AVlHUD& H) { return H.ToastAlpha > 0.0f && !H.ToastText.IsEmpty(); }));
    Layers->AddSlot().HAlign(HAlign_Center).VAlign(VAlign_Top).Padding(FMargin(0, 28, 0, 0))[ToastBox];

    CardTitle = MakeText(VlStyle::GetFont("Bold", 22), Main);
    CardTitle->SetText(TextOf([](const AVlHUD& H) { return GetCardTitle(H.Card); }));
    CardFooter = MakeText(VlStyle::GetFont("Regular", 12), Dim);
    CardFooter->SetText(TextOf([](const AVlHUD& H) { return GetCardFooter(H.Card); }));
    auto CardColumn = SNew<SVerticalBox>();
    CardColumn->AddSlot().AutoHeight()[CardTitle];
    CardColumn->AddSlot().AutoHeight().Padding(FMargin(0, 14, 0, 0))[CardFooter];
    CardBox = MakePanel(CardColumn, FMargin(36, 24, 36, 24));
    CardBox->SetVisibility(ShownWhen([](const AVlHUD& H) { return IsVisorCard(H.Card); }));
    Layers->AddSlot().HAlign(HAlign_Center).VAlign(VAlign_Center)[CardBox];

    auto PauseColumn = SNew<SVerticalBox>();
    auto PauseTitle = MakeText(VlStyle::GetFont("Bold", 20), Main);
    PauseTitle->SetText(LOCTEXT("PauseTitle", "Pausa"));
    PauseColumn->AddSlot().AutoHeight().Padding(FMargin(0, 0, 0, 12))[PauseTitle];
    for (int32_t Row = 0; Row < AVlHUD::PauseRowCount; ++Row)
    {
        auto Line = MakeText(VlStyle::GetFont("Regular", 13), Main);
        Line->SetText(TAttribute<FText>::Create([Weak, Row]() {
            const AVlHUD* Display = Weak.Get();
            if (Display == nullptr)
            {
                return FText();
            }
            const FText Text = Display->GetPauseMenuRow(Row);
            return Row == Display->PauseRow ? FText::FromString("› " + Text.ToString()) : Text;
        }));
        Line->SetColorAndOpacity(TAttribute<FLinearColor>::Create([Weak, Row]() {
            const AVlHUD* Display = Weak.Get();
            return Display != nullptr && Row == Display->PauseRow ? Accent : Main;
        }));
        PauseColumn->AddSlot().AutoHeight().Padding(FMargin(0, 2, 0, 2))[Line];
        PauseRows.push_back(Line);
    }
    PauseBox = MakePanel(PauseColumn, FMargin(40, 24, 40, 24));
    PauseBox->SetVisibility(ShownWhen([](const AVlHUD& H) { return H.IsPauseMenuOpen(); }));
    // Above a card: the menu is independent of it and takes the keys while open.
    Layers->AddSlot(1).HAlign(HAlign_Center).VAlign(VAlign_Center)[PauseBox];

    SetContent(Layers);
}

FText SVlHudPlainCanvas::GetCardTitle(EVlHudCard Card)
{
    switch (Card)
    {
    case EVlHudCard::Tierra:
        return LOCTEXT("EarthTitle", "Tierra · centro de control de la VUD");
    case EVlHudCard::Buzon:
        return LOCTEXT("MailTitle", "Buzón y registro de comunicaciones");
    case EVlHudCard::FinCapitulo:
        return LOCTEXT("EndTitle", "Capítulo 12 · Una voz a 13 minutos");
    case EVlHudCard::Transicion:
        return LOCTEXT("TransTitle", "Soles 1–17");
    default:
        return FText();
    }
}

FText SVlHudPlainCanvas::GetCardFooter(EVlHudCard Card)
{
    switch (Card)
    {
    case EVlHudCard::Tierra:
        return LOCTEXT("EarthFooter", "E o Espacio · volver a Marte");
    case EVlHudCard::Buzon:
        return LOCTEXT("MailFooter", "B o Esc · cerrar");
    case EVlHudCard::FinCapitulo:
        return LOCTEXT("EndFooter", "E · cerrar");
    case EVlHudCard::Transicion:
        return LOCTEXT("TransFooter", "E · continuar");
    default:
        return FText();
    }
}

FText SVlHudPlainCanvas::GetToastShown() const
{
    return VlVisibility::IsPainted(ToastBox->GetVisibility()) ? ToastLine->GetText() : FText();
}

FText SVlHudPlainCanvas::GetCardTitleShown() const
{
    return VlVisibility::IsPainted(CardBox->GetVisibility()) ? CardTitle->GetText() : FText();
}

int32_t SVlHudPlainCanvas::GetSelectedRowShown() const
{
    const AVlHUD* Display = Hud.Get();
    return Display != nullptr && VlVisibility::IsPainted(PauseBox->GetVisibility()) ? Display->PauseRow : -1;
}

std::vector<FText> SVlHudPlainCanvas::GetPauseRowsShown() const
{
    std::vector<FText> Rows;
    if (VlVisibility::IsPainted(PauseBox->GetVisibility()))
    {
        for (const std::shared_ptr<STextBlock>& Row : PauseRows)
        {
            Rows.push_back(Row->GetText());
        }
    }
    return Rows;
}

// ----- Challenge

SVlHudChallengeView::SVlHudChallengeView(TWeakObjectPtr<AVlHUD> InHud) : Hud(std::move(InHud))
{
    Lines = SNew<SVerticalBox>();
    auto Width = SNew<SBox>();
    Width->SetWidthOverride(460);
    Width->SetContent(Lines);
    auto Panel = SNew<SBorder>();
    Panel->SetBorderImage(VlStyle::GetPanelBrush());
    Panel->SetPadding(FMargin(22, 18, 22, 18));
    Panel->SetContent(Width);
    SetContent(Panel);
}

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
                Display->CalibrationStandardsMeasured |= 1 << Index;
            }
            else if (Index == 3)
            {
                Display->bCalibrationLineDrawn = Display->CalibrationStandardsMeasured == 0b111;
            }
            else
            {
                Display->bCalibrationSampleMeasured = Display->bCalibrationLineDrawn;
            }
        }
        else if (!Instance.ExpectedOrder.empty())
        {
            Display->bChallengeHolding = !Display->bChallengeHolding;
        }
        else
        {
            Display->ChallengeChoice = Index;
        }
        Display->ChallengeCursor = Index;
        Display->RefreshChallengePanel();
        return;
    }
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
            const int32_t Option = Display->ChallengeOrder[static_cast<size_t>(Row)];
            const bool bValid = Option >= 0 && Option < static_cast<int32_t>(Instance.Options.size());
            Label = std::to_string(Row + 1) + ". " + (bValid ? Instance.Options[static_cast<size_t>(Option)].ToString() : "");
        }
        else
        {
            Label = std::string(Row == Display->ChallengeChoice ? "(•) " : "( ) ") +
                    Instance.Options[static_cast<size_t>(Row)].ToString();
        }
        const bool bHeld = bCursor && Display->bChallengeHolding;
        Add(FText::FromString((bCursor ? "› " : "  ") + Label), Body, bHeld ? VlStyle::Warning : (bCursor ? Accent : Main),
            Row == 0 ? 10.0f : 2.0f);
    }
    if (Rows == 0 && Instance.Template != EVlChallengeTemplate::ApuntarAntena)
    {
        Add(FText::Format(LOCTEXT("PlainAnswer", "Respuesta: {0} {1}"), FText::FromString(Display->ChallengeAnswerText),
                          Instance.AnswerUnit),
            VlStyle::GetFont("Regular", 14), Main, 10);
    }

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
