#pragma once

// The game's window through SDL2: resizable, 1600×900 unless told otherwise, with an OpenGL 4.5
// core context (24-bit depth, 8-bit stencil) drawn into its default framebuffer and shown with
// Present.

#include <cstdint>
#include <string>

struct SDL_Window;

class FVlSdlWindow
{
public:
    FVlSdlWindow() = default;
    ~FVlSdlWindow();
    FVlSdlWindow(const FVlSdlWindow&) = delete;
    FVlSdlWindow& operator=(const FVlSdlWindow&) = delete;

    // True when a display server is named in the environment and SDL's video starts on it.
    static bool IsDisplayAvailable();

    // False (logged) when the window or its context cannot be made.
    bool Open(const std::string& Title, int32_t Width, int32_t Height);
    void Close();
    bool IsOpen() const { return Window != nullptr; }

    bool MakeCurrent();
    // Shows the frame drawn since the last Present.
    void Present();
    // Pixels of the drawable area (can differ from the window's size on scaled displays).
    void GetDrawableSize(int32_t& OutWidth, int32_t& OutHeight) const;

private:
    SDL_Window* Window = nullptr;
    void* Context = nullptr; // SDL_GLContext
};
