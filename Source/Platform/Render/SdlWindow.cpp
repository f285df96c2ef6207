#include "Platform/Render/SdlWindow.h"

#include "Platform/Render/GlHeaders.h"
#include "Platform/Render/RenderLog.h"

#include <SDL2/SDL.h>

#include <cstdlib>

namespace
{
constexpr uint32_t Subsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;
} // namespace

FVlSdlWindow::~FVlSdlWindow()
{
    Close();
}

bool FVlSdlWindow::IsDisplayAvailable()
{
    const char* X11 = std::getenv("DISPLAY");
    const char* Wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!X11 || !*X11) && (!Wayland || !*Wayland))
    {
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        return false;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

bool FVlSdlWindow::Open(const std::string& Title, int32_t Width, int32_t Height)
{
    Close();
    if (SDL_InitSubSystem(Subsystems) != 0)
    {
        UE_LOG(LogRender, Warning, "Render: SDL cannot start its video: %s", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Window = SDL_CreateWindow(Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width, Height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!Window)
    {
        UE_LOG(LogRender, Warning, "Render: SDL cannot open a window: %s", SDL_GetError());
        return false;
    }
    Context = SDL_GL_CreateContext(Window);
    if (!Context)
    {
        UE_LOG(LogRender, Warning, "Render: no OpenGL 4.5 core context for the window: %s", SDL_GetError());
        Close();
        return false;
    }
    SDL_GL_SetSwapInterval(1);
    UE_LOG(LogRender, Log, "Render: window %dx%d, OpenGL %s on %s", Width, Height,
           reinterpret_cast<const char*>(glGetString(GL_VERSION)), reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

void FVlSdlWindow::Close()
{
    if (Context)
    {
        SDL_GL_MakeCurrent(Window, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(Context));
        Context = nullptr;
    }
    if (Window)
    {
        SDL_DestroyWindow(Window);
        Window = nullptr;
        // SDL's video stays up for the life of the process, like the display connection and the GL
        // driver it holds: closing them unloads the driver while it still owns memory, which the
        // leak checker then cannot tell from ours.
    }
}

bool FVlSdlWindow::MakeCurrent()
{
    return Context && SDL_GL_MakeCurrent(Window, static_cast<SDL_GLContext>(Context)) == 0;
}

void FVlSdlWindow::Present()
{
    if (Window)
    {
        SDL_GL_SwapWindow(Window);
    }
}

void FVlSdlWindow::GetDrawableSize(int32_t& OutWidth, int32_t& OutHeight) const
{
    OutWidth = 0;
    OutHeight = 0;
    if (Window)
    {
        SDL_GL_GetDrawableSize(Window, &OutWidth, &OutHeight);
    }
}
