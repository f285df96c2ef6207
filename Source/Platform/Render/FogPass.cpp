/*
 * Blends height fog into the scene colour with one grid draw over the whole target. The vertex
 * stage looks the fog colour up in the sky panorama at each cell corner, and the fragment stage
 * turns scene depth into the length of the view ray and from that into opacity. Draw takes its
 * settings from the frame's scene and needs a successful Initialize first. It leaves blending,
 * depth test and stencil test off.
 */
#include "Platform/Render/FogPass.h"

#include "Platform/Render/GlHeaders.h"
#include "Platform/Render/SceneFrame.h"

namespace
{
// The fog's colour, the sky near the horizon in the ray's direction, changes slowly across the
// picture: it is looked up at the corners of a coarse grid and blended between them, which spares
// every pixel its angles and its panorama read.
constexpr int32_t GridColumns = 32;
// 32 × 18 makes 576 cells and 3456 vertices; at 1280×720 a cell is 40 pixels square.
constexpr int32_t GridRows = 18;

// Vertex 199 belongs to cell 33 (column 1, row 1) and is its corner (1, 0), so it lands on grid
// point (2, 1). The slope of the looked-up direction is held between 0.03 and 0.3, just above the
// horizon, even for rays that point down. The added 1e-4 keeps the vector from being zero when a
// ray is vertical.
const char* const Vertex = R"(#version 450 core
uniform ivec2 uGrid;
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform sampler2D uSkyPanorama;
out vec3 vFogColor;
const float Pi = 3.14159265;
const ivec2 Corners[6] = ivec2[6](ivec2(0, 0), ivec2(1, 0), ivec2(1, 1), ivec2(0, 0), ivec2(1, 1), ivec2(0, 1));

vec2 PanoramaUv(vec3 Dir)
{
    float Azimuth = atan(Dir.x, -Dir.y);
    return vec2(fract(Azimuth / (2.0 * Pi) + 1.0), asin(clamp(Dir.z, -1.0, 1.0)) / Pi + 0.5);
}

void main()
{
    int Cell = gl_VertexID / 6;
    vec2 P = vec2(ivec2(Cell % uGrid.x, Cell / uGrid.x) + Corners[gl_VertexID % 6]) / vec2(uGrid);
    vec4 Far = uInverseViewProjection * vec4(P * 2.0 - 1.0, 0.5, 1.0);
    vec3 Dir = normalize(Far.xyz / Far.w - uEye);
    vec3 Horizon = normalize(vec3(Dir.xy, clamp(Dir.z, 0.03, 0.3) * length(Dir.xy) + 1e-4));
    vFogColor = textureLod(uSkyPanorama, PanoramaUv(Horizon), 0.0).rgb;
    gl_Position = vec4(P * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The mean tends to 1 as Dz nears 0, so level rays take 1 instead of dividing by almost nothing.
// The start distance shortens the fogged length only; Dz still spans the whole ray. A Depthness of
// 1 gives opacity 0.63, unless the maximum is lower.
const char* const Fragment = R"(#version 450 core
in vec3 vFogColor;
out vec4 Color;
uniform sampler2D uSceneDepth;
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform vec2 uTargetSize;
uniform float uDensityPerCm;
uniform float uFalloffPerCm;
uniform float uFogHeight;
uniform float uStartDistance;
uniform float uMaxOpacity;

void main()
{
    // Drawn at the scene's size: one depth texel per pixel.
    float Depth = texelFetch(uSceneDepth, ivec2(gl_FragCoord.xy), 0).r;
    if (Depth >= 1.0)
    {
        discard;
    }
    vec4 H = uInverseViewProjection * vec4(vec3(gl_FragCoord.xy / uTargetSize, Depth) * 2.0 - 1.0, 1.0);
    vec3 Ray = H.xyz / H.w - uEye;
    float Length = max(length(Ray) - uStartDistance, 0.0);
    // Density at the eye times the mean of exp(-falloff * height) along the ray.
    float Dz = Ray.z * uFalloffPerCm;
    float Mean = abs(Dz) > 1e-4 ? (1.0 - exp(-Dz)) / Dz : 1.0;
    float Depthness = uDensityPerCm * exp(-uFalloffPerCm * (uEye.z - uFogHeight)) * Mean * Length;
    Color = vec4(vFogColor, min(1.0 - exp(-Depthness), uMaxOpacity));
}
)";
} // namespace

bool FVlFogPass::Initialize()
{
    return Program.Build("fog", Vertex, Fragment);
}

void FVlFogPass::Destroy()
{
    Program.Destroy();
}

void FVlFogPass::Draw(const FVlSceneFrame& Frame)
{
    const FVlHeightFog& Fog = Frame.Scene->Fog;
    // Leaves before any GL state is touched.
    if (!Fog.bEnabled || Fog.Density <= 0.0f)
    {
        return;
    }
    const FVlSceneTargets& T = *Frame.Targets;
    glBindFramebuffer(GL_FRAMEBUFFER, T.ColorOnlyFramebuffer);
    glViewport(0, 0, T.Width, T.Height);
    // The grid lies at one fixed depth, so a depth test would drop it behind nearer surfaces; the
    // shader reads the scene's depth itself.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Program.Use();
    Program.SetVec2("uTargetSize", static_cast<float>(T.Width), static_cast<float>(T.Height));
    glProgramUniform2i(Program.Get(), Program.Location("uGrid"), GridColumns, GridRows);
    // The fog's values are per thousand centimetres, as its component states them.
    Program.SetFloat("uDensityPerCm", Fog.Density / 1000.0f);
    // A falloff of 0.2 becomes 0.0002 per centimetre, so density drops by a factor of e every 5000
    // cm of height.
    Program.SetFloat("uFalloffPerCm", Fog.HeightFalloff / 1000.0f);
    Program.SetFloat("uFogHeight", float(Fog.HeightCm));
    Program.SetFloat("uStartDistance", Fog.StartDistanceCm);
    Program.SetFloat("uMaxOpacity", Fog.MaxOpacity);
    Program.SetMat4("uInverseViewProjection", Frame.InverseViewProjection.Data());
    Program.SetVec3("uEye", float(Frame.Eye.X), float(Frame.Eye.Y), float(Frame.Eye.Z));
    Program.SetInt("uSceneDepth", 0);
    Program.SetInt("uSkyPanorama", 1);
    // Units 0 and 1 must match the two sampler uniforms set above.
    glBindTextureUnit(0, T.SceneDepthStencil);
    glBindTextureUnit(1, Frame.SkyPanorama);
    VlGl::DrawFullScreenGrid(GridColumns, GridRows);
    glDisable(GL_BLEND);
}
