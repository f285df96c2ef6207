// The interface lays out and paints its whole widget tree every frame; a 500-widget tree (about a
// full notebook page and the visor's panels together) must take well under a millisecond.

#include "Platform/Render/WindowElementList.h"
#include "Platform/UI/SBorder.h"
#include "Platform/UI/SBox.h"
#include "Platform/UI/SButton.h"
#include "Platform/UI/SHorizontalBox.h"
#include "Platform/UI/SOverlay.h"
#include "Platform/UI/STextBlock.h"
#include "Platform/UI/SVerticalBox.h"
#include "Platform/UI/SlateApplication.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// Seven widgets a row: a bordered row of a wrapped text, a sized button with its label, and a value.
constexpr int32_t RowsPerColumn = 36;
constexpr int32_t Columns = 2;
constexpr int32_t WidgetsPerRow = 7;

std::shared_ptr<STextBlock> MakeText(TAttribute<FText> Text, bool bWrap)
{
    auto Block = SNew<STextBlock>();
    Block->SetText(std::move(Text));
    Block->SetFont(FSlateFontInfo(FName("Regular"), 8));
    Block->SetAutoWrapText(bWrap);
    Block->SetShadowOffset({1, 1});
    Block->SetShadowColorAndOpacity(FLinearColor(0, 0, 0, 0.55f));
    return Block;
}

// Builds the tree into the viewport; Counter feeds every bound text.
int32_t BuildTree(const int64_t& Counter, bool bTextsChange)
{
    FSlateApplication& App = FSlateApplication::Get();
    App.Reset();
    FSlateBrush Panel;
    Panel.DrawAs = ESlateBrushDrawType::RoundedBox;
    Panel.TintColor = FLinearColor(0.02f, 0.025f, 0.03f, 0.62f);
    Panel.OutlineSettings = {3, FLinearColor(1, 1, 1, 0.18f), 1};
    FButtonStyle Style;
    Style.SetNormal(Panel).SetHovered(Panel).SetPressed(Panel).SetNormalPadding(FMargin(10, 4)).SetPressedPadding(FMargin(10, 5, 10, 3));

    auto Row = SNew<SHorizontalBox>();
    int32_t Widgets = 2; // the root overlay and this row
    for (int32_t Column = 0; Column < Columns; ++Column)
    {
        auto Lines = SNew<SVerticalBox>();
        ++Widgets;
        for (int32_t Index = 0; Index < RowsPerColumn; ++Index)
        {
            const std::string Name = "Reserva de agua " + std::to_string(Column * RowsPerColumn + Index);
            TAttribute<FText> Value = TAttribute<FText>::Create([&Counter, bTextsChange, Index] {
                return FText::AsNumber(bTextsChange ? Counter + Index : Index);
            });
            auto Button = SNew<SButton>();
            Button->SetButtonStyle(Style);
            Button->SetContent(MakeText(FText::FromString("Ver"), false));
            auto ButtonBox = SNew<SBox>();
            ButtonBox->SetWidthOverride(60);
            ButtonBox->SetContent(Button);
            auto Cells = SNew<SHorizontalBox>();
            Cells->AddSlot().FillWidth(1)[MakeText(FText::FromString(Name + " · litros por sol"), true)];
            Cells->AddSlot().AutoWidth()[ButtonBox];
            Cells->AddSlot().AutoWidth().Padding(FMargin(6, 0, 0, 0))[MakeText(std::move(Value), false)];
            auto Border = SNew<SBorder>();
            Border->SetBorderImage(Panel);
            Border->SetContent(Cells);
            Lines->AddSlot().AutoHeight()[Border];
            Widgets += WidgetsPerRow;
        }
        Row->AddSlot().FillWidth(1)[Lines];
    }
    auto Root = SNew<SOverlay>();
    Root->AddSlot()[Row];
    App.GetGameViewport().AddViewportWidgetContent(Root, 10);
    return Widgets;
}

void RunFrames(benchmark::State& State, bool bTextsChange)
{
    int64_t Counter = 0;
    const int32_t Widgets = BuildTree(Counter, bTextsChange);
    FSlateApplication& App = FSlateApplication::Get();
    FSlateWindowElementList Elements(1600, 900);
    for (auto _ : State)
    {
        ++Counter;
        App.Tick(1.0f / 60.0f);
        Elements.Reset(1600, 900);
        benchmark::DoNotOptimize(App.Paint(Elements));
    }
    State.counters["widgets"] = Widgets;
    State.counters["elements"] = static_cast<double>(Elements.GetElements().size());
    App.Reset();
}

void BM_LayoutAndPaint500Widgets(benchmark::State& State)
{
    RunFrames(State, false);
}
BENCHMARK(BM_LayoutAndPaint500Widgets)->Unit(benchmark::kMicrosecond);

// Every value text changes every frame, so those texts are measured again each frame.
void BM_LayoutAndPaint500WidgetsTextsChanging(benchmark::State& State)
{
    RunFrames(State, true);
}
BENCHMARK(BM_LayoutAndPaint500WidgetsTextsChanging)->Unit(benchmark::kMicrosecond);
} // namespace
