#include "Platform/Render/ShadowPass.h"

#include "Platform/Render/GlHeaders.h"
#include "Platform/Render/MeshShading.h"
#include "Platform/Render/SceneFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace
{
const char* const DepthFragment = R"(#version 450 core
void main() {}
)";

// Half the depth range of both maps along the sunlight, round the fitted centre.
constexpr double DepthReachCm = 100000.0;

// Axes of the sun's view: looking along the light.
VlRenderMath::FBasis LightAxes(const FVector& Direction)
{
    const FVector Forward = Direction.GetSafeNormal();
    const FVector Helper = std::fabs(Forward.Z) > 0.99 ? FVector(1, 0, 0) : FVector(0, 0, 1);
    const FVector Right = Forward.Cross(Helper).GetSafeNormal();
    return {Forward, Right, Right.Cross(Forward)};
}

uint64_t Mix(uint64_t Seed, uint64_t Value)
{
    return Seed ^ (std::hash<uint64_t>{}(Value) + 0x9e3779b97f4a7c15ull + (Seed << 6) + (Seed >> 2));
}

uint64_t Bits(double V)
{
    uint64_t B;
    static_assert(sizeof(B) == sizeof(V));
    std::memcpy(&B, &V, sizeof(B));
    return B;
}

// Maps clip space (−1..1) to texture space (0..1).
FVlMat4 ToTextureSpace()
{
    FVlMat4 B;
    for (int I = 0; I < 3; ++I)
    {
        B.At(I, I) = 0.5f;
        B.At(I, 3) = 0.5f;
    }
    return B;
}
} // namespace

bool FVlShadowPass::Initialize()
{
    return Program.Build("shadow", VlMeshGlsl::Vertex(false).c_str(), DepthFragment);
}

void FVlShadowPass::Destroy()
{
    Program.Destroy();
    VlGl::Release(StillMap);
    VlGl::Release(MovingMap);
    bStillValid = false;
}

void FVlShadowPass::SetQuality(const FVlRenderQuality& InQuality)
{
    Quality = InQuality;
    if (StillMap.Width != Quality.ShadowMapSize)
    {
        VlGl::Release(StillMap);
        bStillValid = false;
    }
    if (MovingMap.Width != Quality.MovingShadowMapSize)
    {
        VlGl::Release(MovingMap);
    }
}

