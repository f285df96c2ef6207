#include "Platform/Assets/StaticMesh.h"

#include "Platform/Core/StringUtil.h"

#include <algorithm>
#include <string_view>

void UStaticMesh::Build()
{
    const uint32_t VertexCount = static_cast<uint32_t>(Vertices.size());
    // Whole triangles whose three indices name a vertex; a section keeps the triangles it had.
    std::vector<uint32_t> Kept;
    Kept.reserve(Indices.size());
    std::vector<FStaticMeshSection> NewSections;
    const auto KeepRange = [&](uint32_t First, uint32_t Count)
    {
        const uint32_t Start = static_cast<uint32_t>(Kept.size());
        for (uint32_t Triangle = 0; Triangle < Count; ++Triangle)
        {
            const size_t Base = static_cast<size_t>(First) + static_cast<size_t>(Triangle) * 3;
            if (Base + 2 >= Indices.size())
            {
                break;
            }
            if (Indices[Base] < VertexCount && Indices[Base + 1] < VertexCount && Indices[Base + 2] < VertexCount)
            {
                Kept.insert(Kept.end(), {Indices[Base], Indices[Base + 1], Indices[Base + 2]});
            }
        }
        return std::pair<uint32_t, uint32_t>(Start, (static_cast<uint32_t>(Kept.size()) - Start) / 3);
    };
    if (Sections.empty())
    {
        Sections.push_back({0, 0, static_cast<uint32_t>(Indices.size() / 3)});
    }
    for (const FStaticMeshSection& Section : Sections)
    {
        if (static_cast<size_t>(Section.FirstIndex) >= Indices.size())
        {
            continue;
        }
        const auto [Start, Count] = KeepRange(Section.FirstIndex, Section.NumTriangles);
        if (Count > 0)
        {
            NewSections.push_back({std::max(Section.MaterialIndex, 0), Start, Count});
        }
    }
    Indices = std::move(Kept);
    Sections = std::move(NewSections);
    for (const FStaticMeshSection& Section : Sections)
    {
        if (Section.MaterialIndex >= static_cast<int32_t>(StaticMaterials.size()))
        {
            StaticMaterials.resize(static_cast<size_t>(Section.MaterialIndex) + 1);
        }
    }
    LocalBox = FBox();
    for (const FStaticMeshVertex& Vertex : Vertices)
    {
        LocalBox += FVector(Vertex.Position[0], Vertex.Position[1], Vertex.Position[2]);
    }
    if (!LocalBox.bIsValid)
    {
        LocalBox = FBox(FVector::ZeroVector, FVector::ZeroVector);
    }
}

void UStaticMesh::SetNames(std::string InPathName, std::string InName)
{
    PathName = std::move(InPathName);
    Name = std::move(InName);
}

UMaterialInterface* UStaticMesh::GetMaterial(int32_t MaterialIndex) const
{
    if (MaterialIndex < 0 || MaterialIndex >= static_cast<int32_t>(StaticMaterials.size()))
    {
        return nullptr;
    }
    return StaticMaterials[static_cast<size_t>(MaterialIndex)].MaterialInterface;
}

int32_t UStaticMesh::GetMaterialIndex(FName MaterialSlotName) const
{
    for (size_t Index = 0; Index < StaticMaterials.size(); ++Index)
    {
        if (StaticMaterials[Index].MaterialSlotName == MaterialSlotName)
        {
            return static_cast<int32_t>(Index);
        }
    }
    return -1;
}

const FStaticMeshSocket* UStaticMesh::FindSocket(FName SocketName) const
{
    if (SocketName.IsNone())
    {
        return nullptr;
    }
    const std::string& Wanted = SocketName.ToString();
    const std::string_view Bare =
        VlString::StartsWithIgnoreCase(Wanted, "SOCKET_") ? std::string_view(Wanted).substr(7) : std::string_view(Wanted);
    for (const FStaticMeshSocket& Socket : Sockets)
    {
        if (Socket.SocketName == SocketName || VlString::EqualsIgnoreCase(Socket.SocketName.ToString(), Bare))
        {
            return &Socket;
        }
    }
    return nullptr;
}
