#include "Platform/Render/Viewport.h"

#include "Platform/Config/GameUserSettings.h"
#include "Platform/Fonts/FontMeasure.h"
#include "Platform/Render/GlHeaders.h"
#include "Platform/Render/PngFile.h"
#include "Platform/Render/RenderLog.h"
#include "Platform/Render/ScreenshotRequest.h"

#include <algorithm>
#include <cmath>
#include <chrono>

namespace
{
// How much nearer the viewer a world text's depth is taken at the least, against the surface it
// stands on.
constexpr double MinWorldTextLeadCm = 4.0;

const char* KindName(EVlViewportKind Kind)
{
    switch (Kind)
    {
    case EVlViewportKind::Window: return "window";
    case EVlViewportKind::Offscreen: return "offscreen";
    case EVlViewportKind::Null: return "null";
    }
    return "null";
}

double SecondsSince(std::chrono::steady_clock::time_point Start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}
} // namespace

FVlViewport::~FVlViewport()
{
    Close();
}

EVlViewportKind FVlViewport::ChooseKind(bool bHeadless)
{
    if (!bHeadless && FVlSdlWindow::IsDisplayAvailable())
    {
        return EVlViewportKind::Window;
    }
    return EVlViewportKind::Offscreen;
}

EVlViewportKind FVlViewport::Open(const FOptions& Options)
{
    Close();
    Width = std::max(Options.Width, 1);
    Height = std::max(Options.Height, 1);
    Kind = Options.Kind;
    if (Kind == EVlViewportKind::Window)
    {
        if (Window.Open(Options.Title, Width, Height) && Renderer.Initialize())
        {
            Window.GetDrawableSize(Width, Height);
        }
        else
        {
            Window.Close();
            UE_LOG(LogRender, Warning, "Render: no window; drawing offscreen instead");
            Kind = EVlViewportKind::Offscreen;
        }
    }
    if (Kind == EVlViewportKind::Offscreen && !(Offscreen.Create(Width, Height) && Renderer.Initialize()))
    {
        Offscreen.Destroy();
        UE_LOG(LogRender, Warning, "Render: no offscreen OpenGL; frames will not be drawn");
        Kind = EVlViewportKind::Null;
    }
    if (Kind != EVlViewportKind::Null)
    {
        // Without it the interface is still drawn, over a cleared world.
        SceneRenderer.Initialize();
    }
    bDrawOnlyAskedFrames = Options.bDrawOnlyAskedFrames;
    bFrameRequested = false;
    PendingSeconds = 0.0f;
    FScreenshotRequest::SetDrawingViewportOpen(Kind != EVlViewportKind::Null);
    bOpen = true;
    UE_LOG(LogRender, Log, "Render: %s viewport %dx%d", KindName(Kind), Width, Height);
    BeginFrame();
    return Kind;
}

void FVlViewport::Close()
{
    if (!bOpen)
    {
        return;
    }
    if ((Renderer.IsInitialized() || SceneRenderer.IsInitialized()) && MakeCurrent())
    {
        SceneRenderer.Shutdown();
        Renderer.Shutdown();
    }
    FScreenshotRequest::SetDrawingViewportOpen(false);
    // Every frame handed over reaches the disk (or fails) before the viewport is gone.
    if (Writer != nullptr)
    {
        Writer->Flush();
        const FVlFrameWriter::FStageSeconds Written = Writer->GetStageSeconds();
        ShotStages.Encode += Written.Encode;
        ShotStages.Write += Written.Write;
        Writer.reset();
    }
    if (Kind == EVlViewportKind::Window && bMouseCaptured)
    {
        Devices.SetMouseCaptured(false);
    }
    bMouseCaptured = false;
    Offscreen.Destroy();
    Window.Close();
    bOpen = false;
    Kind = EVlViewportKind::Null;
}

bool FVlViewport::MakeCurrent()
{
    switch (Kind)
    {
    case EVlViewportKind::Window: return Window.MakeCurrent();
    case EVlViewportKind::Offscreen: return Offscreen.MakeCurrent();
    case EVlViewportKind::Null: return false;
    }
    return false;
}

void FVlViewport::Resize(int32_t NewWidth, int32_t NewHeight)
{
    if (Kind == EVlViewportKind::Window)
    {
        return;
    }
    Width = std::max(NewWidth, 1);
    Height = std::max(NewHeight, 1);
    if (Kind == EVlViewportKind::Offscreen)
    {
        Offscreen.Resize(Width, Height);
    }
}

void FVlViewport::PumpEvents(FVlInputEventQueue& Queue)
{
    if (Kind != EVlViewportKind::Window)
    {
        return;
    }
    Devices.PumpEvents(Queue);
    Window.GetDrawableSize(Width, Height);
}

void FVlViewport::SetMouseCaptured(bool bCaptured)
{
    bMouseCaptured = bCaptured;
    if (Kind == EVlViewportKind::Window)
    {
        Devices.SetMouseCaptured(bCaptured);
    }
}

