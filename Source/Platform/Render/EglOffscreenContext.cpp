#include "Platform/Render/EglOffscreenContext.h"

#include "Platform/Render/GlHeaders.h"
#include "Platform/Render/RenderLog.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// Offscreen contexts of this process holding the display initialised. EGL counts no users of a
// display, so the last one to go terminates it: that frees Mesa's screen, and its software
// rasteriser joins its worker threads then, not while the process is exiting.
int32_t DisplayUsers = 0;

// Keeps Mesa's driver (and what it loaded) in memory after the display is terminated. The driver
// keeps a few small buffers for the life of the process; unloaded, they would be reported as
// leaks of a module that no longer has a name, which no suppression can match.
void KeepGlDriversLoaded()
{
    static bool bDone = false;
    if (bDone)
    {
        return;
    }
    bDone = true;
    std::vector<std::string> Drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* Info, size_t, void* Found) {
            const std::string_view Path = Info->dlpi_name ? Info->dlpi_name : "";
            if (Path.find("/dri/") != std::string_view::npos && Path.ends_with("_dri.so"))
            {
                static_cast<std::vector<std::string>*>(Found)->emplace_back(Path);
            }
            return 0;
        },
        &Drivers);
    for (const std::string& Driver : Drivers)
    {
        // Takes no new reference it would have to give back: the library is only marked to stay.
        dlopen(Driver.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

const EGLint ContextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                                    EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};

EGLDisplay SurfacelessDisplay()
{
    const auto GetPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!GetPlatformDisplay)
    {
        return EGL_NO_DISPLAY;
    }
    return GetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

bool Initialize(EGLDisplay Display)
{
    EGLint Major = 0;
    EGLint Minor = 0;
    return Display != EGL_NO_DISPLAY && eglInitialize(Display, &Major, &Minor) == EGL_TRUE;
}

EGLConfig ChooseConfig(EGLDisplay Display, EGLint SurfaceType)
{
    const EGLint Attributes[] = {EGL_SURFACE_TYPE, SurfaceType,  EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8,
                                 EGL_GREEN_SIZE,   8,            EGL_BLUE_SIZE,       8,              EGL_DEPTH_SIZE, 24,
                                 EGL_STENCIL_SIZE, 8,          EGL_NONE};
    EGLConfig Config = nullptr;
    EGLint Count = 0;
    if (eglChooseConfig(Display, Attributes, &Config, 1, &Count) != EGL_TRUE || Count < 1)
    {
        return nullptr;
    }
    return Config;
}
} // namespace

FVlEglOffscreenContext::~FVlEglOffscreenContext()
{
    Destroy();
}

bool FVlEglOffscreenContext::Create(int32_t InWidth, int32_t InHeight)
{
    Destroy();
    Width = std::max(InWidth, 1);
    Height = std::max(InHeight, 1);

    EGLDisplay Dpy = SurfacelessDisplay();
    bool bSurfaceless = Initialize(Dpy);
    if (!bSurfaceless)
    {
        Dpy = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (!Initialize(Dpy))
        {
            UE_LOG(LogRender, Warning, "Render: no EGL display for offscreen drawing");
            return false;
        }
    }
    Display = Dpy;
    ++DisplayUsers;
    KeepGlDriversLoaded();
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE)
    {
        UE_LOG(LogRender, Warning, "Render: EGL offers no desktop OpenGL");
        Destroy();
        return false;
    }
    EGLConfig Config = ChooseConfig(Dpy, bSurfaceless ? 0 : EGL_PBUFFER_BIT);
    if (!bSurfaceless && Config)
    {
        const EGLint PbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        Surface = eglCreatePbufferSurface(Dpy, Config, PbufferAttributes);
    }
    Context = eglCreateContext(Dpy, Config ? Config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, ContextAttributes);
    if (Context == EGL_NO_CONTEXT)
    {
        Context = nullptr;
        UE_LOG(LogRender, Warning, "Render: EGL refused an OpenGL 4.5 core context (0x%x)", eglGetError());
        Destroy();
        return false;
    }
    if (!MakeCurrent() || !MakeFramebuffer())
    {
        UE_LOG(LogRender, Warning, "Render: the offscreen context cannot draw into a framebuffer");
        Destroy();
        return false;
    }
    UE_LOG(LogRender, Log, "Render: offscreen OpenGL %s on %s (%s)", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
           reinterpret_cast<const char*>(glGetString(GL_RENDERER)), bSurfaceless ? "surfaceless" : "pbuffer");
    return true;
}

bool FVlEglOffscreenContext::MakeCurrent()
{
    if (!Context)
    {
        return false;
    }
    const EGLSurface Draw = Surface ? static_cast<EGLSurface>(Surface) : EGL_NO_SURFACE;
    if (eglMakeCurrent(static_cast<EGLDisplay>(Display), Draw, Draw, static_cast<EGLContext>(Context)) != EGL_TRUE)
    {
        return false;
    }
    if (Framebuffer)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
    }
    return true;
}

bool FVlEglOffscreenContext::MakeFramebuffer()
{
    if (Framebuffer)
    {
        glDeleteFramebuffers(1, &Framebuffer);
        glDeleteRenderbuffers(1, &ColorBuffer);
        glDeleteRenderbuffers(1, &DepthStencilBuffer);
    }
    glGenRenderbuffers(1, &ColorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, ColorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, Width, Height);
    glGenRenderbuffers(1, &DepthStencilBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, DepthStencilBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, Width, Height);
    glGenFramebuffers(1, &Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, ColorBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, DepthStencilBuffer);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

bool FVlEglOffscreenContext::Resize(int32_t InWidth, int32_t InHeight)
{
    InWidth = std::max(InWidth, 1);
    InHeight = std::max(InHeight, 1);
    if (!Context || (InWidth == Width && InHeight == Height))
    {
        return Context != nullptr;
    }
    Width = InWidth;
    Height = InHeight;
    return MakeCurrent() && MakeFramebuffer();
}

void FVlEglOffscreenContext::Destroy()
{
    const EGLDisplay Dpy = static_cast<EGLDisplay>(Display);
    if (Context)
    {
        if (MakeCurrent() && Framebuffer)
        {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &Framebuffer);
            glDeleteRenderbuffers(1, &ColorBuffer);
            glDeleteRenderbuffers(1, &DepthStencilBuffer);
        }
        eglMakeCurrent(Dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(Dpy, static_cast<EGLContext>(Context));
    }
    if (Surface)
    {
        eglDestroySurface(Dpy, static_cast<EGLSurface>(Surface));
    }
    if (Dpy && --DisplayUsers == 0)
    {
        eglTerminate(Dpy);
        eglReleaseThread();
    }
    Framebuffer = 0;
    ColorBuffer = 0;
    DepthStencilBuffer = 0;
    Context = nullptr;
    Surface = nullptr;
    Display = nullptr;
}
