#include "Platform/Render/PostProcessPass.h"

#include "Platform/Render/GlHeaders.h"
#include "Platform/Render/SceneFrame.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
const char* const DownsampleFragment = R"(#version 450 core
in vec2 vUv;
out vec4 Color;
uniform sampler2D uSource;
uniform sampler2D uExposure;
// 0: plain; 1: keep only what is brighter than white once exposed (the first bloom level).
uniform int uThreshold;
void main()
{
    vec2 Texel = 1.0 / vec2(textureSize(uSource, 0));
    vec3 C = 0.25 * (texture(uSource, vUv + Texel * vec2(-0.5, -0.5)).rgb + texture(uSource, vUv + Texel * vec2(0.5, -0.5)).rgb +
                     texture(uSource, vUv + Texel * vec2(-0.5, 0.5)).rgb + texture(uSource, vUv + Texel * vec2(0.5, 0.5)).rgb);
    if (uThreshold == 1)
    {
        float Ev = texelFetch(uExposure, ivec2(0), 0).r;
        // Capped, so the sun's disc glows instead of flooding the picture.
        C = min(max(C / (1.2 * exp2(Ev)) - vec3(1.0), vec3(0.0)), vec3(6.0));
    }
    Color = vec4(min(C, vec3(60000.0)), 1.0);
}
)";

const char* const ExposureFragment = R"(#version 450 core
out vec4 Color;
uniform sampler2D uScene;
uniform sampler2D uPrevious;
uniform int uAuto;
uniform float uMinEv;
uniform float uMaxEv;
uniform float uBias;
uniform float uSpeedUp;
uniform float uSpeedDown;
uniform float uDeltaSeconds;
void main()
{
    float Target = uMinEv;
    if (uAuto == 1)
    {
        // Log-average luminance of a 16 × 9 grid, centre-weighted; one pixel does it all, so the
        // grid stays small.
        float Sum = 0.0;
        float Weights = 0.0;
        for (int Y = 0; Y < 9; ++Y)
        {
            for (int X = 0; X < 16; ++X)
            {
                vec2 Uv = (vec2(X, Y) + 0.5) / vec2(16.0, 9.0);
                float L = dot(textureLod(uScene, Uv, 0.0).rgb, vec3(0.2126, 0.7152, 0.0722));
                float W = 1.0 - 0.6 * length(Uv - 0.5);
                Sum += log2(max(L, 1e-4)) * W;
                Weights += W;
            }
        }
        // EV100 that maps the average to middle grey: L · 100 / 12.5 = 2^EV.
        Target = Sum / Weights + log2(100.0 / 12.5);
    }
    Target = clamp(Target, uMinEv, max(uMinEv, uMaxEv)) - uBias;
    float Previous = texelFetch(uPrevious, ivec2(0), 0).r;
    float Ev = Target;
    if (Previous > -100.0 && uDeltaSeconds < 1.0)
    {
        // Positive difference: the scene got brighter.
        float Difference = Target - Previous;
        float Speed = Difference > 0.0 ? uSpeedUp : uSpeedDown;
        Ev = Previous + Difference * (1.0 - exp(-uDeltaSeconds * max(Speed, 0.01) * 3.0));
    }
    Color = vec4(Ev, 0.0, 0.0, 1.0);
}
)";

const char* const UpsampleFragment = R"(#version 450 core
in vec2 vUv;
out vec4 Color;
uniform sampler2D uSource;
void main()
{
    vec2 Texel = 1.0 / vec2(textureSize(uSource, 0));
    vec3 C = texture(uSource, vUv).rgb * 4.0;
    C += texture(uSource, vUv + vec2(Texel.x, 0)).rgb * 2.0 + texture(uSource, vUv - vec2(Texel.x, 0)).rgb * 2.0;
    C += texture(uSource, vUv + vec2(0, Texel.y)).rgb * 2.0 + texture(uSource, vUv - vec2(0, Texel.y)).rgb * 2.0;
    C += texture(uSource, vUv + Texel).rgb + texture(uSource, vUv - Texel).rgb;
    C += texture(uSource, vUv + vec2(Texel.x, -Texel.y)).rgb + texture(uSource, vUv + vec2(-Texel.x, Texel.y)).rgb;
    Color = vec4(C / 16.0, 1.0);
}
)";

