#pragma once

// Where the frames go: a window, an offscreen framebuffer (no display needed), or nowhere (the null
// renderer, for runs that need no pixels). All three take the same element lists, so the drawing
// code does not know which one it feeds.
//
// A frame has two lists: the world's, then the interface's drawn over it. A screenshot request is
// served right after the frame is drawn, from the world alone or with the interface.
//
//   FVlViewport Viewport;
//   Viewport.Open({FVlViewport::ChooseKind(bHeadless)});
//   each frame: Viewport.PumpEvents(Queue) ... Viewport.BeginFrame();
//               painters add to Viewport.GetInterfaceElements() ...
//               Viewport.EndFrame();   // draws, saves a requested screenshot, presents

#include "Platform/Input/InputEventQueue.h"
#include "Platform/Input/SdlInputDevices.h"
#include "Platform/Render/EglOffscreenContext.h"
#include "Platform/Render/GlRenderer.h"
#include "Platform/Render/SdlWindow.h"
#include "Platform/Render/WindowElementList.h"

#include <cstdint>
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
    };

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

    // Draws the frame, serves the screenshot request, presents.
    void EndFrame();
    uint64_t GetFramesDrawn() const { return FramesDrawn; }

    // Colour the world's list is drawn over.
    void SetClearColor(const FLinearColor& Color) { ClearColor = Color; }

private:
    bool MakeCurrent();
    void SaveScreenshot(const std::string& Path, const FVlImage& Image);

    EVlViewportKind Kind = EVlViewportKind::Null;
    bool bOpen = false;
    bool bMouseCaptured = false;
    int32_t Width = 1600;
    int32_t Height = 900;
    FLinearColor ClearColor = FLinearColor::Black;
    FVlSdlWindow Window;
    FVlEglOffscreenContext Offscreen;
    FVlGlRenderer Renderer;
    FVlSdlInputDevices Devices;
    FSlateWindowElementList WorldElements;
    FSlateWindowElementList InterfaceElements;
    uint64_t FramesDrawn = 0;
};
