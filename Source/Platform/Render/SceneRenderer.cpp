#include "Platform/Render/SceneRenderer.h"

#include "Platform/Render/GlHeaders.h"
#include "Platform/Render/GlProgram.h"
#include "Platform/Render/RenderLog.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>

#include <sys/resource.h>

namespace
{
// A caster counts as still once it has not moved for this many frames.
constexpr uint64_t StillAfterFrames = 30;
// A mesh with levels of detail uses level 0 while its bounding radius spans at least this many
// half-widths of the view, and one level coarser for each halving below it. Vertices are shaded
// on one thread by the software rasteriser, so distant terrain must thin out early: with 2 m
// between vertices this puts 2 m cells within about 25 m and 16 m cells past 200 m.
constexpr double FinestLodScreenFraction = 2.0;

bool SeenBy(const FVlMeshItem& Item, uint64_t Viewer)
{
    const bool bOwnersView = Viewer != 0 && Item.OwnerId == Viewer;
    return !(Item.bOwnerNoSee && bOwnersView) && !(Item.bOnlyOwnerSee && !bOwnersView);
}

FVlInstance MakeInstance(const FVlMeshItem& Item)
{
    FVlInstance I{};
    for (int C = 0; C < 4; ++C)
    {
        I.Row0[C] = Item.Transform.At(0, C);
        I.Row1[C] = Item.Transform.At(1, C);
        I.Row2[C] = Item.Transform.At(2, C);
    }
    const FVlSurfaceValues& S = Item.Surface;
    const float Base = S.bUnlit ? DefaultUnlitCdM2 : 1.0f;
    I.Base[0] = S.BaseColor.R * Base;
    I.Base[1] = S.BaseColor.G * Base;
    I.Base[2] = S.BaseColor.B * Base;
    I.Base[3] = S.Roughness;
    I.Emissive[0] = S.EmissiveColor.R * S.EmissiveCdM2;
    I.Emissive[1] = S.EmissiveColor.G * S.EmissiveCdM2;
    I.Emissive[2] = S.EmissiveColor.B * S.EmissiveCdM2;
    I.Emissive[3] = S.bUnlit ? 1.0f : 0.0f;
    return I;
}

double ProcessCpuMilliseconds()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return (Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) * 1e3 + (Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e3;
}

uint64_t Mix(uint64_t Seed, uint64_t Value)
{
    return Seed ^ (std::hash<uint64_t>{}(Value) + 0x9e3779b97f4a7c15ull + (Seed << 6) + (Seed >> 2));
}

double Determinant3(const FVlMat4& M)
{
    return M.At(0, 0) * (M.At(1, 1) * M.At(2, 2) - M.At(1, 2) * M.At(2, 1)) -
           M.At(0, 1) * (M.At(1, 0) * M.At(2, 2) - M.At(1, 2) * M.At(2, 0)) +
           M.At(0, 2) * (M.At(1, 0) * M.At(2, 1) - M.At(1, 1) * M.At(2, 0));
}

double ReachOf(const FVlLocalLight& Light)
{
    return std::max(Light.AttenuationRadiusCm, 1.0f);
}

double DistanceToBox(const FVector& Point, const FVector& Center, const FVector& Extent)
{
    const FVector Outside(std::max(std::fabs(Point.X - Center.X) - Extent.X, 0.0), std::max(std::fabs(Point.Y - Center.Y) - Extent.Y, 0.0),
                          std::max(std::fabs(Point.Z - Center.Z) - Extent.Z, 0.0));
    return Outside.Size();
}
} // namespace

const char* FVlPassTimes::Name(int32_t Pass)
{
    static const char* const Names[Count] = {"gather", "sky capture", "shadow", "opaque", "sky", "fog", "outline", "post-process"};
    return Pass >= 0 && Pass < Count ? Names[Pass] : "";
}

