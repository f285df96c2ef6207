/*
 * Keeps GPU copies of meshes keyed by the mesh's address, with a weak pointer in each entry to
 * tell a live mesh from a freed one. Get uploads a mesh on first use, Prune drops entries whose
 * mesh is gone, and UploadInstances refills the one instance buffer that the vertex arrays share.
 * Meshes and the instance buffer can be made in either order, since both Get and UploadInstances
 * attach the buffer.
 */
#include "Platform/Render/MeshCache.h"

#include "Platform/Render/GlHeaders.h"

#include <algorithm>
#include <cstddef>

namespace
{
constexpr GLuint VertexBinding = 0;
constexpr GLuint InstanceBinding = 1;
// Attribute locations shared with the mesh shaders.
constexpr GLuint PositionAttribute = 0;
constexpr GLuint NormalAttribute = 1;
constexpr GLuint FirstInstanceAttribute = 2; // five vec4s: rows 0-2, base, emissive
constexpr GLuint LightsAttribute = 7;         // a uvec2: count and places of the lights
} // namespace

const FVlGpuMesh* FVlMeshCache::Get(const std::shared_ptr<const FVlRenderMesh>& Mesh)
{
    if (!Mesh || Mesh->Indices.empty() || Mesh->Positions.empty())
    {
        return nullptr;
    }
    auto Found = Meshes.find(Mesh.get());
    if (Found != Meshes.end())
    {
        // The map does not keep the mesh alive, so a matching address alone proves nothing; the
        // entry counts only while its weak pointer holds.
        if (!Found->second.Source.expired())
        {
            return &Found->second;
        }
        // A new mesh at the address of a freed one.
        glDeleteVertexArrays(1, &Found->second.VertexArray);
        glDeleteBuffers(1, &Found->second.VertexBuffer);
        glDeleteBuffers(1, &Found->second.IndexBuffer);
        Meshes.erase(Found);
    }

    const size_t Count = Mesh->GetVertexCount();
    std::vector<float> Interleaved(Count * 6);
    for (size_t I = 0; I < Count; ++I)
    {
        for (int C = 0; C < 3; ++C)
        {
            Interleaved[I * 6 + C] = Mesh->Positions[I * 3 + C];
            // A vertex with no stored normal gets (0, 0, 1), so a short Normals array is never
            // read past its end.
            Interleaved[I * 6 + 3 + C] = I * 3 + C < Mesh->Normals.size() ? Mesh->Normals[I * 3 + C] : (C == 2 ? 1.0f : 0.0f);
        }
    }
    FVlGpuMesh Gpu;
    Gpu.Source = Mesh;
    Gpu.ClosedWinding = Mesh->ClosedWinding();
    glCreateBuffers(1, &Gpu.VertexBuffer);
    // With flags 0 the storage is immutable and cannot be rewritten from the CPU, so later edits
    // to a mesh do not reach its copy.
    glNamedBufferStorage(Gpu.VertexBuffer, static_cast<GLsizeiptr>(Interleaved.size() * sizeof(float)), Interleaved.data(), 0);
    glCreateBuffers(1, &Gpu.IndexBuffer);
    glNamedBufferStorage(Gpu.IndexBuffer, static_cast<GLsizeiptr>(Mesh->Indices.size() * sizeof(uint32_t)),
                         Mesh->Indices.data(), 0);
    glCreateVertexArrays(1, &Gpu.VertexArray);
    const GLuint Vao = Gpu.VertexArray;
    glVertexArrayVertexBuffer(Vao, VertexBinding, Gpu.VertexBuffer, 0, 6 * sizeof(float));
    glVertexArrayElementBuffer(Vao, Gpu.IndexBuffer);
    glEnableVertexArrayAttrib(Vao, PositionAttribute);
    glVertexArrayAttribFormat(Vao, PositionAttribute, 3, GL_FLOAT, GL_FALSE, 0);
    glVertexArrayAttribBinding(Vao, PositionAttribute, VertexBinding);
    glEnableVertexArrayAttrib(Vao, NormalAttribute);
    glVertexArrayAttribFormat(Vao, NormalAttribute, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float));
    glVertexArrayAttribBinding(Vao, NormalAttribute, VertexBinding);
    // The offsets 0, 16, 32, 48 and 64 bytes follow the field order of FVlInstance; reordering
    // that struct means changing this loop.
    for (GLuint I = 0; I < 5; ++I)
    {
        glEnableVertexArrayAttrib(Vao, FirstInstanceAttribute + I);
        glVertexArrayAttribFormat(Vao, FirstInstanceAttribute + I, 4, GL_FLOAT, GL_FALSE, I * 4 * sizeof(float));
        glVertexArrayAttribBinding(Vao, FirstInstanceAttribute + I, InstanceBinding);
    }
    glEnableVertexArrayAttrib(Vao, LightsAttribute);
    glVertexArrayAttribIFormat(Vao, LightsAttribute, 2, GL_UNSIGNED_INT, offsetof(FVlInstance, Lights));
    glVertexArrayAttribBinding(Vao, LightsAttribute, InstanceBinding);
    // Steps the instance attributes once per instance instead of once per vertex.
    glVertexArrayBindingDivisor(Vao, InstanceBinding, 1);
    auto [Where, Inserted] = Meshes.emplace(Mesh.get(), Gpu);
    BindInstances(Where->second);
    // An unordered_map keeps its elements in place when it rehashes, so this pointer lasts until
    // the entry itself is erased.
    return &Where->second;
}

