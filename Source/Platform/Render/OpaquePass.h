#pragma once

// The surfaces: clears the scene images, then draws the gathered batches (one instanced draw per
// mesh level and stencil, nearest first, solids without their far sides) with forward shading: the
// sun with its shadow maps (two filtered taps, soft edges), up to eight point and spot lights that
// reach into the view, the sky light's ambient from the sky capture, emissive luminance and unlit
// surfaces. Writes the scene colour in cd/m², depth, and the
// custom-depth stencil of outlined items. Reads the shadow maps and the ambient panorama.

#include "Platform/Render/GlProgram.h"

#include <array>

struct FVlSceneFrame;

class FVlOpaquePass
{
public:
    static constexpr int32_t MaxLocalLights = 8;

    bool Initialize();
    void Destroy();
    void Draw(const FVlSceneFrame& Frame);

private:
    // The program is built once per set of the features a frame may lack: the software rasteriser
    // runs a branch's code even where a uniform turns it off, so an unused light loop or shadow map
    // would still cost every pixel.
    enum EFeature : int32_t
    {
        LocalLights = 1,
        MovingShadow = 2,
        VariantCount = 4,
    };

    void SetLightUniforms(const FVlGlProgram& Program, const FVlSceneFrame& Frame);
    // Nearest first as gathered, each solid's faces turned away from the eye skipped.
    void DrawBatches(const FVlSceneFrame& Frame) const;

    std::array<FVlGlProgram, VariantCount> Programs;
};
