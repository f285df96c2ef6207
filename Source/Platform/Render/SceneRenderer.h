#pragma once

// The world picture of one view, drawn as its passes: gather (culling, levels of detail, batches),
// sky capture, shadow, opaque, sky, fog, outline, post-process. The interface is drawn after it by
// the viewport, on the same context and framebuffer.
//
// Life: Initialize once the context is current, Render each drawn frame with that context current,
// Shutdown before the context goes. GPU copies of meshes are made on first sight and freed when
// the scene's last holder lets go. Costs per frame grow with what is in view, not with time.
//
//   FVlSceneRenderer Renderer;
//   Renderer.Initialize();
//   Renderer.SetQuality(2);
//   Renderer.Render(Scene, View, OutputFramebuffer, Width, Height, DeltaSeconds);

#include "Platform/Render/FogPass.h"
#include "Platform/Render/MeshCache.h"
#include "Platform/Render/OpaquePass.h"
#include "Platform/Render/OutlinePass.h"
#include "Platform/Render/PostProcessPass.h"
#include "Platform/Render/RenderQuality.h"
#include "Platform/Render/SceneFrame.h"
#include "Platform/Render/SceneTargets.h"
#include "Platform/Render/ShadowPass.h"
#include "Platform/Render/SkyPass.h"

#include <cstdint>
#include <utility>
#include <vector>

class FVlSceneRenderer
{
public:
    FVlSceneRenderer() = default;
    ~FVlSceneRenderer() = default;
    FVlSceneRenderer(const FVlSceneRenderer&) = delete;
    FVlSceneRenderer& operator=(const FVlSceneRenderer&) = delete;

    // Builds the passes' programs; false (logged) when the context cannot.
    bool Initialize();
    void Shutdown();
    bool IsInitialized() const { return bInitialized; }

    // Graphics quality 0 (low) to 3; see FVlRenderQuality.
    void SetQuality(int32_t Level);
    int32_t GetQuality() const { return QualityLevel; }
    // Profiling waits for each pass to finish and records its time (the benchmark's report).
    void SetProfiling(bool bOn) { bProfiling = bOn; }
    const FVlPassTimes& GetPassTimes() const { return Times; }
    uint64_t GetStillShadowRedraws() const { return Shadow.GetStillRedraws(); }
    // Batches and instances drawn for the camera in the last frame.
    size_t GetVisibleBatchCount() const { return Frame.Visible.size(); }
    size_t GetVisibleInstanceCount() const { return VisibleInstances; }
    size_t GetVisibleTriangleCount() const { return VisibleTriangles; }

    // Where a world point appeared in the last frame's output, in pixels from the top left, and
    // its distance from the eye; false behind the eye or before any frame.
    bool ProjectToOutput(const FVector& World, double& OutX, double& OutY, double& OutDistanceCm) const;
    // The last frame's depth (0..1] of a world point moved LeadCm toward the eye, as the scene's
    // depth texture holds it; 0 behind the eye or before any frame.
    float SceneDepthOf(const FVector& World, double LeadCm) const;
    // The last frame's depth, framed as the output; 0 before any frame.
    uint32_t GetSceneDepthTexture() const { return FrameIndex > 0 ? Targets.SceneDepthStencil : 0; }
    // Half the last view's horizontal field of view, as a tangent.
    float GetTanHalfFov() const { return Frame.TanHalfFov; }

    // Draws the view of the scene into OutputFramebuffer (Width × Height) and ends the scene's frame.
    void Render(FVlRenderScene& Scene, const FVlSceneView& View, uint32_t OutputFramebuffer, int32_t Width, int32_t Height,
                float DeltaSeconds);

private:
    void Gather();
    void AddToOutlineRect(const FVector& Center, const FVector& Extent);
    const FVlSceneView& View() const { return *Frame.View; }
    template <typename FPass>
    void Timed(FVlPassTimes::EPass Pass, FPass&& Run);

    struct FEntry
    {
        int32_t List = 0; // 0 visible, 1 still casters, 2 moving casters
        const FVlGpuMesh* Mesh = nullptr;
        FVlRenderMesh::FLod Lod;
        int32_t Stencil = 0;
        int32_t FrontWinding = 0;
        // From the eye to the item's box (0 inside it): the camera's items are drawn nearest first.
        double NearestCm = 0.0;
        FVlInstance Instance;
    };

    bool bInitialized = false;
    bool bProfiling = false;
    uint32_t ShadedQuery = 0;
    int32_t QualityLevel = 2;
    FVlRenderQuality Quality = FVlRenderQuality::ForLevel(2);
    uint64_t FrameIndex = 0;
    size_t VisibleInstances = 0;
    size_t VisibleTriangles = 0;
    FVlPassTimes Times;
    FVlSceneFrame Frame;
    FVlSceneTargets Targets;
    FVlMeshCache Meshes;
    std::vector<FEntry> Entries;
    std::vector<FVlInstance> Instances;
    std::vector<double> VisibleNearestCm;
    std::vector<std::pair<double, FVlDrawBatch>> VisibleOrder;

    FVlSkyPass Sky;
    FVlShadowPass Shadow;
    FVlOpaquePass Opaque;
    FVlFogPass Fog;
    FVlOutlinePass Outline;
    FVlPostProcessPass PostProcess;
};