void FVlViewport::BeginFrame()
{
    WorldElements.Reset(static_cast<float>(Width), static_cast<float>(Height));
    InterfaceElements.Reset(static_cast<float>(Width), static_cast<float>(Height));
}

void FVlViewport::SaveScreenshot(const std::string& Path, FVlImage&& Image, EVlScreenshotWrite Write)
{
    ++ShotStages.Frames;
    if (Write == EVlScreenshotWrite::Background)
    {
        if (Writer == nullptr)
        {
            Writer = std::make_unique<FVlFrameWriter>(
                [](const std::string& Written, bool bWritten) { FScreenshotRequest::ReportOutcome(Written, bWritten); });
        }
        Writer->Write(Path, std::move(Image));
        return;
    }
    const auto EncodeStart = std::chrono::steady_clock::now();
    std::vector<uint8_t> Bytes;
    const bool bEncoded = VlPng::Encode(Image, VlPng::EPngEffort::Compact, Bytes);
    ShotStages.Encode += SecondsSince(EncodeStart);
    const auto WriteStart = std::chrono::steady_clock::now();
    const bool bWritten = bEncoded && VlPng::WriteFile(Path, Bytes);
    ShotStages.Write += SecondsSince(WriteStart);
    if (!bWritten)
    {
        UE_LOG(LogRender, Error, "Render: cannot write the screenshot %s", Path.c_str());
        return;
    }
    UE_LOG(LogRender, Log, "Render: screenshot %s (%dx%d)", Path.c_str(), Image.Width, Image.Height);
}

FVlViewport::FShotStageSeconds FVlViewport::GetShotStageSeconds() const
{
    FShotStageSeconds Stages = ShotStages;
    if (Writer != nullptr)
    {
        const FVlFrameWriter::FStageSeconds Written = Writer->GetStageSeconds();
        Stages.Encode += Written.Encode;
        Stages.Write += Written.Write;
    }
    return Stages;
}

uint32_t FVlViewport::GetOutputFramebuffer() const
{
    return Kind == EVlViewportKind::Offscreen ? Offscreen.GetFramebuffer() : 0;
}

void FVlViewport::DrawWorld(float DeltaSeconds)
{
    FVlRenderScene* Scene = SceneSource && SceneRenderer.IsInitialized() ? SceneSource(View) : nullptr;
    if (!Scene)
    {
        Renderer.BeginFrame(Width, Height, ClearColor);
        return;
    }
    SceneRenderer.SetQuality(FGameUserSettings::Get().GetOverallScalabilityLevel());
    SceneRenderer.Render(*Scene, View, GetOutputFramebuffer(), Width, Height, DeltaSeconds);
    Renderer.BeginOver(Width, Height);
    AddWorldTexts(*Scene);
    Renderer.DrawElements(WorldTextElements, SceneRenderer.GetSceneDepthTexture());
}

void FVlViewport::AddWorldTexts(const FVlRenderScene& Scene)
{
    WorldTextElements.Reset(static_cast<float>(Width), static_cast<float>(Height));
    for (const FVlWorldText& Text : Scene.WorldTexts)
    {
        const bool bOwnersView = View.ViewOwnerId != 0 && Text.OwnerId == View.ViewOwnerId;
        double X = 0, Y = 0, Distance = 0;
        if (Text.Text.empty() || (Text.bOwnerNoSee && bOwnersView) || (Text.bOnlyOwnerSee && !bOwnersView) ||
            !SceneRenderer.ProjectToOutput(Text.Location, X, Y, Distance))
        {
            continue;
        }
        // The text's world height as pixels at its distance.
        const double Pixels = Text.WorldSizeCm / (Distance * SceneRenderer.GetTanHalfFov()) * Width * 0.5;
        if (Pixels < 3.0)
        {
            continue;
        }
        AddWorldText(Text, X, Y, static_cast<float>(std::min(Pixels, 160.0)), Distance);
    }
}

