#pragma once

// UStaticMesh: a mesh asset as the CPU holds it: vertices (position cm, normal, texture
// coordinates), triangles by index, one index section per material slot, local bounds and named
// sockets. Loaded once (a glTF file under Content/ or a basic shape built in code) and shared by
// every component that shows it; an asset lives until the program ends. The renderer uploads the
// arrays as they are; the collision scene may build shapes from them.
//
// Build() must run after the arrays are filled: it drops triangles with an index out of range,
// clamps sections to the index list and computes the bounds.

#include "Platform/Assets/MaterialInterface.h"
#include "Platform/Core/Name.h"
#include "Platform/Core/Object.h"
#include "Platform/World/BoxSphereBounds.h"
#include "Platform/World/Transform.h"

#include <cstdint>
#include <string>
#include <vector>

struct FStaticMeshVertex
{
    float Position[3] = {0.0f, 0.0f, 0.0f};
    float Normal[3] = {0.0f, 0.0f, 1.0f};
    float UV[2] = {0.0f, 0.0f};
};

// A run of triangles drawn with one material slot.
struct FStaticMeshSection
{
    int32_t MaterialIndex = 0;
    uint32_t FirstIndex = 0;
    uint32_t NumTriangles = 0;
};

struct FStaticMaterial
{
    FName MaterialSlotName;
    // The slot's default material (a shared asset); null draws with the renderer's default.
    UMaterialInterface* MaterialInterface = nullptr;
};

// A named place on the mesh, relative to the mesh's origin.
struct FStaticMeshSocket
{
    FName SocketName;
    FVector RelativeLocation = FVector::ZeroVector;
    FRotator RelativeRotation = FRotator::ZeroRotator;
    FVector RelativeScale = FVector::OneVector;

    FTransform GetLocalTransform() const { return FTransform(RelativeRotation, RelativeLocation, RelativeScale); }
};

class UStaticMesh : public UObject
{
    VL_OBJECT_BODY(UStaticMesh, UObject)
public:
    UStaticMesh() = default;

    std::vector<FStaticMeshVertex> Vertices;
    // Three per triangle. Front faces: for a triangle (A, B, C), (B - A) x (C - A) points out of the
    // surface, to the side the normals face.
    std::vector<uint32_t> Indices;
    std::vector<FStaticMeshSection> Sections;
    std::vector<FStaticMaterial> StaticMaterials;
    std::vector<FStaticMeshSocket> Sockets;
    // Simple collision: the points of each convex piece the mesh file gives ("UCX_" nodes), in the
    // mesh's frame. Empty when the file has none.
    std::vector<std::vector<FVector>> ConvexHulls;

    // Checks the arrays and computes the bounds (see the header).
    void Build();

    // "/Engine/BasicShapes/Cube.Cube"; empty for a mesh made in code.
    const std::string& GetPathName() const { return PathName; }
    // "Cube", "SM_REVU_Cuerpo".
    const std::string& GetName() const { return Name; }
    void SetNames(std::string InPathName, std::string InName);

    FBox GetBoundingBox() const { return LocalBox; }
    FBoxSphereBounds GetBounds() const { return FBoxSphereBounds(LocalBox); }

    int32_t GetNumSections() const { return static_cast<int32_t>(Sections.size()); }
    int32_t GetNumTriangles() const { return static_cast<int32_t>(Indices.size() / 3); }
    // The slot's default material; null for a slot out of range.
    UMaterialInterface* GetMaterial(int32_t MaterialIndex) const;
    int32_t GetMaterialIndex(FName MaterialSlotName) const;
    // Null when the mesh has no socket of that name (compared ignoring case; the mesh file's
    // "SOCKET_" prefix may be given or left out).
    const FStaticMeshSocket* FindSocket(FName SocketName) const;

    // Keeps a material the mesh file defined, for as long as the mesh lives.
    UMaterial* AddOwnedMaterial(TUniqueObjectPtr<UMaterial> Material) { return OwnedMaterials.Add(std::move(Material)); }

private:
    std::string PathName;
    std::string Name;
    FBox LocalBox;
    FOwnedObjects OwnedMaterials;
};
