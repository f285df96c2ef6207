#include "Platform/Physics/HeightmapTerrain.h"

#include "Platform/Assets/AssetLoader.h"
#include "Platform/Assets/MaterialInterface.h"
#include "Platform/Assets/StaticMesh.h"
#include "Platform/Core/Log.h"
#include "Platform/Files/Paths.h"
#include "Platform/Physics/CollisionProfile.h"
#include "Platform/Physics/HeightfieldComponent.h"
#include "Platform/World/StaticMeshComponent.h"
#include "Platform/World/WorldLog.h"

#include <algorithm>

namespace
{
// A content-relative path that stays inside the content folder: no root, no drive, no "..".
bool IsContentRelative(const std::string& Path)
{
    if (Path.empty() || Path.front() == '/' || Path.front() == '\\' || Path.find(':') != std::string::npos ||
        Path.find('\\') != std::string::npos)
    {
        return false;
    }
    size_t Start = 0;
    while (Start <= Path.size())
    {
        const size_t End = std::min(Path.find('/', Start), Path.size());
        if (Path.compare(Start, End - Start, "..") == 0 && End - Start == 2)
        {
            return false;
        }
        Start = End + 1;
    }
    return true;
}

TUniqueObjectPtr<UStaticMesh> MakeChunkMesh(UObject* Outer, const FHeightfieldChunk& Chunk, const std::string& Name)
{
    TUniqueObjectPtr<UStaticMesh> Mesh = NewObject<UStaticMesh>(Outer);
    Mesh->Vertices.resize(Chunk.Positions.size());
    for (size_t Index = 0; Index < Chunk.Positions.size(); ++Index)
    {
        FStaticMeshVertex& Vertex = Mesh->Vertices[Index];
        const FVector& P = Chunk.Positions[Index];
        const FVector& N = Chunk.Normals[Index];
        Vertex.Position[0] = static_cast<float>(P.X);
        Vertex.Position[1] = static_cast<float>(P.Y);
        Vertex.Position[2] = static_cast<float>(P.Z);
        Vertex.Normal[0] = static_cast<float>(N.X);
        Vertex.Normal[1] = static_cast<float>(N.Y);
        Vertex.Normal[2] = static_cast<float>(N.Z);
        Vertex.UV[0] = static_cast<float>(Chunk.UVs[Index].X);
        Vertex.UV[1] = static_cast<float>(Chunk.UVs[Index].Y);
    }
    Mesh->Indices = Chunk.Indices;
    Mesh->StaticMaterials.push_back({FName("Suelo"), nullptr});
    Mesh->SetNames("", Name);
    Mesh->Build();
    return Mesh;
}
} // namespace

AHeightmapTerrain::AHeightmapTerrain()
{
    Ground = CreateDefaultSubobject<UHeightfieldComponent>("Suelo");
    SetRootComponent(Ground);
    Ground->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
}

void AHeightmapTerrain::ReadLevelProperties(const VlJson::FValue& Properties)
{
    Super::ReadLevelProperties(Properties);
    VlJson::TryGetString(Properties, "Heightmap", Heightmap);
    VlJson::TryGetString(Properties, "Material", MaterialPath);
    double Number = 0.0;
    if (VlJson::TryGetNumber(Properties, "CellSizeCm", Number) && Number > 0.0)
    {
        CellSizeCm = Number;
    }
    if (VlJson::TryGetNumber(Properties, "HeightScaleCm", Number) && Number >= 0.0)
    {
        HeightScaleCm = Number;
    }
    if (VlJson::TryGetNumber(Properties, "ChunkCells", Number) && Number >= 1.0 && Number <= 1024.0)
    {
        ChunkCells = static_cast<int32_t>(Number);
    }
}

void AHeightmapTerrain::OnConstruction(const FTransform& Transform)
{
    Super::OnConstruction(Transform);
    if (!Heightmap.empty() && !Field)
    {
        LoadHeightmap();
    }
}

bool AHeightmapTerrain::LoadHeightmap()
{
    if (!IsContentRelative(Heightmap))
    {
        UE_LOG(LogWorld, Warning, "Terrain %s: heightmap path \"%s\" must be inside the content folder", GetActorLabel().c_str(),
               Heightmap.c_str());
        return false;
    }
    auto Loaded = std::make_shared<FHeightfield>();
    std::string Error;
    const std::string Path = FPaths::Combine(FPaths::ProjectContentDir(), Heightmap);
    if (!VlHeightmap::ReadPng16(Path, CellSizeCm, HeightScaleCm, *Loaded, Error))
    {
        UE_LOG(LogWorld, Warning, "Terrain %s: cannot read heightmap %s (%s)", GetActorLabel().c_str(), Path.c_str(), Error.c_str());
        return false;
    }
    Field = Loaded;
    Ground->SetHeightfield(Field);

    UMaterialInterface* Material = MaterialPath.empty() ? nullptr : LoadObject<UMaterialInterface>(nullptr, MaterialPath);
    const std::vector<FHeightfieldChunk> Pieces = VlHeightmap::BuildChunks(*Field, ChunkCells);
    for (size_t Index = 0; Index < Pieces.size(); ++Index)
    {
        const std::string Name = "Trozo_" + std::to_string(Index);
        UStaticMesh* Mesh = AddOwnedObject(MakeChunkMesh(this, Pieces[Index], Name));
        UStaticMeshComponent* Chunk = NewComponent<UStaticMeshComponent>(FName(Name));
        Chunk->SetupAttachment(Ground);
        Chunk->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        Chunk->SetStaticMesh(Mesh);
        if (Material != nullptr)
        {
            Chunk->SetMaterial(0, Material);
        }
        Chunk->RegisterComponent();
        Chunks.push_back(Chunk);
    }
    return true;
}

bool AHeightmapTerrain::GetHeightAt(double WorldX, double WorldY, double& OutHeightZ) const
{
    if (!Field)
    {
        return false;
    }
    const FTransform& Where = GetActorTransform();
    const FVector Local = Where.InverseTransformPositionNoScale({WorldX, WorldY, Where.GetLocation().Z});
    if (Local.X < 0.0 || Local.Y < 0.0 || Local.X > Field->GetExtentXCm() || Local.Y > Field->GetExtentYCm())
    {
        return false;
    }
    OutHeightZ = Where.TransformPositionNoScale({Local.X, Local.Y, Field->GetHeightAt(Local.X, Local.Y)}).Z;
    return true;
}
