#pragma once

// The GPU images one view is drawn through, remade only when the size or the quality changes:
//   scene     HDR colour (RGBA16F, luminance in cd/m²) + 24-bit depth / 8-bit stencil, at the
//             quality's resolution scale; a colour-only framebuffer over the same colour lets the
//             fog and outline passes read depth and stencil while they blend into it;
//   overlay   the outlines, laid over the finished picture;
//   bloom     a chain of half-size images (level 0 is half the scene), also read for exposure and
//             the depth-of-field blur;
//   picture   the finished picture at scene size, scaled up into the output when smaller;
//   exposure  two 1×1 images (this frame's and last frame's exposure, swapped each frame).

#include <array>
#include <cstdint>

struct FVlTexture
{
    uint32_t Texture = 0;
    uint32_t Framebuffer = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

class FVlSceneTargets
{
public:
    static constexpr int32_t BloomLevels = 4;

    // Makes or remakes the images for a scene of SceneWidth × SceneHeight; false when the
    // framebuffers are incomplete.
    bool Ensure(int32_t SceneWidth, int32_t SceneHeight);
    void Destroy();

    int32_t Width = 0;
    int32_t Height = 0;
    uint32_t SceneColor = 0;
    uint32_t SceneDepthStencil = 0;
    // A view of SceneDepthStencil that samples the stencil index.
    uint32_t SceneStencilView = 0;
    uint32_t SceneFramebuffer = 0;
    uint32_t ColorOnlyFramebuffer = 0;
    // Outline colours over the finished picture (RGBA8, scene size).
    FVlTexture Overlay;
    // The finished picture at scene size (RGBA8, sRGB-encoded), scaled up into the output.
    FVlTexture Picture;
    std::array<FVlTexture, BloomLevels> Bloom{};
    std::array<FVlTexture, 2> Exposure{};
    int32_t CurrentExposure = 0;
};

namespace VlGl
{
// A 2D texture with a framebuffer drawing into it (colour), clamped, linear filtering.
FVlTexture MakeColorTarget(int32_t Width, int32_t Height, uint32_t InternalFormat, int32_t MipLevels = 1);
// A depth texture set for shadow comparison, with its framebuffer.
FVlTexture MakeShadowTarget(int32_t Size);
void Release(FVlTexture& Target);
} // namespace VlGl
