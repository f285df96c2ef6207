#include "Platform/Render/SkyPass.h"

#include "Platform/Render/GlHeaders.h"
#include "Platform/Render/SceneFrame.h"
#include "Platform/Render/SkyShading.h"

#include <string>
#include <utility>

namespace
{
// About 3° per texel: fine enough for the forward lobe round the sun to be drawn from it.
constexpr int32_t PanoramaWidth = 128;
constexpr int32_t PanoramaHeight = 64;
// The sky light's ambient: 45° per texel, each the mean of 8 × 8 directions over its cell, so a
// surface sees the sky round its normal rather than one point of it.
constexpr int32_t AmbientWidth = 8;
constexpr int32_t AmbientHeight = 4;

const char* const CaptureBody = R"(
in vec2 vUv;
out vec4 Color;
// Samples per side of each texel's cell (1: the cell's centre).
uniform int uSamples;
uniform vec2 uCell;
vec3 Direction(vec2 Uv)
{
    float Azimuth = Uv.x * 2.0 * Pi;
    float Elevation = (Uv.y - 0.5) * Pi;
    return vec3(sin(Azimuth) * cos(Elevation), -cos(Azimuth) * cos(Elevation), sin(Elevation));
}
void main()
{
    vec3 Sum = vec3(0.0);
    for (int Y = 0; Y < uSamples; ++Y)
    {
        for (int X = 0; X < uSamples; ++X)
        {
            Sum += SkyLuminance(Direction(vUv + (vec2(X, Y) + 0.5 - 0.5 * float(uSamples)) / float(uSamples) * uCell));
        }
    }
    Color = vec4(Sum / float(uSamples * uSamples), 1.0);
}
)";

const char* const DrawBody = R"(
in vec2 vUv;
out vec4 Color;
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform int uStarDome;
uniform float uStarsIntensity;
uniform vec4 uEarth;   // direction, visible
uniform vec3 uPhobos;
uniform vec3 uDeimos;
uniform sampler2D uSkyPanorama;
// Angular radii, drawn larger than life so the bodies read on screen.
const float SunRadius = radians(0.3);
const float EarthRadius = radians(0.35);
const float PhobosRadius = radians(0.3);
const float DeimosRadius = radians(0.12);
const float MaxSunCdM2 = 400000.0;

float Disc(vec3 Dir, vec3 Center, float Radius)
{
    return smoothstep(cos(Radius), cos(Radius * 0.8), dot(Dir, normalize(Center)));
}

float Hash(vec3 P)
{
    P = fract(P * vec3(443.897, 441.423, 437.195));
    P += dot(P, P.yzx + 19.19);
    return fract((P.x + P.y) * P.z);
}

void main()
{
    vec4 Far = uInverseViewProjection * vec4(vUv * 2.0 - 1.0, 0.5, 1.0);
    vec3 Dir = normalize(Far.xyz / Far.w - uEye);
    vec3 L = textureLod(uSkyPanorama, PanoramaUv(Dir), 0.0).rgb;
    vec3 Through = uAtmosphere == 1 ? exp(-Extinction() * AirMass(max(Dir.z, 0.0))) : vec3(1.0);
    float AboveHorizon = smoothstep(-0.01, 0.01, Dir.z);
    L += min(uSunLux * SunTransmittance() / (Pi * SunRadius * SunRadius), vec3(MaxSunCdM2)) *
         Disc(Dir, uToSun, SunRadius) * AboveHorizon;
    if (uStarDome == 1)
    {
        vec3 Cell = floor(Dir * 300.0);
        float H = Hash(Cell);
        float Star = H > 0.996 ? pow(fract(H * 97.0), 4.0) * 30.0 : 0.0;
        vec3 Bodies = vec3(Star) * uStarsIntensity;
        Bodies += vec3(0.55, 0.7, 1.0) * 60.0 * uEarth.w * Disc(Dir, uEarth.xyz, EarthRadius);
        float MoonCdM2 = min(0.07 * length(uSunLux) / Pi, 40.0);
        Bodies += vec3(0.62, 0.58, 0.55) * MoonCdM2 * Disc(Dir, uPhobos, PhobosRadius);
        Bodies += vec3(0.62, 0.58, 0.55) * MoonCdM2 * Disc(Dir, uDeimos, DeimosRadius);
        L += Bodies * Through * AboveHorizon;
    }
    Color = vec4(L, 1.0);
}
)";