void FVlMeshCache::BindInstances(const FVlGpuMesh& Mesh) const
{
    if (InstanceBuffer)
    {
        glVertexArrayVertexBuffer(Mesh.VertexArray, InstanceBinding, InstanceBuffer, 0, sizeof(FVlInstance));
    }
}

void FVlMeshCache::Prune()
{
    for (auto It = Meshes.begin(); It != Meshes.end();)
    {
        if (It->second.Source.expired())
        {
            glDeleteVertexArrays(1, &It->second.VertexArray);
            glDeleteBuffers(1, &It->second.VertexBuffer);
            glDeleteBuffers(1, &It->second.IndexBuffer);
            It = Meshes.erase(It);
        }
        else
        {
            ++It;
        }
    }
}

void FVlMeshCache::UploadInstances(const std::vector<FVlInstance>& Instances)
{
    if (Instances.empty())
    {
        return;
    }
    if (Instances.size() > InstanceCapacity)
    {
        if (InstanceBuffer)
        {
            glDeleteBuffers(1, &InstanceBuffer);
        }
        // Immutable storage cannot be resized, so a larger buffer replaces the old one: 300
        // instances reserve 600 places, 100 reserve 256.
        InstanceCapacity = std::max<size_t>(Instances.size() * 2, 256);
        glCreateBuffers(1, &InstanceBuffer);
        glNamedBufferStorage(InstanceBuffer, static_cast<GLsizeiptr>(InstanceCapacity * sizeof(FVlInstance)), nullptr,
                             GL_DYNAMIC_STORAGE_BIT);
        // The vertex arrays were attached to the previous buffer and must be pointed at the new
        // one before the next draw.
        for (const auto& [Key, Mesh] : Meshes)
        {
            BindInstances(Mesh);
        }
    }
    glNamedBufferSubData(InstanceBuffer, 0, static_cast<GLsizeiptr>(Instances.size() * sizeof(FVlInstance)),
                         Instances.data());
}

void FVlMeshCache::Destroy()
{
    for (auto& [Key, Mesh] : Meshes)
    {
        glDeleteVertexArrays(1, &Mesh.VertexArray);
        glDeleteBuffers(1, &Mesh.VertexBuffer);
        glDeleteBuffers(1, &Mesh.IndexBuffer);
    }
    Meshes.clear();
    if (InstanceBuffer)
    {
        glDeleteBuffers(1, &InstanceBuffer);
        InstanceBuffer = 0;
    }
    // With the capacity at zero, the next non-empty upload creates a new buffer.
    InstanceCapacity = 0;
}
