#pragma once

// Draws element lists with OpenGL (GLSL 3.30 shaders on the 4.5 core context) into the framebuffer bound when it is called: boxes and
// rounded boxes (distance-field corners and outlines), antialiased polylines, and text from a glyph
// atlas. Elements are drawn by layer and, within a layer, in the order added; consecutive elements
// with the same clip rectangle go out in one draw call.
//
// Needs a current context for every call, the same one it was initialised in.

#include "Platform/Render/Image.h"
#include "Platform/Render/LinearColor.h"

#include <cstdint>
#include <memory>

class FSlateWindowElementList;

class FVlGlRenderer
{
public:
    FVlGlRenderer();
    ~FVlGlRenderer();
    FVlGlRenderer(const FVlGlRenderer&) = delete;
    FVlGlRenderer& operator=(const FVlGlRenderer&) = delete;

    // Compiles the shaders and makes the buffers; false (logged) when the context cannot.
    bool Initialize();
    // Frees the GL objects; the context must still be current.
    void Shutdown();
    bool IsInitialized() const;

    // Sets the viewport to the whole target and clears it.
    void BeginFrame(int32_t Width, int32_t Height, const FLinearColor& ClearColor);
    // Sets the viewport to the whole target, keeping what is drawn there (the world's picture).
    void BeginOver(int32_t Width, int32_t Height);
    // With a depth texture of the world's picture (same framing as the target), texts that carry a
    // scene depth are hidden where the picture is nearer.
    void DrawElements(const FSlateWindowElementList& List, uint32_t SceneDepthTexture = 0);
    // Reads the target's pixels, top row first; waits for the drawing to finish.
    bool ReadPixels(FVlImage& OutImage) const;

private:
    struct FState;
    std::unique_ptr<FState> State;
};
