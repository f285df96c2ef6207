#pragma once

// An OpenGL 4.5 core context with no display, for CI, screenshots and the capture tools: EGL on
// Mesa's surfaceless platform (llvmpipe renders on the CPU), or a 1×1 pbuffer on EGL's default
// display when that platform is missing. Frames go into a framebuffer object of the asked size with
// an 8-bit RGBA colour buffer and a 24-bit depth, 8-bit stencil buffer. The last context of the
// process to be destroyed terminates the display, so the driver's worker threads end with it.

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
    // The framebuffer that frames are drawn into (0 before Create).
    uint32_t GetFramebuffer() const { return Framebuffer; }

private:
    bool MakeFramebuffer();

    void* Display = nullptr; // EGLDisplay
    void* Context = nullptr; // EGLContext
    void* Surface = nullptr; // EGLSurface of the pbuffer fallback, else none
    uint32_t Framebuffer = 0;
    uint32_t ColorBuffer = 0;
    uint32_t DepthStencilBuffer = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};
