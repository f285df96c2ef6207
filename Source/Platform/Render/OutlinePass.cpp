#include "Platform/Render/OutlinePass.h"

#include "Platform/Render/GlHeaders.h"
#include "Platform/Render/SceneFrame.h"

#include <algorithm>
#include <cmath>

namespace
{
const char* const Fragment = R"(#version 450 core
in vec2 vUv;
out vec4 Color;
uniform usampler2D uStencil;
uniform int uWidth;
uniform vec3 uFirstColor;
uniform vec3 uSecondColor;
uniform float uWeight;
void main()
{
    ivec2 P = ivec2(gl_FragCoord.xy);
    uint Here = texelFetch(uStencil, P, 0).r;
    // The outline lies just outside the item: the nearest differing non-zero neighbour wins.
    uint Found = 0u;
    for (int Y = -uWidth; Y <= uWidth && Found == 0u; ++Y)
    {
        for (int X = -uWidth; X <= uWidth; ++X)
        {
            uint S = texelFetch(uStencil, clamp(P + ivec2(X, Y), ivec2(0), textureSize(uStencil, 0) - 1), 0).r;
            if (S != 0u && S != Here && S > Here)
            {
                Found = S;
                break;
            }
        }
    }
    if (Found == 0u)
    {
        discard;
    }
    vec3 C = Found == 2u ? uSecondColor : uFirstColor;
    Color = vec4(C, uWeight);
}
)";
} // namespace

bool FVlOutlinePass::Initialize()
{
    return Program.Build("outline", VlGl::FullScreenVertex, Fragment);
}

void FVlOutlinePass::Destroy()
{
    Program.Destroy();
}

void FVlOutlinePass::Draw(FVlSceneFrame& Frame)
{
    Frame.bOutlineOverlay = false;
    const FVlPostProcessBlendable* Outline = nullptr;
    for (const FVlPostProcessBlendable& B : Frame.View->PostProcess.Blendables)
    {
        if (B.Kind == FVlPostProcessBlendable::EKind::Outline && B.Weight > 0.0f)
        {
            Outline = &B;
        }
    }
    if (!Outline || !Frame.bAnyCustomDepth)
    {
        return;
    }
    const FVlSceneTargets& T = *Frame.Targets;
    glBindFramebuffer(GL_FRAMEBUFFER, T.Overlay.Framebuffer);
    glViewport(0, 0, T.Width, T.Height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    Program.Use();
    Program.SetFloat("uDepth", 0.0f);
    Program.SetInt("uStencil", 0);
    const int32_t Width = std::max(1, static_cast<int32_t>(std::lround(Outline->WidthPx * T.Height / 720.0f)));
    Program.SetInt("uWidth", std::min(Width, 4));
    Program.SetVec3("uFirstColor", Outline->Color.R, Outline->Color.G, Outline->Color.B);
    Program.SetVec3("uSecondColor", Outline->SecondColor.R, Outline->SecondColor.G, Outline->SecondColor.B);
    Program.SetFloat("uWeight", std::clamp(Outline->Weight, 0.0f, 1.0f));
    glBindTextureUnit(0, T.SceneStencilView);
    // Only round the outlined items: the rest of the overlay stays clear.
    const auto& R = Frame.OutlineRect;
    const int32_t Margin = Width + 2;
    glEnable(GL_SCISSOR_TEST);
    glScissor(R[0] - Margin, R[1] - Margin, R[2] - R[0] + 2 * Margin, R[3] - R[1] + 2 * Margin);
    VlGl::DrawFullScreen();
    glDisable(GL_SCISSOR_TEST);
    Frame.bOutlineOverlay = true;
}