void FVlShadowPass::DrawCasters(const FVlSceneFrame& Frame, const FVlTexture& Map, const FVlMat4& ViewProjection, bool bStill)
{
    glBindFramebuffer(GL_FRAMEBUFFER, Map.Framebuffer);
    glViewport(0, 0, Map.Width, Map.Height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Slope-scaled offset keeps lit faces from shadowing themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    Program.Use();
    Program.SetMat4("uViewProjection", ViewProjection.Data());
    for (const FVlDrawBatch& B : bStill ? Frame.StillCasters : Frame.MovingCasters)
    {
        glBindVertexArray(B.Mesh->VertexArray);
        glDrawElementsInstancedBaseInstance(GL_TRIANGLES, static_cast<GLsizei>(B.IndexCount), GL_UNSIGNED_INT,
                                            reinterpret_cast<const void*>(static_cast<uintptr_t>(B.FirstIndex) * 4),
                                            static_cast<GLsizei>(B.InstanceCount), B.FirstInstance);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void FVlShadowPass::Draw(FVlSceneFrame& Frame)
{
    const FVlSunLight& Sun = Frame.Scene->Sun;
    Frame.bSunShadow = false;
    Frame.bMovingShadow = false;
    if (!Sun.bEnabled || !Sun.bCastShadows || Sun.Direction.IsNearlyZero() ||
        (Frame.StillCasters.empty() && Frame.MovingCasters.empty()))
    {
        return;
    }
    if (!StillMap.Texture)
    {
        StillMap = VlGl::MakeShadowTarget(Quality.ShadowMapSize);
        bStillValid = false;
    }
    if (!MovingMap.Texture)
    {
        MovingMap = VlGl::MakeShadowTarget(Quality.MovingShadowMapSize);
    }

    // Fit: a sphere round the view's first ShadowDistance, its centre snapped to a quarter of its
    // radius in the light's frame so the map stays valid while the camera moves a little.
    const VlRenderMath::FBasis Light = LightAxes(Sun.Direction);
    const double Reach = Quality.ShadowDistanceCm;
    const double Radius = Reach * 0.5 * std::sqrt(1.0 + 2.0 * Frame.TanHalfFov * Frame.TanHalfFov) + 200.0;
    const FVector Center = Frame.Eye + Frame.Axes.Forward * (Reach * 0.5);
    const double Snap = Radius * 0.25;
    const double X = std::round(Center.Dot(Light.Right) / Snap) * Snap;
    const double Y = std::round(Center.Dot(Light.Up) / Snap) * Snap;
    const double Z = std::round(Center.Dot(Light.Forward) / Snap) * Snap;
    const FVector Snapped = Light.Right * X + Light.Up * Y + Light.Forward * Z;
    const FVlMat4 LightView = VlRenderMath::LookAlong(Snapped, Light.Forward, Light.Right, Light.Up);
    const double Half = Radius * 1.25;
    const FVlMat4 StillViewProjection =
        VlRenderMath::Orthographic(-Half, Half, -Half, Half, -DepthReachCm, DepthReachCm) * LightView;

    uint64_t Key = Frame.StillCastersKey;
    for (double V : {Sun.Direction.X, Sun.Direction.Y, Sun.Direction.Z, X, Y, Z, Half})
    {
        Key = Mix(Key, Bits(V));
    }
    if (!bStillValid || Key != StillKey)
    {
        DrawCasters(Frame, StillMap, StillViewProjection, true);
        bStillValid = true;
        StillKey = Key;
        StillMatrix = ToTextureSpace() * StillViewProjection;
        ++StillRedraws;
    }
    Frame.bSunShadow = true;
    Frame.StillShadowMap = StillMap.Texture;
    Frame.StillShadowMatrix = StillMatrix;

    if (Frame.MovingCasters.empty())
    {
        return;
    }
    // The moving casters' own map: fitted round their boxes in the light's frame.
    double MinX = 1e300, MaxX = -1e300, MinY = 1e300, MaxY = -1e300;
    for (const auto& Box : Frame.MovingCasterBoxes)
    {
        const FVector& C = Box[0];
        const FVector& E = Box[1];
        const double Cx = (C - Snapped).Dot(Light.Right), Cy = (C - Snapped).Dot(Light.Up);
        const double Ex = std::fabs(Light.Right.X) * E.X + std::fabs(Light.Right.Y) * E.Y + std::fabs(Light.Right.Z) * E.Z;
        const double Ey = std::fabs(Light.Up.X) * E.X + std::fabs(Light.Up.Y) * E.Y + std::fabs(Light.Up.Z) * E.Z;
        MinX = std::min(MinX, Cx - Ex);
        MaxX = std::max(MaxX, Cx + Ex);
        MinY = std::min(MinY, Cy - Ey);
        MaxY = std::max(MaxY, Cy + Ey);
    }
    MinX = std::max(MinX, -Half);
    MaxX = std::min(MaxX, Half);
    MinY = std::max(MinY, -Half);
    MaxY = std::min(MaxY, Half);
    if (MinX >= MaxX || MinY >= MaxY)
    {
        return;
    }
    const double Side = std::max(MaxX - MinX, MaxY - MinY) * 0.5 + 50.0;
    const double Mx = (MinX + MaxX) * 0.5, My = (MinY + MaxY) * 0.5;
    const FVlMat4 MovingViewProjection =
        VlRenderMath::Orthographic(Mx - Side, Mx + Side, My - Side, My + Side, -DepthReachCm, DepthReachCm) * LightView;
    DrawCasters(Frame, MovingMap, MovingViewProjection, false);
    Frame.bMovingShadow = true;
    Frame.MovingShadowMap = MovingMap.Texture;
    Frame.MovingShadowMatrix = ToTextureSpace() * MovingViewProjection;
}
