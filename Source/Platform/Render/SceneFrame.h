#pragma once

// The state of one frame of the world picture, handed from pass to pass: the view's matrices, the
// batches gathered from the scene (what the camera sees, what casts shadows), and the images the
// passes leave for later ones (shadow maps, sky capture). Made by the scene renderer's gather step;
// each pass reads what earlier ones wrote and says what it adds.

#include "Platform/Render/MeshCache.h"
#include "Platform/Render/RenderMath.h"
#include "Platform/Render/RenderScene.h"
#include "Platform/Render/SceneTargets.h"
#include "Platform/Render/SceneView.h"

#include <array>
#include <cstdint>
#include <vector>

// One instanced draw: a level of detail of a mesh, instances [FirstInstance, +InstanceCount).
struct FVlDrawBatch
{
    const FVlGpuMesh* Mesh = nullptr;
    uint32_t FirstIndex = 0;
    uint32_t IndexCount = 0;
    uint32_t FirstInstance = 0;
    uint32_t InstanceCount = 0;
    // Custom-depth stencil written where these instances are visible (0 for none).
    int32_t Stencil = 0;
    // Which winding on screen faces the viewer, so the other is skipped: +1 counter-clockwise, −1
    // clockwise, 0 both sides drawn (an open mesh, or the eye in or at a solid's box).
    int32_t FrontWinding = 0;
};

// Milliseconds of each pass in the last profiled frame (zero unless profiling is on).
struct FVlPassTimes
{
    enum EPass : int32_t
    {
        Gather,
        SkyCapture,
        Shadow,
        Opaque,
        Sky,
        Fog,
        Outline,
        PostProcess,
        Count,
    };
    std::array<double, Count> Milliseconds{};
    // Processor time of the whole process (the software rasteriser's threads too): steadier than
    // wall time on a busy machine, and what a pass really costs there.
    std::array<double, Count> CpuMilliseconds{};
    // Fragment-shader runs of each pass (pixels shaded, hidden ones included): the overdraw.
    std::array<uint64_t, Count> ShadedPixels{};
    static const char* Name(int32_t Pass);
};

struct FVlSceneFrame
{
    const FVlRenderScene* Scene = nullptr;
    const FVlSceneView* View = nullptr;
    FVlSceneTargets* Targets = nullptr;
    FVlMeshCache* Meshes = nullptr;

    // Where the finished picture goes.
    uint32_t OutputFramebuffer = 0;
    int32_t OutputWidth = 0;
    int32_t OutputHeight = 0;
    float DeltaSeconds = 0.0f;
    uint64_t FrameIndex = 0;

    FVector Eye;
    VlRenderMath::FBasis Axes;
    FVlMat4 ViewMatrix;
    FVlMat4 Projection;
    FVlMat4 ViewProjection;
    FVlMat4 InverseViewProjection;
    float TanHalfFov = 1.0f;

    // Gathered: camera batches ordered by mesh, then stencil; shadow casters split into those that
    // have stayed still (cached in the shadow map) and those that moved lately (drawn every frame).
    std::vector<FVlDrawBatch> Visible;
    std::vector<FVlDrawBatch> StillCasters;
    std::vector<FVlDrawBatch> MovingCasters;
    // The local lights that reach into the view (at most the opaque pass's eight); each camera
    // instance carries which of them reach its box.
    std::vector<const FVlLocalLight*> LightsInView;
    // World boxes (centre, extent) of the moving casters.
    std::vector<std::array<FVector, 2>> MovingCasterBoxes;
    // Changes whenever the set or the placement of still casters changes.
    uint64_t StillCastersKey = 0;
    bool bAnyCustomDepth = false;
    // Scene pixels (x0, y0, x1, y1 from the bottom left) holding every outlined item in view.
    std::array<int32_t, 4> OutlineRect{};

    // Written by the sky capture: panoramas of the sky (azimuth across, elevation up), one to draw
    // the sky and colour the fog, one blurred for the ambient light.
    uint32_t SkyPanorama = 0;
    uint32_t SkyAmbient = 0;
    // Written by the shadow pass: world to shadow-map texture space (0..1), or no shadow.
    bool bSunShadow = false;
    uint32_t StillShadowMap = 0;
    FVlMat4 StillShadowMatrix;
    bool bMovingShadow = false;
    uint32_t MovingShadowMap = 0;
    FVlMat4 MovingShadowMatrix;
    // Written by the outline pass: the overlay holds outlines this frame.
    bool bOutlineOverlay = false;
};