bool FVlSceneRenderer::Initialize()
{
    Shutdown();
    bInitialized = Sky.Initialize() && Shadow.Initialize() && Opaque.Initialize() && Fog.Initialize() &&
                   Outline.Initialize() && PostProcess.Initialize();
    if (!bInitialized)
    {
        UE_LOG(LogRender, Warning, "Render: the world renderer cannot start; the world will not be drawn");
        Shutdown();
        return false;
    }
    Shadow.SetQuality(Quality);
    return true;
}

void FVlSceneRenderer::Shutdown()
{
    Sky.Destroy();
    Shadow.Destroy();
    Opaque.Destroy();
    Fog.Destroy();
    Outline.Destroy();
    PostProcess.Destroy();
    Targets.Destroy();
    Meshes.Destroy();
    if (ShadedQuery)
    {
        glDeleteQueries(1, &ShadedQuery);
        ShadedQuery = 0;
    }
    VlGl::ReleaseShared();
    bInitialized = false;
}

void FVlSceneRenderer::SetQuality(int32_t Level)
{
    QualityLevel = std::clamp(Level, 0, 3);
    Quality = FVlRenderQuality::ForLevel(QualityLevel);
    Shadow.SetQuality(Quality);
}

template <typename FPass>
void FVlSceneRenderer::Timed(FVlPassTimes::EPass Pass, FPass&& Run)
{
    if (!bProfiling)
    {
        Run();
        return;
    }
    if (!ShadedQuery)
    {
        // Generated, not created: this Mesa refuses statistics targets to glCreateQueries.
        glGenQueries(1, &ShadedQuery);
    }
    glFinish();
    const auto Start = std::chrono::steady_clock::now();
    const double CpuStart = ProcessCpuMilliseconds();
    glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS, ShadedQuery);
    Run();
    glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS);
    glFinish();
    Times.Milliseconds[Pass] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
    Times.CpuMilliseconds[Pass] = ProcessCpuMilliseconds() - CpuStart;
    GLuint64 Shaded = 0;
    glGetQueryObjectui64v(ShadedQuery, GL_QUERY_RESULT, &Shaded);
    Times.ShadedPixels[Pass] = Shaded;
}

void FVlSceneRenderer::Render(FVlRenderScene& Scene, const FVlSceneView& View, uint32_t OutputFramebuffer, int32_t Width,
                              int32_t Height, float DeltaSeconds)
{
    if (!bInitialized || Width <= 0 || Height <= 0)
    {
        return;
    }
    const int32_t SceneWidth = std::max(1, static_cast<int32_t>(std::lround(Width * Quality.ResolutionScale)));
    const int32_t SceneHeight = std::max(1, static_cast<int32_t>(std::lround(Height * Quality.ResolutionScale)));
    if (!Targets.Ensure(SceneWidth, SceneHeight))
    {
        UE_LOG(LogRender, Warning, "Render: the world's framebuffers are incomplete at %dx%d", SceneWidth, SceneHeight);
        return;
    }
    Frame.Scene = &Scene;
    Frame.View = &View;
    Frame.Targets = &Targets;
    Frame.Meshes = &Meshes;
    Frame.OutputFramebuffer = OutputFramebuffer;
    Frame.OutputWidth = Width;
    Frame.OutputHeight = Height;
    Frame.DeltaSeconds = DeltaSeconds;
    Frame.FrameIndex = ++FrameIndex;

    Timed(FVlPassTimes::Gather, [&] { Gather(); });
    Timed(FVlPassTimes::SkyCapture, [&] { Sky.Capture(Frame); });
    Timed(FVlPassTimes::Shadow, [&] { Shadow.Draw(Frame); });
    Timed(FVlPassTimes::Opaque, [&] { Opaque.Draw(Frame); });
    Timed(FVlPassTimes::Sky, [&] { Sky.Draw(Frame); });
    Timed(FVlPassTimes::Fog, [&] { Fog.Draw(Frame); });
    Timed(FVlPassTimes::Outline, [&] { Outline.Draw(Frame); });
    Timed(FVlPassTimes::PostProcess, [&] { PostProcess.Draw(Frame); });

    glBindVertexArray(0);
    glUseProgram(0);
    if (const GLenum Error = glGetError(); Error != GL_NO_ERROR)
    {
        UE_LOG(LogRender, Warning, "Render: OpenGL error 0x%x in the world's frame", Error);
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }
    Scene.AdvanceFrame();
    Meshes.Prune();
}

