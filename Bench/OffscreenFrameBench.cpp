// One 1600×900 interface frame drawn offscreen on the software rasteriser (no read-back), about
// what the visor draws (boxes, bars, lines, some forty texts): the cost of a captured frame.

#include "Platform/Render/Viewport.h"

#include <benchmark/benchmark.h>

#include <cmath>

static void DrawVisorLikeFrame(benchmark::State& State)
{
    FVlViewport Viewport;
    if (Viewport.Open({EVlViewportKind::Offscreen, 1600, 900}) != EVlViewportKind::Offscreen)
    {
        State.SkipWithError("no offscreen OpenGL");
        return;
    }
    FSlateBrush Panel;
    Panel.DrawAs = ESlateBrushDrawType::RoundedBox;
    Panel.TintColor = FLinearColor(0.02f, 0.025f, 0.03f, 0.62f);
    Panel.OutlineSettings = {3.0f, FLinearColor(1, 1, 1, 0.18f), 1.0f};
    for (auto _ : State)
    {
        Viewport.BeginFrame();
        FSlateWindowElementList& UI = Viewport.GetInterfaceElements();
        FSlateDrawElement::MakeBox(UI, 0, FSlateRect(1266, 34, 1566, 420), Panel);
        for (int I = 0; I < 40; ++I)
        {
            const float Y = 34.0f + 20.0f * I;
            FSlateDrawElement::MakeText(UI, 1, FVector2D(34, Y), "ENERGÍA 84 %  ·  3.2 kWh  ·  0.41 kW",
                                        FSlateFontInfo(FName(I % 2 ? "Light" : "Regular"), 9 + I % 6), FLinearColor::White);
            FSlateDrawElement::MakeBox(UI, 1, FSlateRect(1266, Y, 1266 + 7.5f * I, Y + 2), FSlateBrush(),
                                       FLinearColor(0.48f, 0.84f, 1, 1));
        }
        std::vector<FVector2D> Circle;
        for (int I = 0; I <= 48; ++I)
        {
            Circle.emplace_back(800 + 46 * std::cos(I * 6.2831853 / 48), 450 + 46 * std::sin(I * 6.2831853 / 48));
        }
        FSlateDrawElement::MakeLines(UI, 2, std::move(Circle), FLinearColor(0.5f, 0.95f, 0.62f, 0.8f));
        Viewport.EndFrame();
    }
}
BENCHMARK(DrawVisorLikeFrame)->Unit(benchmark::kMillisecond);