// The exposure is read once per vertex of the full-screen triangle, not once per pixel.
const char* const FinalVertex = R"(#version 450 core
uniform sampler2D uExposure;
out vec2 vUv;
flat out float vExposure;
void main()
{
    vec2 P = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = P;
    vExposure = 1.0 / (1.2 * exp2(texelFetch(uExposure, ivec2(0), 0).r));
    gl_Position = vec4(P * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The picture's last pass, built for each mix of depth of field and outlines. The software
// rasteriser runs both sides of a branch whatever a uniform says, so an unused gather or overlay
// read would cost every pixel.
const char* const FinalFragment = R"(
in vec2 vUv;
flat in float vExposure;
out vec4 Color;
uniform sampler2D uScene;
uniform sampler2D uSceneDepth;
uniform sampler2D uHalf;
uniform sampler2D uBloom;
uniform sampler2D uOverlay;
uniform float uBloomIntensity;
uniform float uFringe;
uniform float uVignette;
uniform float uGrain;
uniform float uAspect;
uniform uint uFrame;
uniform vec3 uTint;
// Depth of field: circle of confusion in output pixels per unit.
uniform float uDofFocusCm;
uniform float uDofScale;
uniform float uNearCm;

float Hash(vec2 P)
{
    vec3 Q = fract(vec3(P.xyx) * 0.1031);
    Q += dot(Q, Q.yzx + 33.33);
    return fract((Q.x + Q.y) * Q.z);
}

// Narkowicz's fit of the ACES filmic curve.
vec3 Filmic(vec3 X)
{
    return clamp((X * (2.51 * X + 0.03)) / (X * (2.43 * X + 0.59) + 0.14), 0.0, 1.0);
}

// The sRGB curve itself. A cheaper fit that is off by a few 8-bit steps in the darks puts a visible
// step where each channel crosses the curve's knee, and a coloured edge where one channel crosses
// before the others (a dark twilight glow at night). The power is taken above the knee only, so the
// unused side never holds the log of zero.
vec3 ToSrgb(vec3 C)
{
    vec3 Curve = 1.055 * pow(max(C, vec3(0.0031308)), vec3(1.0 / 2.4)) - 0.055;
    return mix(C * 12.92, Curve, step(vec3(0.0031308), C));
}

void main()
{
    // Drawn at the scene's size: each pixel is one texel of the scene, fetched without filtering.
    vec3 C = texelFetch(uScene, ivec2(gl_FragCoord.xy), 0).rgb;
    if (uFringe > 0.0)
    {
        vec2 Offset = (vUv - 0.5) * uFringe * 0.006;
        C.r = texture(uScene, vUv + Offset).r;
        C.b = texture(uScene, vUv - Offset).b;
    }
#ifdef DEPTH_OF_FIELD
    {
        float Ndc = texture(uSceneDepth, vUv).r * 2.0 - 1.0;
        float Distance = Ndc < 1.0 ? 2.0 * uNearCm / (1.0 - Ndc) : 1e9;
        float Radius = min(abs(Distance - uDofFocusCm) / Distance * uDofScale, 12.0);
        if (Radius > 0.75)
        {
            vec2 Pixel = Radius / vec2(textureSize(uScene, 0));
            vec3 Sum = vec3(0.0);
            for (int I = 0; I < 12; ++I)
            {
                float A = float(I) * 2.39996;
                float R = sqrt((float(I) + 0.5) / 12.0);
                Sum += texture(uHalf, vUv + vec2(cos(A), sin(A)) * R * Pixel).rgb;
            }
            C = mix(C, Sum / 12.0, clamp(Radius - 0.75, 0.0, 1.0));
        }
    }
#endif
    C *= vExposure;
    if (uBloomIntensity > 0.0)
    {
        C += texture(uBloom, vUv).rgb * uBloomIntensity;
    }
    C *= uTint;
    C = Filmic(C);
    vec2 Centred = (vUv - 0.5) * vec2(uAspect, 1.0);
    C *= 1.0 - uVignette * smoothstep(0.25, 1.0, length(Centred) * 1.2);
#ifdef OUTLINE_OVERLAY
    vec4 O = texelFetch(uOverlay, ivec2(gl_FragCoord.xy), 0);
    C = mix(C, O.rgb, O.a);
#endif
    C = ToSrgb(C);
    if (uGrain > 0.0)
    {
        C += (Hash(gl_FragCoord.xy + float(uFrame % 512u) * 17.0) - 0.5) * uGrain * 0.12;
    }
    Color = vec4(clamp(C, 0.0, 1.0), 1.0);
}
)";

std::string FinalSource(int32_t Features)
{
    return std::string("#version 450 core\n") + (Features & 1 ? "#define DEPTH_OF_FIELD 1\n" : "") +
           (Features & 2 ? "#define OUTLINE_OVERLAY 1\n" : "") + FinalFragment;
}

void Target(const FVlTexture& T)
{
    glBindFramebuffer(GL_FRAMEBUFFER, T.Framebuffer);
    glViewport(0, 0, T.Width, T.Height);
}
} // namespace