void FVlViewport::AddWorldText(const FVlWorldText& Text, double X, double Y, float LinePixels, double DistanceCm)
{
    // The font whose line is LinePixels high: a line of the world text is its world size.
    static const float PointsPerLinePixel = 100.0f / FSlateFontMeasure::GetMaxCharacterHeight(FSlateFontInfo(FName("Regular"), 100));
    const FSlateFontInfo Font(FName("Regular"), std::max(1, static_cast<int32_t>(std::lround(LinePixels * PointsPerLinePixel))));
    const float LineHeight = FSlateFontMeasure::GetMaxCharacterHeight(Font);
    const auto Offset = [](EVlWorldTextAlign Align, float Extent) {
        return Align == EVlWorldTextAlign::Center ? Extent * 0.5f : Align == EVlWorldTextAlign::End ? Extent : 0.0f;
    };
    const int32_t Lines = static_cast<int32_t>(std::count(Text.Text.begin(), Text.Text.end(), '\n')) + 1;
    float Top = static_cast<float>(Y) - Offset(Text.VerticalAlign, LineHeight * static_cast<float>(Lines));
    // Each line stands on its own width, so a short line under a long one is placed by its own
    // length; a dark copy one pixel down and right keeps it readable on a bright wall.
    const FLinearColor Shadow(0.0f, 0.0f, 0.0f, 0.6f * Text.Color.A);
    const size_t FirstElement = WorldTextElements.GetElements().size();
    float WidestPixels = 0.0f;
    size_t Start = 0;
    while (Start <= Text.Text.size())
    {
        const size_t End = std::min(Text.Text.find('\n', Start), Text.Text.size());
        const std::string Line = Text.Text.substr(Start, End - Start);
        const float LineWidth = static_cast<float>(FSlateFontMeasure::Measure(Line, Font).X);
        WidestPixels = std::max(WidestPixels, LineWidth);
        const float Left = static_cast<float>(X) - Offset(Text.HorizontalAlign, LineWidth);
        FSlateDrawElement::MakeText(WorldTextElements, 0, FVector2D(Left + 1.0f, Top + 1.0f), Line, Font, Shadow);
        FSlateDrawElement::MakeText(WorldTextElements, 1, FVector2D(Left, Top), Line, Font, Text.Color);
        Top += LineHeight;
        Start = End + 1;
    }
    // The text faces the viewer flat at its place's depth, so the surface it stands on or against
    // would cut through it seen at a slant: its depth is taken half the block's size nearer the
    // viewer (never under a few centimetres), which keeps it whole on its own screen up to 45° and
    // still hides it behind anything standing clearly in front of it.
    const double CmPerPixel = 2.0 * DistanceCm * SceneRenderer.GetTanHalfFov() / std::max(Width, 1);
    const double HalfBlockCm = 0.5 * std::max<double>(WidestPixels, LineHeight * static_cast<float>(Lines)) * CmPerPixel;
    const float Depth = SceneRenderer.SceneDepthOf(Text.Location, std::max(MinWorldTextLeadCm, HalfBlockCm));
    for (size_t Index = FirstElement; Index < WorldTextElements.GetElements().size(); ++Index)
    {
        WorldTextElements.GetMutableElement(Index).SceneDepth = Depth;
    }
}

void FVlViewport::EndFrame(float DeltaSeconds)
{
    ++FramesDrawn;
    PendingSeconds += DeltaSeconds;
    std::string ShotPath;
    bool bShotWithUI = false;
    EVlScreenshotWrite ShotWrite = EVlScreenshotWrite::Now;
    const bool bShot = FScreenshotRequest::TakeRequest(ShotPath, bShotWithUI, ShotWrite);
    // A taken request always ends: a background one that is not handed to the writer fails here.
    const auto FailShot = [&] {
        if (bShot && ShotWrite == EVlScreenshotWrite::Background)
        {
            FScreenshotRequest::ReportOutcome(ShotPath, false);
        }
    };
    if (!bOpen || Kind == EVlViewportKind::Null || !MakeCurrent())
    {
        if (bShot)
        {
            UE_LOG(LogRender, Warning, "Render: no pixels to save as %s (nothing is drawn)", ShotPath.c_str());
        }
        FailShot();
        return;
    }
    if (bDrawOnlyAskedFrames && !bShot && !bFrameRequested)
    {
        return;
    }
    bFrameRequested = false;
    ++FramesRendered;
    if (Kind == EVlViewportKind::Window)
    {
        Window.GetDrawableSize(Width, Height);
    }
    const auto RenderStart = std::chrono::steady_clock::now();
    DrawWorld(PendingSeconds);
    PendingSeconds = 0.0f;
    Renderer.DrawElements(WorldElements);
    bool bRead = false;
    FVlImage Image;
    const auto ReadBack = [&] {
        // The drawing is finished first, so the read-back's time is its own and not the drawing's tail.
        glFinish();
        ShotStages.Render += SecondsSince(RenderStart);
        const auto ReadStart = std::chrono::steady_clock::now();
        bRead = Renderer.ReadPixels(Image);
        ShotStages.ReadBack += SecondsSince(ReadStart);
    };
    if (bShot && !bShotWithUI)
    {
        ReadBack();
    }
    Renderer.DrawElements(InterfaceElements);
    if (bShot && bShotWithUI)
    {
        ReadBack();
    }
    if (bShot && bRead)
    {
        SaveScreenshot(ShotPath, std::move(Image), ShotWrite);
    }
    else if (bShot)
    {
        UE_LOG(LogRender, Error, "Render: cannot read the frame back for %s", ShotPath.c_str());
        FailShot();
    }
    if (Kind == EVlViewportKind::Window)
    {
        Window.Present();
    }
}
