#pragma once

// What the world looks like to the renderer this frame: mesh items (geometry, placement, material
// values, shadow and outline flags, owner visibility), the sun and local lights, the sky's values,
// the height fog, and the scene's post-process settings. The world's render feed keeps it in step
// with the registered components; tests and benchmarks fill one by hand.
//
// Life: mesh items are added and removed by handle and changed in place, so a frame allocates
// nothing; lights, sky, fog and settings are plain values rewritten whenever their source changes.
// The scene remembers the frame on which each item last moved, which is how the shadow pass tells
// still casters (cached) from moving ones (drawn every frame).
//
//   FVlRenderScene Scene;
//   const FVlMeshHandle Box = Scene.AddMesh({.Mesh = Cube, .Transform = VlRenderMath::Model(...)});
//   Scene.SetTransform(Box, NewModel);     // each frame it moves
//   Renderer.Render(Scene, View, ...);

#include "Platform/Render/LinearColor.h"
#include "Platform/Render/RenderMath.h"
#include "Platform/Render/RenderMesh.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Shading inputs of a surface. Colours are linear; emissive light is a luminance in cd/m²
// (EmissiveColor × EmissiveCdM2), seen through the frame's exposure like the lit surfaces.
struct FVlSurfaceValues
{
    FLinearColor BaseColor{0.5f, 0.5f, 0.5f, 1.0f};
    float Roughness = 0.6f;
    FLinearColor EmissiveColor{0.0f, 0.0f, 0.0f, 1.0f};
    float EmissiveCdM2 = 0.0f;
    // Shows BaseColor as a luminance of BaseColor × UnlitCdM2, untouched by lights and shadows.
    bool bUnlit = false;
};

inline constexpr float DefaultUnlitCdM2 = 1000.0f;

struct FVlMeshItem
{
    std::shared_ptr<const FVlRenderMesh> Mesh;
    FVlMat4 Transform;
    FVlSurfaceValues Surface;
    bool bVisible = true;
    bool bCastShadow = true;
    // Outlined with the colour of its stencil value (1..255) when on.
    bool bRenderCustomDepth = false;
    int32_t CustomDepthStencil = 0;
    // The owning actor, matched against the view's owner for the two owner rules.
    uint64_t OwnerId = 0;
    bool bOwnerNoSee = false;
    bool bOnlyOwnerSee = false;
};

using FVlMeshHandle = int32_t;
inline constexpr FVlMeshHandle InvalidMeshHandle = -1;

// The sun: light travels along Direction (unit, world frame).
struct FVlSunLight
{
    bool bEnabled = false;
    FVector Direction{0, 0, -1};
    float IlluminanceLux = 55000.0f;
    FLinearColor Color = FLinearColor::White;
    bool bCastShadows = true;
};

// A point light, or a spot light when bSpot (cone half-angles in degrees round Direction).
struct FVlLocalLight
{
    FVector Location;
    FVector Direction{1, 0, 0};
    float IntensityCd = 100.0f;
    FLinearColor Color = FLinearColor::White;
    float AttenuationRadiusCm = 1000.0f;
    bool bSpot = false;
    float InnerConeDeg = 0.0f;
    float OuterConeDeg = 44.0f;
};

// The atmosphere as a scattering slab: coefficients per kilometre of the exponential scale height,
// as the sky atmosphere takes them (the sky actor has already multiplied its dust amount in).
struct FVlSkyValues
{
    bool bAtmosphere = false;
    FLinearColor RayleighScattering{1.0f, 0.6f, 0.32f, 1.0f};
    float RayleighScatteringScale = 0.022f;
    float RayleighExponentialDistributionKm = 10.8f;
    FLinearColor MieScattering{0.62f, 0.76f, 0.95f, 1.0f};
    float MieScatteringScale = 0.012f;
    FLinearColor MieAbsorption{0.0f, 0.3f, 1.0f, 1.0f};
    float MieAbsorptionScale = 0.004f;
    float MieAnisotropy = 0.82f;
    float MieExponentialDistributionKm = 10.8f;
    FLinearColor GroundAlbedo{118 / 255.0f, 72 / 255.0f, 46 / 255.0f, 1.0f};
    float MultiScatteringFactor = 1.0f;

    // Scales the ambient light that the sky gives to surfaces.
    float SkyLightIntensity = 1.0f;

    // The star dome: unit directions of the bodies; the Earth is drawn only when bEarthVisible.
    bool bStarDome = false;
    float StarsIntensity = 1.0f;
    FVector EarthDirection{0, -1, 0};
    bool bEarthVisible = false;
    FVector PhobosDirection{0, 1, 0};
    FVector DeimosDirection{1, 0, 0};
};

// Exponential height fog; its colour is the sky's near the horizon in each view direction.
struct FVlHeightFog
{
    bool bEnabled = false;
    float Density = 0.02f;
    float HeightFalloff = 0.2f;
    double HeightCm = 0.0;
    float StartDistanceCm = 0.0f;
    float MaxOpacity = 1.0f;
};

// Text standing in the world, drawn facing the viewer at its place.
// Where text stands against its location: along a line (left, centre, right) or over the block
// of lines (top, centre, bottom).
enum class EVlWorldTextAlign : uint8_t
{
    Start,
    Center,
    End,
};

struct FVlWorldText
{
    FVector Location;
    // Lines break at "\n".
    std::string Text;
    FLinearColor Color = FLinearColor::White;
    // Height of one line.
    float WorldSizeCm = 26.0f;
    uint64_t OwnerId = 0;
    bool bOwnerNoSee = false;
    bool bOnlyOwnerSee = false;
    // Each line on its own width.
    EVlWorldTextAlign HorizontalAlign = EVlWorldTextAlign::Start;
    EVlWorldTextAlign VerticalAlign = EVlWorldTextAlign::End;
};

class FVlRenderScene
{
public:
    FVlMeshHandle AddMesh(const FVlMeshItem& Item);
    // Replaces the whole item; counts as a move when the transform differs.
    void UpdateMesh(FVlMeshHandle Handle, const FVlMeshItem& Item);
    void SetTransform(FVlMeshHandle Handle, const FVlMat4& Transform);
    void RemoveMesh(FVlMeshHandle Handle);
    // Null for a removed or unknown handle.
    const FVlMeshItem* FindMesh(FVlMeshHandle Handle) const;
    FVlMeshItem* FindMeshForEdit(FVlMeshHandle Handle);
    void Clear();

    // Ends the scene's frame; the renderer calls it after drawing.
    void AdvanceFrame() { ++Frame; }
    uint64_t GetFrame() const { return Frame; }
    // Bumped whenever an item is added, removed or moved.
    uint64_t GetRevision() const { return Revision; }

    struct FSlot
    {
        FVlMeshItem Item;
        bool bUsed = false;
        // Scene frame of the last move; 0 for an item that has not moved since it was added.
        uint64_t MovedFrame = 0;
    };
    const std::vector<FSlot>& GetSlots() const { return Slots; }

    FVlSunLight Sun;
    std::vector<FVlLocalLight> LocalLights;
    FVlSkyValues Sky;
    FVlHeightFog Fog;
    std::vector<FVlWorldText> WorldTexts;

private:
    std::vector<FSlot> Slots;
    std::vector<FVlMeshHandle> FreeHandles;
    uint64_t Frame = 1;
    uint64_t Revision = 0;
};
