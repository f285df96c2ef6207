#pragma once

// An OpenGL 3.3 core context with no display, for CI, screenshots and the capture tools: EGL on
// Mesa's surfaceless platform (llvmpipe renders on the CPU), or a 1×1 pbuffer on EGL's default
// display when that platform is missing. Frames go into a framebuffer object of the asked size.

#include <cstdint>

class FVlEglOffscreenContext
{
public:
    FVlEglOffscreenContext() = default;
    ~FVlEglOffscreenContext();
    FVlEglOffscreenContext(const FVlEglOffscreenContext&) = delete;
    FVlEglOffscreenContext& operator=(const FVlEglOffscreenContext&) = delete;

    // Makes the context current with its framebuffer bound; false (logged) when EGL cannot.
    bool Create(int32_t Width, int32_t Height);
    void Destroy();
    bool IsValid() const { return Context != nullptr; }

    // Reallocates the framebuffer; does nothing for the current size.
    bool Resize(int32_t Width, int32_t Height);
    int32_t GetWidth() const { return Width; }
    int32_t GetHeight() const { return Height; }

    // Current on this thread, framebuffer bound.
    bool MakeCurrent();

private:
    bool MakeFramebuffer();

    void* Display = nullptr; // EGLDisplay
    void* Context = nullptr; // EGLContext
    void* Surface = nullptr; // EGLSurface of the pbuffer fallback, else none
    uint32_t Framebuffer = 0;
    uint32_t ColorBuffer = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};