std::string WithSky(const char* Body)
{
    return std::string("#version 450 core\n") + VlSky::Glsl + Body;
}
} // namespace

bool FVlSkyPass::Initialize()
{
    Panorama = VlGl::MakeColorTarget(PanoramaWidth, PanoramaHeight, GL_RGBA16F);
    Ambient = VlGl::MakeColorTarget(AmbientWidth, AmbientHeight, GL_RGBA16F);
    for (GLuint T : {Panorama.Texture, Ambient.Texture})
    {
        glTextureParameteri(T, GL_TEXTURE_WRAP_S, GL_REPEAT);
    }
    return CaptureProgram.Build("sky capture", VlGl::FullScreenVertex, WithSky(CaptureBody).c_str()) &&
           DrawProgram.Build("sky", VlGl::FullScreenVertex, WithSky(DrawBody).c_str());
}

void FVlSkyPass::Destroy()
{
    CaptureProgram.Destroy();
    DrawProgram.Destroy();
    VlGl::Release(Panorama);
    VlGl::Release(Ambient);
}

void FVlSkyPass::Capture(FVlSceneFrame& Frame)
{
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    CaptureProgram.Use();
    CaptureProgram.SetFloat("uDepth", 0.0f);
    VlSky::SetUniforms(CaptureProgram, *Frame.Scene);
    for (const auto& [Target, Samples] : {std::pair{&Panorama, 1}, std::pair{&Ambient, 8}})
    {
        glBindFramebuffer(GL_FRAMEBUFFER, Target->Framebuffer);
        glViewport(0, 0, Target->Width, Target->Height);
        CaptureProgram.SetInt("uSamples", Samples);
        CaptureProgram.SetVec2("uCell", 1.0f / Target->Width, 1.0f / Target->Height);
        VlGl::DrawFullScreen();
    }
    Frame.SkyPanorama = Panorama.Texture;
    Frame.SkyAmbient = Ambient.Texture;
}

void FVlSkyPass::Draw(const FVlSceneFrame& Frame)
{
    const FVlSceneTargets& T = *Frame.Targets;
    glBindFramebuffer(GL_FRAMEBUFFER, T.SceneFramebuffer);
    glViewport(0, 0, T.Width, T.Height);
    // Only where nothing was drawn: the triangle sits at depth 1 and passes against cleared depth.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    DrawProgram.Use();
    DrawProgram.SetFloat("uDepth", 1.0f);
    VlSky::SetUniforms(DrawProgram, *Frame.Scene);
    DrawProgram.SetMat4("uInverseViewProjection", Frame.InverseViewProjection.Data());
    DrawProgram.SetVec3("uEye", float(Frame.Eye.X), float(Frame.Eye.Y), float(Frame.Eye.Z));
    const FVlSkyValues& Sky = Frame.Scene->Sky;
    DrawProgram.SetInt("uStarDome", Sky.bStarDome ? 1 : 0);
    DrawProgram.SetFloat("uStarsIntensity", Sky.StarsIntensity);
    DrawProgram.SetInt("uSkyPanorama", 0);
    glBindTextureUnit(0, Frame.SkyPanorama);
    DrawProgram.SetVec4("uEarth", float(Sky.EarthDirection.X), float(Sky.EarthDirection.Y), float(Sky.EarthDirection.Z),
                        Sky.bEarthVisible ? 1.0f : 0.0f);
    DrawProgram.SetVec3("uPhobos", float(Sky.PhobosDirection.X), float(Sky.PhobosDirection.Y), float(Sky.PhobosDirection.Z));
    DrawProgram.SetVec3("uDeimos", float(Sky.DeimosDirection.X), float(Sky.DeimosDirection.Y), float(Sky.DeimosDirection.Z));
    VlGl::DrawFullScreen();
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}
