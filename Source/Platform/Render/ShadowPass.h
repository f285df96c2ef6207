#pragma once

// The sun's shadow: an orthographic depth map along the sunlight, fitted round the part of the
// view within the quality's shadow distance (snapped to a coarse grid so small camera moves keep
// the same fit). Still casters are drawn into it only when the sun, the fit or the set of still
// casters changes, so a static terrain's shadow costs nothing frame to frame; casters that moved
// lately are drawn every frame into a second, small map fitted round them alone. Reads the
// gathered casters; writes the maps and their matrices into the frame.

#include "Platform/Render/GlProgram.h"
#include "Platform/Render/RenderMath.h"
#include "Platform/Render/RenderQuality.h"
#include "Platform/Render/SceneTargets.h"

#include <cstdint>

struct FVlSceneFrame;

class FVlShadowPass
{
public:
    bool Initialize();
    void Destroy();
    void SetQuality(const FVlRenderQuality& Quality);
    void Draw(FVlSceneFrame& Frame);

    // Times the still map was drawn (for tests and the benchmark's report).
    uint64_t GetStillRedraws() const { return StillRedraws; }

private:
    void DrawCasters(const FVlSceneFrame& Frame, const FVlTexture& Map, const FVlMat4& ViewProjection, bool bStill);

    FVlGlProgram Program;
    FVlRenderQuality Quality;
    FVlTexture StillMap;
    FVlTexture MovingMap;
    // What the still map holds now.
    bool bStillValid = false;
    uint64_t StillKey = 0;
    FVlMat4 StillMatrix;
    uint64_t StillRedraws = 0;
};
