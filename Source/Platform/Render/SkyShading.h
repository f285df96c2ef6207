#pragma once

// The sky's light as a function of direction, shared by the sky capture, the sky pass and the fog:
// single scattering of sunlight in a uniform dusty slab (an isotropic-ish "Rayleigh" dust term and
// a forward lobe of Henyey-Greenstein "Mie" dust), the sun's light reddened or blued by its path
// through the slab. Cheap enough to run per pixel: no ray marching, no lookup tables.

#include "Platform/Render/LinearColor.h"

class FVlGlProgram;
class FVlRenderScene;

namespace VlSky
{
// The share of each colour of sunlight that reaches the ground through the sky (white without an
// atmosphere): reddened or blued by the dust, faint near the horizon.
FLinearColor SunTransmittance(const FVlRenderScene& Scene);
// GLSL declarations of the sky uniforms and vec3 SkyLuminance(vec3 Direction) in cd/m², plus
// vec2 PanoramaUv(vec3 Direction) for the captured panorama.
extern const char* const Glsl;
// Sets the sky uniforms of a program that includes Glsl.
void SetUniforms(const FVlGlProgram& Program, const FVlRenderScene& Scene);
} // namespace VlSky
