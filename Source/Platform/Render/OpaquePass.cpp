/*
 * Draws the frame's visible mesh batches into the scene framebuffer, lit by the sun, the sky and
 * the local lights in view, and marks each pixel with its batch's stencil value. Initialize builds
 * one program per combination of optional features, so a frame without local lights or a moving
 * shadow skips that shader work. Draw clears the targets, picks the program for the frame, sends
 * its uniforms through SetLightUniforms and issues the draws in DrawBatches. The instance buffer
 * must already hold the frame's instances.
 */
#include "Platform/Render/OpaquePass.h"

#include "Platform/Render/GlHeaders.h"
#include "Platform/Render/MeshShading.h"
#include "Platform/Render/SceneFrame.h"
#include "Platform/Render/SkyShading.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Unlit instances return early with base plus emissive. Otherwise sun, local lights and ambient
// add up, and points outside a shadow map count as lit. The highlight's power is 2 / R^4 - 2:
// roughness 0.5 gives 30, roughness 1 gives 0. The lower clamp on R keeps that division finite.
// vLights holds a count and four-bit light indices from the lowest bits: a count of 2 with 0x31
// runs light 1, then light 3. Distances are in centimetres, so 1e-4 turns their square into square
// metres.
const char* const Fragment = R"(
in vec3 vWorld;
in vec3 vNormal;
flat in vec4 vBase;
flat in vec4 vEmissive;
in vec3 vAmbient;
flat in uvec2 vLights;
out vec4 Color;
uniform vec3 uEye;
uniform vec3 uToSun;
uniform vec3 uSunLux;
uniform int uSunShadow;
uniform sampler2DShadow uStillShadowMap;
uniform mat4 uStillShadowMatrix;
uniform sampler2DShadow uMovingShadowMap;
uniform mat4 uMovingShadowMatrix;
uniform vec4 uLightPosition[8];  // xyz, 1 / attenuation radius²
uniform vec4 uLightColor[8];     // rgb × candela, spot (1) or point (0)
uniform vec4 uLightDirection[8]; // xyz, cos outer
uniform float uLightCosInner[8];
const float Pi = 3.14159265;

float ShadowTaps(sampler2DShadow Map, mat4 ToMap, vec3 P)
{
    vec4 S = ToMap * vec4(P, 1.0);
    if (any(lessThan(S.xy, vec2(0.0))) || any(greaterThan(S.xy, vec2(1.0))))
    {
        return 1.0;
    }
    vec2 Texel = 1.0 / vec2(textureSize(Map, 0));
    // Two filtered taps a texel apart: each compares four texels, so edges blur over about two.
    return 0.5 * (texture(Map, vec3(S.xy + vec2(-0.5, -0.5) * Texel, S.z)) + texture(Map, vec3(S.xy + vec2(0.5, 0.5) * Texel, S.z)));
}

// Diffuse plus a normalised Blinn-Phong highlight whose width follows roughness: the parts that
// are the same for every light, worked out once per pixel.
struct FSurface
{
    vec3 N;
    vec3 V;
    vec3 Diffuse;
    float Power;
    float SpecularScale;
};

FSurface Surface(vec3 Albedo, float Roughness, vec3 N, vec3 V)
{
    float R = clamp(Roughness, 0.05, 1.0);
    float Power = 2.0 / (R * R * R * R) - 2.0;
    return FSurface(N, V, Albedo / Pi, Power, 0.04 * (Power + 8.0) / (8.0 * Pi));
}

vec3 Reflected(FSurface S, vec3 L, vec3 Illuminance)
{
    float NdotL = max(dot(S.N, L), 0.0);
    vec3 H = normalize(L + S.V);
    float Specular = S.SpecularScale * pow(max(dot(S.N, H), 0.0), S.Power);
    return (S.Diffuse + vec3(Specular)) * Illuminance * NdotL;
}