bool FVlPostProcessPass::Initialize()
{
    return Downsample.Build("downsample", VlGl::FullScreenVertex, DownsampleFragment) &&
           Exposure.Build("exposure", VlGl::FullScreenVertex, ExposureFragment) &&
           Upsample.Build("upsample", VlGl::FullScreenVertex, UpsampleFragment) &&
           Final[0].Build("post-process", FinalVertex, FinalSource(0).c_str()) &&
           Final[1].Build("post-process with depth of field", FinalVertex, FinalSource(1).c_str()) &&
           Final[2].Build("post-process with outlines", FinalVertex, FinalSource(2).c_str()) &&
           Final[3].Build("post-process with depth of field and outlines", FinalVertex, FinalSource(3).c_str());
}

void FVlPostProcessPass::Destroy()
{
    Downsample.Destroy();
    Exposure.Destroy();
    Upsample.Destroy();
    for (FVlGlProgram& Program : Final)
    {
        Program.Destroy();
    }
}

void FVlPostProcessPass::Draw(FVlSceneFrame& Frame)
{
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    Measure(Frame);
    Bloom(Frame);
    Composite(Frame);
}

void FVlPostProcessPass::Measure(FVlSceneFrame& Frame)
{
    FVlSceneTargets& T = *Frame.Targets;
    const FVlPostProcessValues& P = Frame.View->PostProcess;
    Target(T.Bloom[0]);
    Downsample.Use();
    Downsample.SetFloat("uDepth", 0.0f);
    Downsample.SetInt("uSource", 0);
    Downsample.SetInt("uExposure", 1);
    Downsample.SetInt("uThreshold", 0);
    glBindTextureUnit(0, T.SceneColor);
    VlGl::DrawFullScreen();

    const int32_t Previous = T.CurrentExposure;
    T.CurrentExposure = 1 - T.CurrentExposure;
    Target(T.Exposure[static_cast<size_t>(T.CurrentExposure)]);
    Exposure.Use();
    Exposure.SetFloat("uDepth", 0.0f);
    Exposure.SetInt("uScene", 0);
    Exposure.SetInt("uPrevious", 1);
    Exposure.SetInt("uAuto", P.bAutoExposure ? 1 : 0);
    Exposure.SetFloat("uMinEv", P.ExposureMinEV);
    Exposure.SetFloat("uMaxEv", P.ExposureMaxEV);
    Exposure.SetFloat("uBias", P.ExposureBias);
    Exposure.SetFloat("uSpeedUp", P.ExposureSpeedUp);
    Exposure.SetFloat("uSpeedDown", P.ExposureSpeedDown);
    Exposure.SetFloat("uDeltaSeconds", Frame.DeltaSeconds);
    // The second bloom level is not drawn yet: read the first, a smooth half-size copy.
    glBindTextureUnit(0, T.Bloom[0].Texture);
    glBindTextureUnit(1, T.Exposure[static_cast<size_t>(Previous)].Texture);
    VlGl::DrawFullScreen();
}