void FVlSceneRenderer::AddToOutlineRect(const FVector& Center, const FVector& Extent)
{
    // The box's corners on screen; a box reaching behind the eye covers the whole screen.
    const int32_t W = Frame.Targets->Width, H = Frame.Targets->Height;
    std::array<int32_t, 4>& R = Frame.OutlineRect;
    Frame.bAnyCustomDepth = true;
    for (int Corner = 0; Corner < 8; ++Corner)
    {
        const FVector P = Center + FVector(Corner & 1 ? Extent.X : -Extent.X, Corner & 2 ? Extent.Y : -Extent.Y,
                                           Corner & 4 ? Extent.Z : -Extent.Z);
        if ((P - Frame.Eye).Dot(Frame.Axes.Forward) <= View().NearClipCm)
        {
            R = {0, 0, W, H};
            return;
        }
        const FVector Ndc = Frame.ViewProjection.TransformPosition(P);
        const int32_t X = static_cast<int32_t>((Ndc.X + 1.0) * 0.5 * W), Y = static_cast<int32_t>((Ndc.Y + 1.0) * 0.5 * H);
        R = {std::min(R[0], X), std::min(R[1], Y), std::max(R[2], X), std::max(R[3], Y)};
    }
}

bool FVlSceneRenderer::ProjectToOutput(const FVector& World, double& OutX, double& OutY, double& OutDistanceCm) const
{
    if (FrameIndex == 0 || (World - Frame.Eye).Dot(Frame.Axes.Forward) <= 1.0)
    {
        return false;
    }
    const FVector Ndc = Frame.ViewProjection.TransformPosition(World);
    OutX = (Ndc.X + 1.0) * 0.5 * Frame.OutputWidth;
    OutY = (1.0 - Ndc.Y) * 0.5 * Frame.OutputHeight;
    OutDistanceCm = FVector::Dist(World, Frame.Eye);
    return true;
}

float FVlSceneRenderer::SceneDepthOf(const FVector& World, double LeadCm) const
{
    const FVector ToEye = Frame.Eye - World;
    const double Distance = ToEye.Size();
    const FVector Lead = Distance > LeadCm ? World + ToEye * (LeadCm / Distance) : Frame.Eye;
    if (FrameIndex == 0 || (Lead - Frame.Eye).Dot(Frame.Axes.Forward) <= View().NearClipCm)
    {
        return 0.0f;
    }
    return static_cast<float>(std::clamp(Frame.ViewProjection.TransformPosition(Lead).Z * 0.5 + 0.5, 1e-6, 1.0));
}

