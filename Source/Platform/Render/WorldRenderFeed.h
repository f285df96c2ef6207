#pragma once

// Keeps a render scene in step with one world's registered components, and makes the view from
// the first player's camera manager. It hears the world's registrations as a scene listener: a
// static mesh component (instanced or not) becomes one mesh item per section and instance; lights,
// the sky atmosphere, the sky light, the height fog, post-process volumes and world texts are
// listed and read afresh every frame, as are every item's material values (dynamic material
// instances change without telling anyone).
//
// Life: made for a world (it adds itself as the world's listener) and destroyed before the world
// goes (it removes itself); FVlWorldPicture does both for the program. Update runs once per drawn
// frame on the game thread; its cost is one pass over the registered components.
//
//   FVlWorldRenderFeed Feed(*World);
//   FVlSceneView View;
//   if (FVlRenderScene* Scene = Feed.Update(View)) Renderer.Render(*Scene, View, ...);
//
// What it reads of a material (its parameter names): "Color" or "BaseColor" (base colour),
// "Roughness", "EmissiveColor" × "EmissiveStrength" (cd/m²), and for glowing parts "Color" ×
// "IntensidadCdM2" (cd/m²) × "Encendido" (0 off), blinking at "ParpadeoHz" on the world's clock;
// the unlit shading model; a post-process material with "ColorFoco" / "ColorGuia" (outline colours
// of stencil 1 and 2) and "GrosorPx" draws outlines, one with "Tinte" tints the picture. A material
// with the vector "EarthDir" is the star dome: its "EarthDir", "PhobosDir", "DeimosDir" (w = 1
// shown) and "StarsIntensity" place the bodies of the sky, and its mesh is not drawn.

#include "Platform/Render/RenderScene.h"
#include "Platform/Render/SceneView.h"
#include "Platform/World/SceneListener.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class AActor;
class UActorComponent;
class UMaterialInterface;
class UPrimitiveComponent;
class UStaticMesh;
class UWorld;
struct FMinimalViewInfo;
struct FPostProcessSettings;

class FVlWorldRenderFeed : public IWorldSceneListener
{
public:
    explicit FVlWorldRenderFeed(UWorld& World);
    ~FVlWorldRenderFeed() override;
    FVlWorldRenderFeed(const FVlWorldRenderFeed&) = delete;
    FVlWorldRenderFeed& operator=(const FVlWorldRenderFeed&) = delete;

    // Null once abandoned.
    UWorld* GetWorld() const { return World; }
    // Forgets a world that was destroyed before the feed: the destructor then leaves it alone.
    void Abandon() { World = nullptr; }
    FVlRenderScene& GetScene() { return Scene; }

    // Brings the scene up to date and fills OutView with the first player's view: its camera
    // manager's (blends included), else its view target's own; null when there is no view target.
    FVlRenderScene* Update(FVlSceneView& OutView);

    // The view a camera gives, with its settings over the unbound post-process volumes.
    void MakeView(const FMinimalViewInfo& Camera, const AActor* ViewOwner, FVlSceneView& OutView) const;

    void OnPrimitiveRegistered(UPrimitiveComponent& Primitive) override;
    void OnPrimitiveUnregistered(UPrimitiveComponent& Primitive) override;
    void OnPrimitiveTransformChanged(UPrimitiveComponent& Primitive) override;
    void OnPrimitiveRenderStateChanged(UPrimitiveComponent& Primitive) override;
    void OnComponentRegistered(UActorComponent& Component) override;
    void OnComponentUnregistered(UActorComponent& Component) override;

private:
    struct FPrimitive
    {
        UPrimitiveComponent* Component = nullptr;
        // One per section and instance, in that order.
        std::vector<FVlMeshHandle> Items;
        bool bStateDirty = true;
        bool bTransformDirty = true;
        bool bStarDome = false;
    };

    FPrimitive* Find(const UPrimitiveComponent& Primitive);
    void Rebuild(FPrimitive& Entry);
    void Place(FPrimitive& Entry);
    void ReadSurfaces(FPrimitive& Entry, double Now);
    void ReadStarDome(const UPrimitiveComponent& Dome);
    void ReadLightsAndSky();
    // The render copies of a mesh, one per section; made once per mesh asset.
    const std::vector<std::shared_ptr<const FVlRenderMesh>>& MeshSections(const UStaticMesh& Mesh);

    UWorld* World = nullptr;
    FVlRenderScene Scene;
    // By the primitive's scene slot.
    std::vector<FPrimitive> Primitives;
    std::vector<UActorComponent*> Others;
    std::unordered_map<const UStaticMesh*, std::vector<std::shared_ptr<const FVlRenderMesh>>> Meshes;
};
