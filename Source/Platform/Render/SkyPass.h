#pragma once

// The Mars sky, in two steps of the frame:
//   Capture (first): renders the sky's light into a small panorama with mipmaps. Reads the sun and
//     the sky values; writes FVlSceneFrame::SkyPanorama, which the opaque pass reads as the sky
//     light's ambient and the fog pass as its colour (a real-time sky-light capture, every frame,
//     64×32 pixels).
//   Draw (after the opaque pass): shades only the pixels no surface covered (depth still 1): the
//     scattered light, the sun's disc, and the star dome with the Earth, Phobos and Deimos at their
//     directions, fading out where the sky is bright. Writes the scene colour.

#include "Platform/Render/GlProgram.h"
#include "Platform/Render/SceneTargets.h"

struct FVlSceneFrame;

class FVlSkyPass
{
public:
    bool Initialize();
    void Destroy();
    void Capture(FVlSceneFrame& Frame);
    void Draw(const FVlSceneFrame& Frame);

private:
    FVlGlProgram CaptureProgram;
    FVlGlProgram DrawProgram;
    FVlTexture Panorama;
    FVlTexture Ambient;
};
