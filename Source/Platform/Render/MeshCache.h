#pragma once

// The meshes on the GPU and the frame's instance buffer. A mesh is uploaded the first time it is
// drawn and freed once no owner holds its shared pointer (checked by Prune, once a frame). Every
// mesh's vertex array reads its instances (placement and surface values) from the one instance
// buffer, so a batch is one instanced draw from its first instance.

#include "Platform/Render/RenderMesh.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// One drawn copy of a mesh: the model matrix's three rows, base colour with roughness, emissive
// luminance with the unlit flag (w = 1 for unlit), and the local lights that reach it: their count,
// then their places in the frame's light list, four bits each from the lowest.
struct FVlInstance
{
    float Row0[4];
    float Row1[4];
    float Row2[4];
    float Base[4];
    float Emissive[4];
    uint32_t Lights[4];
};

struct FVlGpuMesh
{
    uint32_t VertexArray = 0;
    uint32_t VertexBuffer = 0;
    uint32_t IndexBuffer = 0;
    // FVlRenderMesh::ClosedWinding: a closed solid's inside never shows from outside it.
    int32_t ClosedWinding = 0;
    std::weak_ptr<const FVlRenderMesh> Source;
};

class FVlMeshCache
{
public:
    FVlMeshCache() = default;
    FVlMeshCache(const FVlMeshCache&) = delete;
    FVlMeshCache& operator=(const FVlMeshCache&) = delete;

    // The mesh's GPU copy, uploading it on first use; null for an empty mesh.
    const FVlGpuMesh* Get(const std::shared_ptr<const FVlRenderMesh>& Mesh);
    // Frees the copies of meshes nobody holds any more.
    void Prune();
    // Writes the instances into the instance buffer (growing it only past its capacity).
    void UploadInstances(const std::vector<FVlInstance>& Instances);
    void Destroy();

    size_t GetMeshCount() const { return Meshes.size(); }

private:
    void BindInstances(const FVlGpuMesh& Mesh) const;

    std::unordered_map<const FVlRenderMesh*, FVlGpuMesh> Meshes;
    uint32_t InstanceBuffer = 0;
    size_t InstanceCapacity = 0;
};
