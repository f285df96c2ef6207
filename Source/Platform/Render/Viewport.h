#pragma once

// Where the frames go: a window, an offscreen framebuffer (no display needed), or nowhere (the null
// renderer, for runs that need no pixels). All three take the same element lists, so the drawing
// code does not know which one it feeds.
//
// A frame is the world's 3D picture (from the scene source, when one is set), the world's element
// list over it, then the interface's. A screenshot request is served right after the frame is
// drawn, from the world alone or with the interface: written before EndFrame returns, or handed to
// the viewport's frame writer (worker threads) for a background request. A viewport that draws only
// asked-for frames (headless runs) skips the drawing of every frame without a screenshot or frame
// request. Closing it waits for the frames still being written.
//
//   FVlViewport Viewport;
//   Viewport.Open({FVlViewport::ChooseKind(bHeadless)});
//   each frame: Viewport.PumpEvents(Queue) ... Viewport.BeginFrame();
//               painters add to Viewport.GetInterfaceElements() ...
//               Viewport.EndFrame();   // draws, saves a requested screenshot, presents

#include "Platform/Input/InputEventQueue.h"
#include "Platform/Input/SdlInputDevices.h"
#include "Platform/Render/EglOffscreenContext.h"
#include "Platform/Render/FrameWriter.h"
#include "Platform/Render/GlRenderer.h"
#include "Platform/Render/SceneRenderer.h"
#include "Platform/Render/ScreenshotRequest.h"
#include "Platform/Render/SdlWindow.h"
#include "Platform/Render/WindowElementList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

enum class EVlViewportKind : uint8_t
{
    Window,
    Offscreen,
    Null,
};

class FVlViewport
{
public:
    struct FOptions
    {
        EVlViewportKind Kind = EVlViewportKind::Offscreen;
        int32_t Width = 1600;
        int32_t Height = 900;
        std::string Title = "Vantorell";
        // Draw only frames that are asked for (a screenshot, RequestFrame); the frame loop and the
        // world still run every frame.
        bool bDrawOnlyAskedFrames = false;
    };

    // Fills the view and returns the scene to draw this frame, or null for no world picture.
    using FSceneSource = std::function<FVlRenderScene*(FVlSceneView& OutView)>;

    FVlViewport() = default;
    ~FVlViewport();
    FVlViewport(const FVlViewport&) = delete;
    FVlViewport& operator=(const FVlViewport&) = delete;

    // The window when a display exists and the run is not headless; offscreen otherwise.
    static EVlViewportKind ChooseKind(bool bHeadless);

    // Opens the asked kind; one that cannot be made falls back (window, then offscreen, then null),
    // saying so in the log. Returns the kind opened.
    EVlViewportKind Open(const FOptions& Options);
    void Close();
    EVlViewportKind GetKind() const { return Kind; }
    bool IsOpen() const { return bOpen; }

    int32_t GetWidth() const { return Width; }
    int32_t GetHeight() const { return Height; }
    // Offscreen and null only; a window follows its own size.
    void Resize(int32_t NewWidth, int32_t NewHeight);

    // The window's devices and events into Queue (nothing without a window); follows its size.
    void PumpEvents(FVlInputEventQueue& Queue);
    // Captures the mouse for looking around, or frees the cursor for an interface. Kept without a
    // window too, so a headless run can tell which one the game asked for.
    void SetMouseCaptured(bool bCaptured);
    bool IsMouseCaptured() const { return bMouseCaptured; }

    // Empties both lists for a frame of the current size.
    void BeginFrame();
    FSlateWindowElementList& GetWorldElements() { return WorldElements; }
    FSlateWindowElementList& GetInterfaceElements() { return InterfaceElements; }
    const FSlateWindowElementList& GetWorldElements() const { return WorldElements; }
    const FSlateWindowElementList& GetInterfaceElements() const { return InterfaceElements; }
    // The world's texts as the last drawn frame placed them.
    const FSlateWindowElementList& GetWorldTextElements() const { return WorldTextElements; }

    // Draws the frame (unless it is skipped), serves the screenshot request, presents.
    // DeltaSeconds is the frame's time, for the exposure's adaptation.
    void EndFrame(float DeltaSeconds = 1.0f / 60.0f);
    // Frames ended, drawn or skipped.
    uint64_t GetFramesDrawn() const { return FramesDrawn; }
    // Frames whose pixels were drawn.
    uint64_t GetFramesRendered() const { return FramesRendered; }

    // The world's picture: asked for at each drawn frame; an empty source draws none.
    void SetSceneSource(FSceneSource Source) { SceneSource = std::move(Source); }
    // Has the next frame drawn even where only asked-for frames are (a filmed frame).
    void RequestFrame() { bFrameRequested = true; }
    bool DrawsOnlyAskedFrames() const { return bDrawOnlyAskedFrames; }
    // Null when no context could be made.
    FVlSceneRenderer* GetSceneRenderer() { return SceneRenderer.IsInitialized() ? &SceneRenderer : nullptr; }

    // Seconds spent in each stage of the screenshots served so far: drawing their frames and
    // reading them back on the game thread, encoding and writing them (background ones, on the
    // writer's threads; a frame written at once counts there too).
    struct FShotStageSeconds
    {
        double Render = 0.0;
        double ReadBack = 0.0;
        double Encode = 0.0;
        double Write = 0.0;
        uint64_t Frames = 0;
    };
    FShotStageSeconds GetShotStageSeconds() const;

    // Colour the world's list is drawn over.
    void SetClearColor(const FLinearColor& Color) { ClearColor = Color; }

private:
    bool MakeCurrent();
    uint32_t GetOutputFramebuffer() const;
    void DrawWorld(float DeltaSeconds);
    // The scene's world texts as interface text at their places in the picture.
    void AddWorldTexts(const FVlRenderScene& Scene);
    void AddWorldText(const FVlWorldText& Text, double X, double Y, float LinePixels, double DistanceCm);
    void SaveScreenshot(const std::string& Path, FVlImage&& Image, EVlScreenshotWrite Write);

    EVlViewportKind Kind = EVlViewportKind::Null;
    bool bOpen = false;
    bool bMouseCaptured = false;
    int32_t Width = 1600;
    int32_t Height = 900;
    FLinearColor ClearColor = FLinearColor::Black;
    FVlSdlWindow Window;
    FVlEglOffscreenContext Offscreen;
    FVlGlRenderer Renderer;
    FVlSceneRenderer SceneRenderer;
    FSceneSource SceneSource;
    FVlSceneView View;
    bool bDrawOnlyAskedFrames = false;
    bool bFrameRequested = false;
    // Frame time gathered over skipped frames, so exposure adapts over the time that really passed.
    float PendingSeconds = 0.0f;
    uint64_t FramesRendered = 0;
    // Started with the first background screenshot; closing the viewport flushes it.
    std::unique_ptr<FVlFrameWriter> Writer;
    FShotStageSeconds ShotStages;
    FVlSdlInputDevices Devices;
    FSlateWindowElementList WorldElements;
    FSlateWindowElementList InterfaceElements;
    FSlateWindowElementList WorldTextElements;
    uint64_t FramesDrawn = 0;
};
