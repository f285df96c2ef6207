// Filming at 1280×720 on the software rasteriser: one filmed frame as the shot runner asks for it
// (drawn, read back, encoded as PNG and written on the game thread, as the viewport does today), and
// the PNG encoding of a grainy frame alone, the stage that limits the rate. Frames written per
// second are the items per second of the first.

#include "Platform/Render/PngFile.h"
#include "Platform/Render/ScreenshotRequest.h"
#include "Platform/Render/Viewport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

namespace
{
constexpr int32_t Width = 1280;
constexpr int32_t Height = 720;

std::string ScratchFrame()
{
    return (std::filesystem::temp_directory_path() / ("vlbench-rodaje-" + std::to_string(::getpid()) + ".png")).string();
}

// A frame with dust grain, the hard case for the encoder.
FVlImage GrainyFrame()
{
    FVlImage Image;
    Image.Width = Width;
    Image.Height = Height;
    Image.Pixels.resize(static_cast<size_t>(Width) * Height);
    std::mt19937 Random(7);
    std::uniform_int_distribution<int> Grain(-12, 12);
    for (int32_t Y = 0; Y < Height; ++Y)
    {
        for (int32_t X = 0; X < Width; ++X)
        {
            const int Base = 90 + 80 * Y / Height;
            const auto Channel = [&](int Offset) { return static_cast<uint8_t>(std::clamp(Base + Offset + Grain(Random), 0, 255)); };
            Image.Pixels[static_cast<size_t>(Y) * Width + X] = FColor{Channel(60), Channel(10), Channel(-30), 255};
        }
    }
    return Image;
}

void DrawBackdrop(FVlViewport& Viewport)
{
    Viewport.BeginFrame();
    FSlateDrawElement::MakeBox(Viewport.GetWorldElements(), 0, FSlateRect(0, 0, Width, Height * 0.6f), FSlateBrush(),
                               FLinearColor(0.55f, 0.36f, 0.25f, 1.0f));
    FSlateDrawElement::MakeBox(Viewport.GetWorldElements(), 0, FSlateRect(0, Height * 0.6f, Width, Height), FSlateBrush(),
                               FLinearColor(0.42f, 0.24f, 0.14f, 1.0f));
}
} // namespace

static void FilmedFrameWritten(benchmark::State& State)
{
    FVlViewport Viewport;
    if (Viewport.Open({EVlViewportKind::Offscreen, Width, Height}) != EVlViewportKind::Offscreen)
    {
        State.SkipWithError("no offscreen OpenGL");
        return;
    }
    const std::string Path = ScratchFrame();
    for (auto _ : State)
    {
        FScreenshotRequest::RequestScreenshot(Path, false);
        DrawBackdrop(Viewport);
        Viewport.EndFrame();
    }
    State.SetItemsProcessed(State.iterations());
    std::filesystem::remove(Path);
    Viewport.Close();
}
BENCHMARK(FilmedFrameWritten)->Unit(benchmark::kMillisecond);

static void GrainyFrameEncodedAsPng(benchmark::State& State)
{
    const FVlImage Image = GrainyFrame();
    const std::string Path = ScratchFrame();
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(VlPng::Write(Path, Image));
    }
    State.SetItemsProcessed(State.iterations());
    std::filesystem::remove(Path);
}
BENCHMARK(GrainyFrameEncodedAsPng)->Unit(benchmark::kMillisecond);
