// One frame of a chapter-12-like world drawn offscreen on the software rasteriser: a 256×256-vertex
// terrain in 8×8 chunks with levels of detail, 150 basic shapes round the rover, the rover moving
// (its shadow drawn every frame), sun with shadows, sky, fog, two outlined items and the full
// post-process. Reports milliseconds per frame and, from a profiled run, per pass, with the cores.
// Target: under 33 ms at 1280×720 at the default graphics quality (2).

#include "Platform/Render/EglOffscreenContext.h"
#include "Platform/Render/GlHeaders.h"
#include "Platform/Render/SceneRenderer.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace
{
constexpr int32_t TerrainVertices = 256;
constexpr int32_t Chunks = 8;
constexpr double TerrainSizeCm = 51200.0; // 2 m between vertices

double TerrainHeight(double X, double Y)
{
    return 180.0 * std::sin(X * 0.00021) * std::cos(Y * 0.00017) + 60.0 * std::sin(X * 0.0011 + Y * 0.0007) +
           15.0 * std::sin(X * 0.0053) * std::sin(Y * 0.0047);
}

double ProcessCpuMs()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return (Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) * 1e3 + (Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e3;
}

FVector AzEl(double AzimuthDeg, double ElevationDeg)
{
    const double A = AzimuthDeg * VlRenderMath::DegToRad, E = ElevationDeg * VlRenderMath::DegToRad;
    return {std::sin(A) * std::cos(E), -std::cos(A) * std::cos(E), std::sin(E)};
}

struct FChapterLikeScene
{
    FVlRenderScene Scene;
    FVlSceneView View;
    std::vector<std::shared_ptr<FVlRenderMesh>> Meshes;
    FVlMeshHandle Rover = InvalidMeshHandle;

    FChapterLikeScene()
    {
        const double ChunkCm = TerrainSizeCm / Chunks;
        const int32_t ChunkVertices = TerrainVertices / Chunks + 1;
        for (int32_t J = 0; J < Chunks; ++J)
        {
            for (int32_t I = 0; I < Chunks; ++I)
            {
                const double Cx = -TerrainSizeCm * 0.5 + (I + 0.5) * ChunkCm;
                const double Cy = -TerrainSizeCm * 0.5 + (J + 0.5) * ChunkCm;
                auto Chunk = std::make_shared<FVlRenderMesh>(VlRenderShapes::HeightGrid(
                    ChunkVertices, ChunkCm, [Cx, Cy](double X, double Y) { return TerrainHeight(X + Cx, Y + Cy); }));
                Meshes.push_back(Chunk);
                FVlMeshItem Item;
                Item.Mesh = Chunk;
                Item.Transform = VlRenderMath::Model(FVector(Cx, Cy, 0), FRotator(), FVector(1, 1, 1));
                Item.Surface.BaseColor = {0.42f, 0.26f, 0.16f};
                Item.Surface.Roughness = 0.95f;
                Scene.AddMesh(Item);
            }
        }
        const std::shared_ptr<FVlRenderMesh> Shapes[] = {
            std::make_shared<FVlRenderMesh>(VlRenderShapes::Cube()), std::make_shared<FVlRenderMesh>(VlRenderShapes::Sphere()),
            std::make_shared<FVlRenderMesh>(VlRenderShapes::Cylinder()), std::make_shared<FVlRenderMesh>(VlRenderShapes::Cone())};
        Meshes.insert(Meshes.end(), std::begin(Shapes), std::end(Shapes));
        std::mt19937 Random(12);
        std::uniform_real_distribution<double> Spread(-4000.0, 4000.0), Scale(0.3, 2.0), Tint(0.2, 0.9);
        for (int32_t N = 0; N < 150; ++N)
        {
            FVlMeshItem Item;
            Item.Mesh = Shapes[N % 4];
            const double X = Spread(Random), Y = Spread(Random), S = Scale(Random);
            Item.Transform = VlRenderMath::Model(FVector(X, Y, TerrainHeight(X, Y) + 50 * S), FRotator(0, N * 37.0, 0),
                                                 FVector(S, S, S));
            Item.Surface.BaseColor = {float(Tint(Random)), float(Tint(Random)), float(Tint(Random))};
            Item.bRenderCustomDepth = N < 2;
            Item.CustomDepthStencil = N + 1;
            Scene.AddMesh(Item);
        }
        FVlMeshItem Body;
        Body.Mesh = Shapes[0];
        Body.Surface.BaseColor = {0.62f, 0.6f, 0.56f};
        Rover = Scene.AddMesh(Body);
        MoveRover(0);

        Scene.Sun.bEnabled = true;
        Scene.Sun.Direction = -AzEl(250, 35);
        Scene.Sky.bAtmosphere = true;
        Scene.Sky.bStarDome = true;
        Scene.Fog.bEnabled = true;
        Scene.Fog.Density = 0.006f;
        Scene.Fog.HeightFalloff = 0.04f;
        View.FieldOfViewDeg = 80.0f;
        View.PostProcess.VignetteIntensity = 0.55f;
        View.PostProcess.FilmGrainIntensity = 0.18f;
        View.PostProcess.SceneFringeIntensity = 1.2f;
        View.PostProcess.Blendables.push_back({});
    }

    // The rover drives a circle; the chase camera follows it.
    void MoveRover(int64_t Frame)
    {
        const double A = Frame * 0.01;
        const FVector At(1500 * std::cos(A), 1500 * std::sin(A), 0);
        const double Yaw = A / VlRenderMath::DegToRad + 90.0;
        const FVector Ground(At.X, At.Y, TerrainHeight(At.X, At.Y) + 50);
        Scene.SetTransform(Rover, VlRenderMath::Model(Ground, FRotator(0, Yaw, 0), FVector(2.4, 2.4, 0.8)));
        const FRotator Look(-12, Yaw, 0);
        View.Location = Ground - Look.Vector() * 720 + FVector(0, 0, 160);
        View.Rotation = Look;
    }
};

void DrawChapterLikeFrame(benchmark::State& State, bool bProfile)
{
    const int32_t Width = static_cast<int32_t>(State.range(0));
    const int32_t Height = static_cast<int32_t>(State.range(1));
    FVlEglOffscreenContext Context;
    FVlSceneRenderer Renderer;
    if (!Context.Create(Width, Height) || !Renderer.Initialize())
    {
        State.SkipWithError("no offscreen OpenGL");
        return;
    }
    Renderer.SetQuality(static_cast<int32_t>(State.range(2)));
    Renderer.SetProfiling(bProfile);
    FChapterLikeScene World;
    int64_t Frame = 0;
    // The first frames upload the meshes and draw the still shadow map.
    for (; Frame < 3; ++Frame)
    {
        World.MoveRover(Frame);
        Renderer.Render(World.Scene, World.View, Context.GetFramebuffer(), Width, Height, 1.0f / 60.0f);
    }
    glFinish();
    FVlPassTimes Sum;
    const double CpuBefore = ProcessCpuMs();
    for (auto _ : State)
    {
        World.MoveRover(Frame++);
        Renderer.Render(World.Scene, World.View, Context.GetFramebuffer(), Width, Height, 1.0f / 60.0f);
        glFinish();
        for (int32_t P = 0; P < FVlPassTimes::Count; ++P)
        {
            Sum.Milliseconds[P] += Renderer.GetPassTimes().Milliseconds[P];
            Sum.CpuMilliseconds[P] += Renderer.GetPassTimes().CpuMilliseconds[P];
        }
    }
    // Work of all threads (the rasteriser's included), steadier than wall time on a busy machine.
    State.counters["cpu_ms_all_threads"] = (ProcessCpuMs() - CpuBefore) / std::max<double>(1.0, double(State.iterations()));
    State.counters["cores"] = std::thread::hardware_concurrency();
    State.counters["batches"] = static_cast<double>(Renderer.GetVisibleBatchCount());
    State.counters["triangles"] = static_cast<double>(Renderer.GetVisibleTriangleCount());
    State.counters["still_shadow_redraws"] = static_cast<double>(Renderer.GetStillShadowRedraws());
    if (bProfile && State.iterations() > 0)
    {
        for (int32_t P = 0; P < FVlPassTimes::Count; ++P)
        {
            State.counters[std::string("ms_") + FVlPassTimes::Name(P)] = Sum.Milliseconds[P] / State.iterations();
            State.counters[std::string("cpu_ms_") + FVlPassTimes::Name(P)] = Sum.CpuMilliseconds[P] / State.iterations();
        }
    }
    Renderer.Shutdown();
}

void WorldFrame(benchmark::State& State)
{
    DrawChapterLikeFrame(State, false);
}

void WorldFramePerPass(benchmark::State& State)
{
    DrawChapterLikeFrame(State, true);
}
} // namespace

// Arguments: width, height, graphics quality.
BENCHMARK(WorldFrame)->Args({320, 180, 2})->Args({1280, 720, 2})->Args({1600, 900, 2})->Args({1280, 720, 3})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WorldFramePerPass)->Args({320, 180, 3})->Args({1280, 720, 2})->Args({1600, 900, 2})->Unit(benchmark::kMillisecond)->UseRealTime();
