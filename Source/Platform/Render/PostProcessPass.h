#pragma once

// From scene light to the picture, into the output framebuffer at the output size:
//   measure     the scene at half size, then its log-average luminance gives the exposure (EV100),
//               kept within the view's minimum and maximum and eased from last frame's at the
//               adaptation speeds (a first frame, or one after a long pause, takes it at once);
//   bloom       the exposed highlights blurred down a chain of halvings and summed back up;
//   composite   chromatic aberration (scene fringe), depth of field (a gather blur sized by the
//               camera's circle of confusion), exposure and bias, bloom, tint blendables, a
//               filmic curve, vignette, the outline overlay, sRGB encoding and film grain.
// Reads the scene colour and depth, the outline overlay and last frame's exposure.

#include "Platform/Render/GlProgram.h"

#include <array>

struct FVlSceneFrame;

class FVlPostProcessPass
{
public:
    bool Initialize();
    void Destroy();
    void Draw(FVlSceneFrame& Frame);

private:
    void Measure(FVlSceneFrame& Frame);
    void Bloom(const FVlSceneFrame& Frame);
    void Composite(const FVlSceneFrame& Frame);

    FVlGlProgram Downsample;
    FVlGlProgram Exposure;
    FVlGlProgram Upsample;
    // The composite with depth of field (1) and with outlines (2), or neither.
    std::array<FVlGlProgram, 4> Final;
};
