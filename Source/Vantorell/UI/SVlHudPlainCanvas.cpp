#include "Vantorell/UI/SVlHudPlainCanvas.h"

#include "Platform/UI/SBorder.h"
#include "Platform/UI/SBox.h"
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
} // namespace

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
