// Wrapping a long text costs time linear in its words, whether it breaks into many lines or fits
// on one: the toolkit's text blocks and the paint helpers both measure each candidate line, and a
// notebook page or a worked example runs to hundreds of words.

#include "Platform/Fonts/FontMeasure.h"
#include "Platform/UI/TextWrap.h"
#include "Vantorell/UI/VlPaint.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// Words of a worked example, repeated to the length asked for.
std::string MakeText(int64_t Words)
{
    static const char* const Vocabulary[] = {
        "El",        "regolito", "lavado",  "pierde",     "perclorato", "en",      "cada",  "pasada,",
        "y",         "el",       "agua",    "perdida",    "(0.2 L)",    "vuelve",  "al",    "hábitat",
        "cuando",    "la",       "planta",  "de",         "reciclaje",  "funciona", "bien", "durante",
        "los",       "soles",    "de",      "invierno.",  "Calcula",    "cuántas", "veces", "hay",
        "que",       "lavarlo",  "hasta",   "que",        "el",         "residuo", "baje",  "del",
        "límite",    "seguro",   "para",    "las",        "semillas.",
    };
    constexpr int64_t VocabularySize = sizeof(Vocabulary) / sizeof(Vocabulary[0]);
    std::string Text;
    for (int64_t Index = 0; Index < Words; ++Index)
    {
        if (Index > 0)
        {
            Text += ' ';
        }
        Text += Vocabulary[Index % VocabularySize];
    }
    return Text;
}

constexpr float PanelWidth = 430.0f;
// Wide enough for any of these texts on one line: every word joins the line, none breaks it.
constexpr float Unbounded = 1.0e9f;

void WrapInToolkit(benchmark::State& State, float Width)
{
    const FSlateFontInfo Font(FName("Regular"), 11);
    const std::string Text = MakeText(State.range(0));
    FSlateFontMeasure::Measure(Text, Font); // faces loaded and advances cached
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(VlTextWrap::WrapLines(Text, Font, Width));
    }
    State.SetComplexityN(State.range(0));
}

void WrapInPaintHelpers(benchmark::State& State, float Width)
{
    const FSlateFontInfo Font(FName("Light"), 9);
    const std::string Text = MakeText(State.range(0));
    FSlateFontMeasure::Measure(Text, Font);
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(VlPaint::WrapText(Text, Font, Width));
    }
    State.SetComplexityN(State.range(0));
}
} // namespace

BENCHMARK_CAPTURE(WrapInToolkit, At430, PanelWidth)->RangeMultiplier(2)->Range(200, 1600)->Complexity();
BENCHMARK_CAPTURE(WrapInToolkit, Unbounded, Unbounded)->RangeMultiplier(2)->Range(200, 1600)->Complexity();
BENCHMARK_CAPTURE(WrapInPaintHelpers, At430, PanelWidth)->RangeMultiplier(2)->Range(200, 1600)->Complexity();
BENCHMARK_CAPTURE(WrapInPaintHelpers, Unbounded, Unbounded)->RangeMultiplier(2)->Range(200, 1600)->Complexity();