void main()
{
    if (vEmissive.w > 0.5)
    {
        Color = vec4(vBase.rgb + vEmissive.rgb, 1.0);
        return;
    }
    vec3 N = normalize(vNormal);
    vec3 V = normalize(uEye - vWorld);
    // Both sides of a surface are lit as if it faced the viewer.
    if (dot(N, V) < 0.0)
    {
        N = -N;
    }
    vec3 Albedo = vBase.rgb;
    float Shadow = 1.0;
    if (uSunShadow == 1)
    {
        // Offset along the normal, scaled with distance, against acne on large faces.
        vec3 P = vWorld + N * (2.0 + 0.002 * length(uEye - vWorld));
        Shadow = ShadowTaps(uStillShadowMap, uStillShadowMatrix, P);
#ifdef MOVING_SHADOW
        Shadow *= ShadowTaps(uMovingShadowMap, uMovingShadowMatrix, P);
#endif
    }
    FSurface S = Surface(Albedo, vBase.a, N, V);
    vec3 L = Reflected(S, uToSun, uSunLux * Shadow);
#ifdef LOCAL_LIGHTS
    // Only the lights that reach this instance: every pixel of a triangle runs the same count, so
    // the loop ends for all of them together.
    for (uint K = 0u; K < vLights.x; ++K)
    {
        int I = int((vLights.y >> (4u * K)) & 15u);
        vec3 ToLight = uLightPosition[I].xyz - vWorld;
        float SquaredCm = max(dot(ToLight, ToLight), 1e-6);
        vec3 Dir = ToLight * inversesqrt(SquaredCm);
        // (1 − (d / r)⁴)², over the square of the distance in metres (at least a centimetre).
        float Q = SquaredCm * uLightPosition[I].w;
        float Reach = clamp(1.0 - Q * Q, 0.0, 1.0);
        float Falloff = Reach * Reach / max(SquaredCm * 1e-4, 1e-4);
        float Cone = 1.0;
        if (uLightColor[I].w > 0.5)
        {
            float CosAngle = dot(-Dir, uLightDirection[I].xyz);
            Cone = smoothstep(uLightDirection[I].w, uLightCosInner[I], CosAngle);
        }
        L += Reflected(S, Dir, uLightColor[I].rgb * (Falloff * Cone));
    }
#endif
    L += Albedo * vAmbient + vEmissive.rgb;
    Color = vec4(L, 1.0);
}
)";
} // namespace

// Stops at the first program that fails to build; those built before it stay in Programs, where
// Destroy reaches them.
bool FVlOpaquePass::Initialize()
{
    // The sky variant of the vertex stage is required here, because the fragment stage reads
    // vAmbient and vLights.
    const std::string Vertex = VlMeshGlsl::Vertex(true);
    for (int32_t Features = 0; Features < VariantCount; ++Features)
    {
        // Features is a set of bits and also the index into Programs, so Draw must combine the
        // same bits to find this program.
        const std::string Source = std::string("#version 450 core\n") + (Features & LocalLights ? "#define LOCAL_LIGHTS 1\n" : "") +
                                   (Features & MovingShadow ? "#define MOVING_SHADOW 1\n" : "") + Fragment;
        if (!Programs[static_cast<size_t>(Features)].Build("opaque", Vertex.c_str(), Source.c_str()))
        {
            return false;
        }
    }
    return true;
}

void FVlOpaquePass::Destroy()
{
    for (FVlGlProgram& Program : Programs)
    {
        Program.Destroy();
    }
}

// Uniform values belong to a program, so they are sent to whichever variant this frame uses.
void FVlOpaquePass::SetLightUniforms(const FVlGlProgram& Program, const FVlSceneFrame& Frame)
{
    const FVlRenderScene& Scene = *Frame.Scene;
    const FVlSunLight& Sun = Scene.Sun;
    const FVector ToSun = (-Sun.Direction).GetSafeNormal();
    // A disabled sun becomes zero light and needs no shader variant of its own.
    const float Lux = Sun.bEnabled ? Sun.IlluminanceLux : 0.0f;
    // Surfaces get the sunlight the sky lets through, as the sky itself does.
    const FLinearColor Through = VlSky::SunTransmittance(Scene);
    Program.SetVec3("uEye", float(Frame.Eye.X), float(Frame.Eye.Y), float(Frame.Eye.Z));
    Program.SetVec3("uToSun", float(ToSun.X), float(ToSun.Y), float(ToSun.Z));
    Program.SetVec3("uSunLux", Sun.Color.R * Lux * Through.R, Sun.Color.G * Lux * Through.G, Sun.Color.B * Lux * Through.B);
    // Without an atmosphere the ambient term is multiplied by zero, whatever the panorama holds.
    Program.SetFloat("uSkyLight", Scene.Sky.bAtmosphere ? Scene.Sky.SkyLightIntensity : 0.0f);

    const int32_t Count = static_cast<int32_t>(Frame.LightsInView.size());
    for (int32_t I = 0; I < Count; ++I)
    {
        // A light's place in LightsInView is its index in the shader's arrays of eight and the
        // number packed into the instances' Lights, so the orders must agree.
        const FVlLocalLight& Light = *Frame.LightsInView[static_cast<size_t>(I)];
        const std::string Index = "[" + std::to_string(I) + "]";
        const FVector D = Light.Direction.GetSafeNormal();
        // At least 1 cm, so the inverse square stays finite; a radius of 500 cm sends 0.000004.
        const float Radius = std::max(Light.AttenuationRadiusCm, 1.0f);
        Program.SetVec4(("uLightPosition" + Index).c_str(), float(Light.Location.X), float(Light.Location.Y),
                        float(Light.Location.Z), 1.0f / (Radius * Radius));
        Program.SetVec4(("uLightColor" + Index).c_str(), Light.Color.R * Light.IntensityCd, Light.Color.G * Light.IntensityCd,
                        Light.Color.B * Light.IntensityCd, Light.bSpot ? 1.0f : 0.0f);
        const float Outer = std::clamp(Light.OuterConeDeg, 0.5f, 89.0f);
        // Stays at least a quarter degree inside the outer cone, because smoothstep is undefined
        // when its edges meet or cross. Outer 30 with inner 40 gives inner 29.75.
        const float Inner = std::clamp(Light.InnerConeDeg, 0.0f, Outer - 0.25f);
        Program.SetVec4(("uLightDirection" + Index).c_str(), float(D.X), float(D.Y), float(D.Z),
                        std::cos(Outer * float(VlRenderMath::DegToRad)));
        Program.SetFloat(("uLightCosInner" + Index).c_str(), std::cos(Inner * float(VlRenderMath::DegToRad)));
    }
}

