#pragma once

// Custom-depth outlines, drawn when the view blends in an outline material: a line of the
// material's colour for each stencil value round the visible silhouette of the items that have
// custom depth on (stencil 1 and 2 in clearly different colours; other values take stencil 1's).
// Reads the scene stencil; writes the outline overlay (colour, and the blendable's weight as
// opacity), which the post-process lays over the finished picture so the colours stay true at any
// exposure. Skipped when no outlined item is in view.

#include "Platform/Render/GlProgram.h"

struct FVlSceneFrame;

class FVlOutlinePass
{
public:
    bool Initialize();
    void Destroy();
    void Draw(FVlSceneFrame& Frame);

private:
    FVlGlProgram Program;
};
