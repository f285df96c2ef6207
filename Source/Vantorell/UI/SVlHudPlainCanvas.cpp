#include "Vantorell/UI/SVlHudPlainCanvas.h"

#include "Platform/UI/SBorder.h"
#include "Platform/UI/SBox.h"
#include "Platform/UI/SOverlay.h"
#include "Platform/UI/STextBlock.h"
#include "Platform/UI/SVerticalBox.h"
#include "Vantorell/Education/VlChallengeDefinition.h"
#include "Vantorell/UI/VlHUD.h"
#include "Vantorell/UI/VlHudStation.h"
#include "Vantorell/UI/VlStyle.h"
#include "Vantorell/World/Habitat/VlCap24Play.h"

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

// ----- Station

SVlHudStationView::SVlHudStationView(TWeakObjectPtr<AVlHUD> InHud) : Hud(std::move(InHud))
{
    Title = MakeText(VlStyle::GetFont("Bold", 16), Main);
    Feedback = MakeText(VlStyle::GetFont("Regular", 12), Main, true);
    auto Column = SNew<SVerticalBox>();
    Column->AddSlot().AutoHeight()[Title];
    Column->AddSlot().AutoHeight().Padding(FMargin(0, 10, 0, 0))[Feedback];
    auto Width = SNew<SBox>();
    Width->SetWidthOverride(420);
    Width->SetContent(Column);
    auto Panel = SNew<SBorder>();
    Panel->SetBorderImage(VlStyle::GetPanelBrush());
    Panel->SetPadding(FMargin(22, 18, 22, 18));
    Panel->SetContent(Width);
    SetContent(Panel);
}

void SVlHudStationView::Rebuild()
{
    const AVlHUD* Display = Hud.Get();
    const IVlHudStation* Station = VlHudStation::AsStation(Display != nullptr ? Display->GetCurrentStation() : nullptr);
    Title->SetText(Station != nullptr ? VlCap24Play::GetStationTitle(Station->GetStationId()) : FText());
    Feedback->SetText(Display != nullptr ? Display->StationFeedback : FText());
    Feedback->SetColorAndOpacity(Display == nullptr || Display->bStationFeedbackOk ? VlStyle::Positive : VlStyle::Warning);
}