void FVlOpaquePass::Draw(const FVlSceneFrame& Frame)
{
    const FVlSceneTargets& T = *Frame.Targets;
    glBindFramebuffer(GL_FRAMEBUFFER, T.SceneFramebuffer);
    glViewport(0, 0, T.Width, T.Height);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The depth and stencil write masks also apply to glClear, so they are opened before it.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Leaves only after the clear, so an empty scene does not keep the previous frame's picture.
    if (Frame.Visible.empty())
    {
        return;
    }
    // Each pixel keeps the stencil of the surface in front: outlines follow what is visible.
    glEnable(GL_STENCIL_TEST);
    // Writes the stencil only where the depth test passes, so a hidden surface leaves the value
    // alone.
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);

    const int32_t Features = (Frame.LightsInView.empty() ? 0 : LocalLights) | (Frame.bMovingShadow ? MovingShadow : 0);
    const FVlGlProgram& Program = Programs[static_cast<size_t>(Features)];
    Program.Use();
    Program.SetMat4("uViewProjection", Frame.ViewProjection.Data());
    SetLightUniforms(Program, Frame);
    Program.SetInt("uSunShadow", Frame.bSunShadow ? 1 : 0);
    Program.SetMat4("uStillShadowMatrix", Frame.StillShadowMatrix.Data());
    Program.SetMat4("uMovingShadowMatrix", Frame.MovingShadowMatrix.Data());
    // These units match the bindings below. The shadow samplers and the plain uSkyAmbient differ
    // in type, and GL refuses a draw where two sampler types share a unit.
    Program.SetInt("uStillShadowMap", 0);
    Program.SetInt("uMovingShadowMap", 1);
    Program.SetInt("uSkyAmbient", 2);
    // A unit may stay empty without a shadow: the shader samples the maps only when uSunShadow is
    // 1, and the moving one only in the MOVING_SHADOW programs.
    glBindTextureUnit(0, Frame.bSunShadow ? Frame.StillShadowMap : 0);
    glBindTextureUnit(1, Frame.bMovingShadow ? Frame.MovingShadowMap : 0);
    glBindTextureUnit(2, Frame.SkyAmbient);
    DrawBatches(Frame);
    glDisable(GL_STENCIL_TEST);
}

void FVlOpaquePass::DrawBatches(const FVlSceneFrame& Frame) const
{
    glCullFace(GL_BACK);
    for (const FVlDrawBatch& B : Frame.Visible)
    {
        glStencilFunc(GL_ALWAYS, B.Stencil, 0xFF);
        // Zero means no known outward side, so both faces are drawn and the shader turns the
        // normal towards the viewer.
        if (B.FrontWinding == 0)
        {
            glDisable(GL_CULL_FACE);
        }
        else
        {
            glEnable(GL_CULL_FACE);
            glFrontFace(B.FrontWinding > 0 ? GL_CCW : GL_CW);
        }
        glBindVertexArray(B.Mesh->VertexArray);
        // The index offset is in bytes, four per index: FirstIndex 300 starts at byte 1200.
        // FirstInstance shifts where the per-instance attributes are read in the shared buffer.
        glDrawElementsInstancedBaseInstance(GL_TRIANGLES, static_cast<GLsizei>(B.IndexCount), GL_UNSIGNED_INT,
                                            reinterpret_cast<const void*>(static_cast<uintptr_t>(B.FirstIndex) * 4),
                                            static_cast<GLsizei>(B.InstanceCount), B.FirstInstance);
    }
    // Puts back the state the batches changed, so later draws do not inherit the last batch's
    // culling or winding.
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}
