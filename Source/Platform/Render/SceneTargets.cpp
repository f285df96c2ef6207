#include "Platform/Render/SceneTargets.h"

#include "Platform/Render/GlHeaders.h"

#include <algorithm>

namespace VlGl
{
FVlTexture MakeColorTarget(int32_t Width, int32_t Height, uint32_t InternalFormat, int32_t MipLevels)
{
    FVlTexture T;
    T.Width = std::max(Width, 1);
    T.Height = std::max(Height, 1);
    glCreateTextures(GL_TEXTURE_2D, 1, &T.Texture);
    glTextureStorage2D(T.Texture, MipLevels, InternalFormat, T.Width, T.Height);
    glTextureParameteri(T.Texture, GL_TEXTURE_MIN_FILTER, MipLevels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTextureParameteri(T.Texture, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTextureParameteri(T.Texture, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTextureParameteri(T.Texture, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glCreateFramebuffers(1, &T.Framebuffer);
    glNamedFramebufferTexture(T.Framebuffer, GL_COLOR_ATTACHMENT0, T.Texture, 0);
    return T;
}

FVlTexture MakeShadowTarget(int32_t Size)
{
    FVlTexture T;
    T.Width = T.Height = Size;
    glCreateTextures(GL_TEXTURE_2D, 1, &T.Texture);
    glTextureStorage2D(T.Texture, 1, GL_DEPTH_COMPONENT24, Size, Size);
    glTextureParameteri(T.Texture, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTextureParameteri(T.Texture, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTextureParameteri(T.Texture, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTextureParameteri(T.Texture, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float Border[4] = {1, 1, 1, 1};
    glTextureParameterfv(T.Texture, GL_TEXTURE_BORDER_COLOR, Border);
    glTextureParameteri(T.Texture, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTextureParameteri(T.Texture, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glCreateFramebuffers(1, &T.Framebuffer);
    glNamedFramebufferTexture(T.Framebuffer, GL_DEPTH_ATTACHMENT, T.Texture, 0);
    glNamedFramebufferDrawBuffer(T.Framebuffer, GL_NONE);
    glNamedFramebufferReadBuffer(T.Framebuffer, GL_NONE);
    return T;
}

void Release(FVlTexture& T)
{
    if (T.Framebuffer)
    {
        glDeleteFramebuffers(1, &T.Framebuffer);
    }
    if (T.Texture)
    {
        glDeleteTextures(1, &T.Texture);
    }
    T = {};
}
} // namespace VlGl

bool FVlSceneTargets::Ensure(int32_t SceneWidth, int32_t SceneHeight)
{
    SceneWidth = std::max(SceneWidth, 1);
    SceneHeight = std::max(SceneHeight, 1);
    if (SceneFramebuffer && SceneWidth == Width && SceneHeight == Height)
    {
        return true;
    }
    Destroy();
    Width = SceneWidth;
    Height = SceneHeight;

    glCreateTextures(GL_TEXTURE_2D, 1, &SceneColor);
    glTextureStorage2D(SceneColor, 1, GL_RGBA16F, Width, Height);
    for (GLuint T : {SceneColor})
    {
        glTextureParameteri(T, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTextureParameteri(T, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTextureParameteri(T, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTextureParameteri(T, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glCreateTextures(GL_TEXTURE_2D, 1, &SceneDepthStencil);
    glTextureStorage2D(SceneDepthStencil, 1, GL_DEPTH24_STENCIL8, Width, Height);
    glTextureParameteri(SceneDepthStencil, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTextureParameteri(SceneDepthStencil, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTextureParameteri(SceneDepthStencil, GL_DEPTH_STENCIL_TEXTURE_MODE, GL_DEPTH_COMPONENT);
    glGenTextures(1, &SceneStencilView);
    glTextureView(SceneStencilView, GL_TEXTURE_2D, SceneDepthStencil, GL_DEPTH24_STENCIL8, 0, 1, 0, 1);
    glTextureParameteri(SceneStencilView, GL_DEPTH_STENCIL_TEXTURE_MODE, GL_STENCIL_INDEX);
    glTextureParameteri(SceneStencilView, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTextureParameteri(SceneStencilView, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glCreateFramebuffers(1, &SceneFramebuffer);
    glNamedFramebufferTexture(SceneFramebuffer, GL_COLOR_ATTACHMENT0, SceneColor, 0);
    glNamedFramebufferTexture(SceneFramebuffer, GL_DEPTH_STENCIL_ATTACHMENT, SceneDepthStencil, 0);
    glCreateFramebuffers(1, &ColorOnlyFramebuffer);
    glNamedFramebufferTexture(ColorOnlyFramebuffer, GL_COLOR_ATTACHMENT0, SceneColor, 0);

    Overlay = VlGl::MakeColorTarget(Width, Height, GL_RGBA8);
    Picture = VlGl::MakeColorTarget(Width, Height, GL_RGBA8);
    int32_t W = Width, H = Height;
    for (FVlTexture& Level : Bloom)
    {
        W = std::max(W / 2, 1);
        H = std::max(H / 2, 1);
        Level = VlGl::MakeColorTarget(W, H, GL_RGBA16F);
    }
    for (FVlTexture& E : Exposure)
    {
        E = VlGl::MakeColorTarget(1, 1, GL_R32F);
        glTextureParameteri(E.Texture, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTextureParameteri(E.Texture, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        const float Unmeasured = -1000.0f;
        glClearTexImage(E.Texture, 0, GL_RED, GL_FLOAT, &Unmeasured);
    }
    return glCheckNamedFramebufferStatus(SceneFramebuffer, GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE &&
           glCheckNamedFramebufferStatus(ColorOnlyFramebuffer, GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void FVlSceneTargets::Destroy()
{
    if (SceneFramebuffer)
    {
        glDeleteFramebuffers(1, &SceneFramebuffer);
        glDeleteFramebuffers(1, &ColorOnlyFramebuffer);
        glDeleteTextures(1, &SceneColor);
        glDeleteTextures(1, &SceneStencilView);
        glDeleteTextures(1, &SceneDepthStencil);
    }
    VlGl::Release(Overlay);
    VlGl::Release(Picture);
    for (FVlTexture& Level : Bloom)
    {
        VlGl::Release(Level);
    }
    for (FVlTexture& E : Exposure)
    {
        VlGl::Release(E);
    }
    SceneFramebuffer = ColorOnlyFramebuffer = SceneColor = SceneStencilView = SceneDepthStencil = 0;
    Width = Height = 0;
}
