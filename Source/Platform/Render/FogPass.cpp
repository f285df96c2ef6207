#include "Platform/Render/FogPass.h"

#include "Platform/Render/GlHeaders.h"
#include "Platform/Render/SceneFrame.h"

namespace
{
const char* const Fragment = R"(#version 450 core
in vec2 vUv;
out vec4 Color;
uniform sampler2D uSceneDepth;
uniform sampler2D uSkyPanorama;
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform float uDensityPerCm;
uniform float uFalloffPerCm;
uniform float uFogHeight;
uniform float uStartDistance;
uniform float uMaxOpacity;
const float Pi = 3.14159265;

vec2 PanoramaUv(vec3 Dir)
{
    float Azimuth = atan(Dir.x, -Dir.y);
    return vec2(fract(Azimuth / (2.0 * Pi) + 1.0), asin(clamp(Dir.z, -1.0, 1.0)) / Pi + 0.5);
}

void main()
{
    float Depth = texture(uSceneDepth, vUv).r;
    if (Depth >= 1.0)
    {
        discard;
    }
    vec4 H = uInverseViewProjection * vec4(vec3(vUv, Depth) * 2.0 - 1.0, 1.0);
    vec3 Ray = H.xyz / H.w - uEye;
    float Length = max(length(Ray) - uStartDistance, 0.0);
    // Density at the eye times the mean of exp(-falloff * height) along the ray.
    float Dz = Ray.z * uFalloffPerCm;
    float Mean = abs(Dz) > 1e-4 ? (1.0 - exp(-Dz)) / Dz : 1.0;
    float Depthness = uDensityPerCm * exp(-uFalloffPerCm * (uEye.z - uFogHeight)) * Mean * Length;
    float Amount = min(1.0 - exp(-Depthness), uMaxOpacity);
    vec3 Dir = normalize(Ray);
    vec3 Horizon = normalize(vec3(Dir.xy, clamp(Dir.z, 0.03, 0.3) * length(Dir.xy) + 1e-4));
    vec3 FogColor = textureLod(uSkyPanorama, PanoramaUv(Horizon), 0.0).rgb;
    Color = vec4(FogColor, Amount);
}
)";
} // namespace

bool FVlFogPass::Initialize()
{
    return Program.Build("fog", VlGl::FullScreenVertex, Fragment);
}

void FVlFogPass::Destroy()
{
    Program.Destroy();
}

void FVlFogPass::Draw(const FVlSceneFrame& Frame)
{
    const FVlHeightFog& Fog = Frame.Scene->Fog;
    if (!Fog.bEnabled || Fog.Density <= 0.0f)
    {
        return;
    }
    const FVlSceneTargets& T = *Frame.Targets;
    glBindFramebuffer(GL_FRAMEBUFFER, T.ColorOnlyFramebuffer);
    glViewport(0, 0, T.Width, T.Height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Program.Use();
    Program.SetFloat("uDepth", 0.0f);
    // The fog's values are per thousand centimetres, as its component states them.
    Program.SetFloat("uDensityPerCm", Fog.Density / 1000.0f);
    Program.SetFloat("uFalloffPerCm", Fog.HeightFalloff / 1000.0f);
    Program.SetFloat("uFogHeight", float(Fog.HeightCm));
    Program.SetFloat("uStartDistance", Fog.StartDistanceCm);
    Program.SetFloat("uMaxOpacity", Fog.MaxOpacity);
    Program.SetMat4("uInverseViewProjection", Frame.InverseViewProjection.Data());
    Program.SetVec3("uEye", float(Frame.Eye.X), float(Frame.Eye.Y), float(Frame.Eye.Z));
    Program.SetInt("uSceneDepth", 0);
    Program.SetInt("uSkyPanorama", 1);
    glBindTextureUnit(0, T.SceneDepthStencil);
    glBindTextureUnit(1, Frame.SkyPanorama);
    VlGl::DrawFullScreen();
    glDisable(GL_BLEND);
}