void FVlPostProcessPass::Bloom(const FVlSceneFrame& Frame)
{
    const FVlSceneTargets& T = *Frame.Targets;
    if (Frame.View->PostProcess.BloomIntensity <= 0.0f)
    {
        return;
    }
    Downsample.Use();
    glBindTextureUnit(1, T.Exposure[static_cast<size_t>(T.CurrentExposure)].Texture);
    for (size_t Level = 1; Level < T.Bloom.size(); ++Level)
    {
        Target(T.Bloom[Level]);
        Downsample.SetInt("uThreshold", Level == 1 ? 1 : 0);
        glBindTextureUnit(0, T.Bloom[Level - 1].Texture);
        VlGl::DrawFullScreen();
    }
    Upsample.Use();
    Upsample.SetFloat("uDepth", 0.0f);
    Upsample.SetInt("uSource", 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    for (size_t Level = T.Bloom.size() - 1; Level > 1; --Level)
    {
        Target(T.Bloom[Level - 1]);
        glBindTextureUnit(0, T.Bloom[Level].Texture);
        VlGl::DrawFullScreen();
    }
    glDisable(GL_BLEND);
}

void FVlPostProcessPass::Composite(const FVlSceneFrame& Frame)
{
    const FVlSceneTargets& T = *Frame.Targets;
    const FVlPostProcessValues& P = Frame.View->PostProcess;
    // At scene size: the output size costs a full pass per pixel, and the scale-up below is cheaper.
    const bool bScaled = T.Width != Frame.OutputWidth || T.Height != Frame.OutputHeight;
    if (bScaled)
    {
        Target(T.Picture);
    }
    else
    {
        glBindFramebuffer(GL_FRAMEBUFFER, Frame.OutputFramebuffer);
        glViewport(0, 0, Frame.OutputWidth, Frame.OutputHeight);
    }
    // Thin lens: circle of confusion diameter c = A·f·|S − F| / (S·(F − f)) with aperture
    // A = f / N; in pixels of the scene image, radius = c / 2 / sensor width × width.
    const bool bDof = P.DepthOfFieldFstop > 0.0f && P.DepthOfFieldFstop < 32.0f && P.DepthOfFieldFocalDistanceCm > 0.0f &&
                      P.DepthOfFieldFocalDistanceCm < 500000.0f;
    float DofScale = 0.0f;
    if (bDof)
    {
        const double SensorMm = std::max(P.DepthOfFieldSensorWidthMm, 1.0f);
        const double FocalMm = SensorMm * 0.5 / std::max(double(Frame.TanHalfFov), 1e-3);
        const double FocusMm = P.DepthOfFieldFocalDistanceCm * 10.0;
        const double ApertureMm = FocalMm / P.DepthOfFieldFstop;
        DofScale = static_cast<float>(ApertureMm * FocalMm / std::max(FocusMm - FocalMm, 1.0) * 0.5 / SensorMm * T.Width);
    }
    const FVlGlProgram& Program = Final[(bDof ? 1 : 0) | (Frame.bOutlineOverlay ? 2 : 0)];
    Program.Use();
    Program.SetFloat("uDepth", 0.0f);
    Program.SetInt("uScene", 0);
    Program.SetInt("uSceneDepth", 1);
    Program.SetInt("uHalf", 2);
    Program.SetInt("uBloom", 3);
    Program.SetInt("uExposure", 4);
    Program.SetInt("uOverlay", 5);
    glBindTextureUnit(0, T.SceneColor);
    glBindTextureUnit(1, T.SceneDepthStencil);
    glBindTextureUnit(2, T.Bloom[0].Texture);
    glBindTextureUnit(3, T.Bloom[1].Texture);
    glBindTextureUnit(4, T.Exposure[static_cast<size_t>(T.CurrentExposure)].Texture);
    glBindTextureUnit(5, T.Overlay.Texture);
    Program.SetFloat("uBloomIntensity", std::max(P.BloomIntensity, 0.0f));
    Program.SetFloat("uFringe", std::max(P.SceneFringeIntensity, 0.0f));
    Program.SetFloat("uVignette", std::clamp(P.VignetteIntensity, 0.0f, 1.0f));
    Program.SetFloat("uGrain", std::max(P.FilmGrainIntensity, 0.0f));
    Program.SetFloat("uAspect", float(T.Width) / float(std::max(T.Height, 1)));
    glProgramUniform1ui(Program.Get(), Program.Location("uFrame"), static_cast<GLuint>(Frame.FrameIndex));
    FLinearColor Tint(1, 1, 1, 1);
    for (const FVlPostProcessBlendable& B : P.Blendables)
    {
        if (B.Kind == FVlPostProcessBlendable::EKind::Tint)
        {
            const float W = std::clamp(B.Weight, 0.0f, 1.0f);
            Tint = FLinearColor(Tint.R * (1 - W + W * B.Color.R), Tint.G * (1 - W + W * B.Color.G), Tint.B * (1 - W + W * B.Color.B));
        }
    }
    Program.SetVec3("uTint", Tint.R, Tint.G, Tint.B);

    Program.SetFloat("uDofFocusCm", P.DepthOfFieldFocalDistanceCm);
    Program.SetFloat("uDofScale", DofScale);
    Program.SetFloat("uNearCm", Frame.View->NearClipCm);
    VlGl::DrawFullScreen();
    if (bScaled)
    {
        glBlitNamedFramebuffer(T.Picture.Framebuffer, Frame.OutputFramebuffer, 0, 0, T.Width, T.Height, 0, 0, Frame.OutputWidth,
                               Frame.OutputHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, Frame.OutputFramebuffer);
    }
}