void FVlSceneRenderer::Gather()
{
    const FVlRenderScene& Scene = *Frame.Scene;
    const FVlSceneView& View = *Frame.View;

    // The view's matrices; the aspect is the target's unless the view fixes one.
    const double Aspect =
        View.AspectRatio > 0.0f ? View.AspectRatio : double(Frame.OutputWidth) / double(std::max(Frame.OutputHeight, 1));
    const double Fov = std::clamp<double>(View.FieldOfViewDeg, 5.0, 170.0);
    Frame.Eye = View.Location;
    Frame.Axes = VlRenderMath::Basis(View.Rotation);
    Frame.TanHalfFov = static_cast<float>(std::tan(Fov * 0.5 * VlRenderMath::DegToRad));
    Frame.ViewMatrix = VlRenderMath::LookAlong(Frame.Eye, Frame.Axes.Forward, Frame.Axes.Right, Frame.Axes.Up);
    Frame.Projection = VlRenderMath::InfinitePerspective(Fov, Aspect, std::max(View.NearClipCm, 0.1f));
    Frame.ViewProjection = Frame.Projection * Frame.ViewMatrix;
    Frame.InverseViewProjection = VlRenderMath::Inverse(Frame.ViewProjection);
    const VlRenderMath::FFrustum Frustum = VlRenderMath::FrustumOf(Frame.ViewProjection);
    // How a triangle that winds counter-clockwise round its outward normal (right-hand rule)
    // appears on screen when that normal faces the eye: +1 counter-clockwise, −1 clockwise (the
    // world's axes are left-handed).
    const int32_t ScreenWinding = Frame.Axes.Right.Cross(Frame.Axes.Up).Dot(Frame.Axes.Forward) > 0.0 ? -1 : 1;

    // A light whose reach lies wholly outside the view lights no pixel of it.
    Frame.LightsInView.clear();
    for (const FVlLocalLight& Light : Scene.LocalLights)
    {
        const double Reach = ReachOf(Light);
        if (Frame.LightsInView.size() < static_cast<size_t>(FVlOpaquePass::MaxLocalLights) &&
            Frustum.IntersectsBox(Light.Location, FVector(Reach, Reach, Reach)))
        {
            Frame.LightsInView.push_back(&Light);
        }
    }

    Entries.clear();
    Frame.MovingCasterBoxes.clear();
    Frame.bAnyCustomDepth = false;
    Frame.OutlineRect = {Frame.Targets->Width, Frame.Targets->Height, 0, 0};
    uint64_t StillKey = 0;
    const uint64_t Now = Scene.GetFrame();
    const auto& Slots = Scene.GetSlots();
    for (size_t Handle = 0; Handle < Slots.size(); ++Handle)
    {
        const FVlRenderScene::FSlot& Slot = Slots[Handle];
        const FVlMeshItem& Item = Slot.Item;
        if (!Slot.bUsed || !Item.bVisible)
        {
            continue;
        }
        const FVlGpuMesh* Mesh = Meshes.Get(Item.Mesh);
        if (!Mesh)
        {
            continue;
        }
        FVector Center, Extent;
        VlRenderMath::TransformBox(Item.Transform, Item.Mesh->BoundsMin, Item.Mesh->BoundsMax, Center, Extent);
        const double Distance = std::max(FVector::Dist(Center, Frame.Eye), 1.0);
        int32_t Lod = 0;
        if (Item.Mesh->GetLodCount() > 1)
        {
            const double Fraction = Extent.Size() / (Distance * Frame.TanHalfFov);
            Lod = Fraction >= FinestLodScreenFraction ? 0 : static_cast<int32_t>(std::log2(FinestLodScreenFraction / Fraction));
        }
        FEntry Entry{0, Mesh, Item.Mesh->GetLod(Lod), 0, 0, 0.0, MakeInstance(Item)};
        if (Item.bCastShadow)
        {
            const bool bStill = Slot.MovedFrame == 0 || Now - Slot.MovedFrame > StillAfterFrames;
            Entry.List = bStill ? 1 : 2;
            Entries.push_back(Entry);
            if (bStill)
            {
                StillKey = Mix(Mix(StillKey, Handle), Slot.MovedFrame * 1315423911ull + reinterpret_cast<uintptr_t>(Mesh));
            }
            else
            {
                Frame.MovingCasterBoxes.push_back({Center, Extent});
            }
        }
        if (SeenBy(Item, View.ViewOwnerId) && Frustum.IntersectsBox(Center, Extent))
        {
            Entry.List = 0;
            Entry.Stencil = Item.bRenderCustomDepth ? std::clamp(Item.CustomDepthStencil, 0, 255) : 0;
            Entry.NearestCm = DistanceToBox(Frame.Eye, Center, Extent);
            // Only the lights whose reach meets the item's box are shaded on it.
            for (size_t Light = 0; Light < Frame.LightsInView.size(); ++Light)
            {
                const FVlLocalLight& L = *Frame.LightsInView[Light];
                if (DistanceToBox(L.Location, Center, Extent) < ReachOf(L))
                {
                    Entry.Instance.Lights[1] |= static_cast<uint32_t>(Light) << (4 * Entry.Instance.Lights[0]);
                    ++Entry.Instance.Lights[0];
                }
            }
            // A solid seen from outside shows only the faces turned to the eye; from within reach of
            // the near plane, which may cut it open, both.
            if (Mesh->ClosedWinding != 0 && Entry.NearestCm > 2.0 * View.NearClipCm)
            {
                Entry.FrontWinding = Mesh->ClosedWinding * (Determinant3(Item.Transform) < 0.0 ? -1 : 1) * ScreenWinding;
            }
            if (Entry.Stencil > 0)
            {
                AddToOutlineRect(Center, Extent);
            }
            Entries.push_back(Entry);
        }
    }
    Frame.StillCastersKey = StillKey;

    std::sort(Entries.begin(), Entries.end(), [](const FEntry& A, const FEntry& B) {
        if (A.List != B.List) return A.List < B.List;
        if (A.Mesh != B.Mesh) return A.Mesh < B.Mesh;
        if (A.Lod.FirstIndex != B.Lod.FirstIndex) return A.Lod.FirstIndex < B.Lod.FirstIndex;
        if (A.Stencil != B.Stencil) return A.Stencil < B.Stencil;
        if (A.FrontWinding != B.FrontWinding) return A.FrontWinding < B.FrontWinding;
        return A.NearestCm < B.NearestCm;
    });
    Instances.clear();
    VisibleNearestCm.clear();
    Frame.Visible.clear();
    Frame.StillCasters.clear();
    Frame.MovingCasters.clear();
    std::vector<FVlDrawBatch>* Lists[3] = {&Frame.Visible, &Frame.StillCasters, &Frame.MovingCasters};
    VisibleInstances = 0;
    VisibleTriangles = 0;
    for (const FEntry& E : Entries)
    {
        std::vector<FVlDrawBatch>& List = *Lists[E.List];
        const bool bSameBatch = !List.empty() && List.back().Mesh == E.Mesh && List.back().FirstIndex == E.Lod.FirstIndex &&
                                List.back().Stencil == E.Stencil && List.back().FrontWinding == E.FrontWinding;
        if (!bSameBatch)
        {
            List.push_back({E.Mesh, E.Lod.FirstIndex, E.Lod.IndexCount, static_cast<uint32_t>(Instances.size()), 0, E.Stencil,
                            E.FrontWinding});
        }
        ++List.back().InstanceCount;
        Instances.push_back(E.Instance);
        VisibleInstances += E.List == 0 ? 1 : 0;
        VisibleTriangles += E.List == 0 ? E.Lod.IndexCount / 3 : 0;
        if (!bSameBatch && E.List == 0)
        {
            VisibleNearestCm.push_back(E.NearestCm);
        }
    }
    // Nearest first, batches by their nearest instance and instances within a batch: the
    // rasteriser then skips shading most hidden pixels at its depth test.
    VisibleOrder.resize(Frame.Visible.size());
    for (size_t Index = 0; Index < VisibleOrder.size(); ++Index)
    {
        VisibleOrder[Index] = {VisibleNearestCm[Index], Frame.Visible[Index]};
    }
    std::stable_sort(VisibleOrder.begin(), VisibleOrder.end(),
                     [](const auto& A, const auto& B) { return A.first < B.first; });
    for (size_t Index = 0; Index < VisibleOrder.size(); ++Index)
    {
        Frame.Visible[Index] = VisibleOrder[Index].second;
    }
    Meshes.UploadInstances(Instances);
}
