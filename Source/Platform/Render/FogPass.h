#pragma once

// Exponential height fog over every surface (the sky already holds its own haze): the fog's
// density integrated along each view ray through a density falling off with height, coloured by
// the sky panorama near the horizon in the ray's direction. Reads depth and the panorama; blends
// into the scene colour. Costs one full-screen pass; pixels of open sky leave at once.

#include "Platform/Render/GlProgram.h"

struct FVlSceneFrame;

class FVlFogPass
{
public:
    bool Initialize();
    void Destroy();
    void Draw(const FVlSceneFrame& Frame);

private:
    FVlGlProgram Program;
};
