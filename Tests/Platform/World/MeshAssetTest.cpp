#include "ComponentTestActors.h"
#include "Platform/Assets/AssetLoader.h"
#include "Platform/Assets/MaterialInterface.h"
#include "Platform/Assets/MeshIndex.h"
#include "Platform/Assets/StaticMesh.h"
#include "Platform/Core/Log.h"
#include "Platform/World/CameraActor.h"
#include "Platform/World/LevelFile.h"
#include "Platform/World/PlaceableActors.h"
#include "Support/VlTempTree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// The whole buffer of the test mesh: one triangle lying flat (glTF's up is +Y), three normals up,
// three 16-bit indices.
std::string TriangleBuffer(uint16_t ThirdIndex = 2)
{
    const float Positions[] = {0, 0, 0, 1, 0, 0, 0, 0, -1};
    const float Normals[] = {0, 1, 0, 0, 1, 0, 0, 1, 0};
    const uint16_t Indices[] = {0, 1, ThirdIndex};
    std::string Bytes(sizeof Positions + sizeof Normals + sizeof Indices, '\0');
    std::memcpy(Bytes.data(), Positions, sizeof Positions);
    std::memcpy(Bytes.data() + sizeof Positions, Normals, sizeof Normals);
    std::memcpy(Bytes.data() + sizeof Positions + sizeof Normals, Indices, sizeof Indices);
    return Bytes;
}

// A mesh node lifted 2 m, a socket 1 m along glTF's +X turned a quarter about its +Y, a painted
// material. IndexCount lets a test make the index accessor run past its buffer.
std::string TriangleGltf(int IndexCount = 3)
{
    return R"({
  "asset": {"version": "2.0"},
  "scene": 0,
  "scenes": [{"nodes": [0, 1]}],
  "nodes": [
    {"name": "Cuerpo", "mesh": 0, "translation": [0, 2, 0]},
    {"name": "SOCKET_Punta", "translation": [1, 0, 0], "rotation": [0, 0.7071067811865476, 0, 0.7071067811865476]}
  ],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1}, "indices": 2, "material": 0}]}],
  "materials": [{"name": "Pintura", "pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}}],
  "buffers": [{"uri": "triangulo.bin", "byteLength": 78}],
  "bufferViews": [
    {"buffer": 0, "byteOffset": 0, "byteLength": 36},
    {"buffer": 0, "byteOffset": 36, "byteLength": 36},
    {"buffer": 0, "byteOffset": 72, "byteLength": 6}
  ],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, -1], "max": [1, 0, 0]},
    {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3"},
    {"bufferView": 2, "componentType": 5123, "count": )" +
           std::to_string(IndexCount) + R"(, "type": "SCALAR"}
  ]
})";
}

class MeshAssetTest : public ::testing::Test
{
protected:
    FVlTempTree Tree;
    FWorldFixtureState State;

    MeshAssetTest()
    {
        FAssetCache::Get().Reset();
        FMeshIndex::Get().Reset();
    }
    ~MeshAssetTest() override
    {
        State.World->EndWorld(EEndPlayReason::Quit);
        FAssetCache::Get().Reset();
        FMeshIndex::Get().Reset();
    }

    void WriteTriangle(const std::string& Folder, const std::string& Name, int IndexCount = 3, uint16_t ThirdIndex = 2)
    {
        Tree.WriteFile("Content/" + Folder + "/" + Name + ".gltf", TriangleGltf(IndexCount));
        Tree.WriteFile("Content/" + Folder + "/triangulo.bin", TriangleBuffer(ThirdIndex));
    }
};
} // namespace

TEST_F(MeshAssetTest, GltfMeshComesInInCentimetresWithTheWorldsAxesAndWinding)
{
    WriteTriangle("REVU/Mallas", "SM_Prueba");
    const UStaticMesh* Mesh = LoadObject<UStaticMesh>(nullptr, "/Game/REVU/Mallas/SM_Prueba.SM_Prueba");
    ASSERT_NE(Mesh, nullptr);
    EXPECT_EQ(Mesh->GetName(), "SM_Prueba");
    ASSERT_EQ(Mesh->Vertices.size(), 3u);
    ASSERT_EQ(Mesh->GetNumTriangles(), 1);

    // glTF (1, 0, 0) is 100 cm along X; (0, 0, -1) is 100 cm along -Y; the node lifts it 200 cm.
    const auto Position = [&](size_t Corner)
    {
        const FStaticMeshVertex& V = Mesh->Vertices[Mesh->Indices[Corner]];
        return FVector(V.Position[0], V.Position[1], V.Position[2]);
    };
    EXPECT_TRUE(Mesh->GetBoundingBox().Min.Equals(FVector(0, -100, 200), 1e-4));
    EXPECT_TRUE(Mesh->GetBoundingBox().Max.Equals(FVector(100, 0, 200), 1e-4));
    const FStaticMeshVertex& First = Mesh->Vertices[0];
    EXPECT_TRUE(FVector(First.Normal[0], First.Normal[1], First.Normal[2]).Equals(FVector(0, 0, 1), 1e-6));
    // The triangle faces where its normals point.
    EXPECT_GT((Position(1) - Position(0)).Cross(Position(2) - Position(0)).Z, 0.0);

    // The material slot keeps the file's name and colour.
    ASSERT_EQ(Mesh->StaticMaterials.size(), 1u);
    EXPECT_EQ(Mesh->StaticMaterials[0].MaterialSlotName, FName("Pintura"));
    FLinearColor Color;
    ASSERT_NE(Mesh->GetMaterial(0), nullptr);
    ASSERT_TRUE(Mesh->GetMaterial(0)->GetVectorParameterValue("Color", Color));
    EXPECT_EQ(Color, FLinearColor(1, 0, 0, 1));

    // The socket node: 100 cm ahead, its forward turned to -Y.
    const FStaticMeshSocket* Socket = Mesh->FindSocket("Punta");
    ASSERT_NE(Socket, nullptr);
    EXPECT_EQ(Mesh->FindSocket("SOCKET_Punta"), Socket);
    EXPECT_TRUE(Socket->RelativeLocation.Equals(FVector(100, 0, 0), 1e-6));
    EXPECT_TRUE(Socket->RelativeRotation.Equals(FRotator(0, -90, 0), 1e-6));

    // Loaded once.
    EXPECT_EQ(LoadObject<UStaticMesh>(nullptr, "/Game/REVU/Mallas/SM_Prueba"), Mesh);
}

TEST_F(MeshAssetTest, DamagedMeshFilesAreReportedNotTrusted)
{
    FLogCapture Capture(false);
    // The index accessor claims more than its buffer holds: that primitive is dropped.
    WriteTriangle("Rotas", "SM_Larga", 300);
    const UStaticMesh* Long = LoadObject<UStaticMesh>(nullptr, "/Game/Rotas/SM_Larga.SM_Larga");
    ASSERT_NE(Long, nullptr);
    EXPECT_EQ(Long->GetNumTriangles(), 0);
    // An index past the vertices drops its triangle.
    WriteTriangle("Rotas2", "SM_Fuera", 3, 40);
    const UStaticMesh* Outside = LoadObject<UStaticMesh>(nullptr, "/Game/Rotas2/SM_Fuera.SM_Fuera");
    ASSERT_NE(Outside, nullptr);
    EXPECT_EQ(Outside->GetNumTriangles(), 0);
    EXPECT_TRUE(Capture.Contains("no se pueden leer"));
    // Not JSON at all.
    Tree.WriteFile("Content/Rotas/SM_Basura.gltf", "{ esto no es");
    EXPECT_EQ(LoadObject<UStaticMesh>(nullptr, "/Game/Rotas/SM_Basura.SM_Basura", nullptr, LOAD_Quiet), nullptr);
}

TEST_F(MeshAssetTest, MeshIndexFindsANameAnywhereUnderContentAfterTheFolder)
{
    WriteTriangle("REVU/Mallas", "SM_REVU_Cuerpo");
    WriteTriangle("Otros/Viejos", "SM_REVU_Rueda");
    FMeshIndex& Index = FMeshIndex::Get();
    const UStaticMesh* InFolder = Index.FindMesh("/Game/REVU/Mallas", "SM_REVU_Cuerpo");
    ASSERT_NE(InFolder, nullptr);
    EXPECT_FALSE(Index.IsBuilt());
    const UStaticMesh* Elsewhere = Index.FindMesh("/Game/REVU/Mallas", "sm_revu_rueda");
    ASSERT_NE(Elsewhere, nullptr);
    EXPECT_EQ(Elsewhere->GetPathName(), "/Game/Otros/Viejos/SM_REVU_Rueda.SM_REVU_Rueda");
    EXPECT_EQ(Index.Num(), 2);
    // Built once: a file added later is not seen.
    WriteTriangle("Nuevos", "SM_Tarde");
    EXPECT_EQ(Index.FindMesh("/Game/REVU/Mallas", "SM_Tarde"), nullptr);
    EXPECT_EQ(Index.FindMesh("/Game/REVU/Mallas", "SM_Nada"), nullptr);
}

TEST_F(MeshAssetTest, ShippedMaterialsLoadWithTheirParameters)
{
    FPaths::SetProjectDir("");
    FAssetCache::Get().Reset();
    const UMaterialInterface* Emissive = LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_VlEmisivo.M_VlEmisivo");
    ASSERT_NE(Emissive, nullptr);
    ASSERT_NE(Emissive->GetMaterial(), nullptr);
    EXPECT_EQ(Emissive->GetMaterial()->ShadingModel, MSM_Unlit);
    for (const char* Name : {"IntensidadCdM2", "Encendido", "ParpadeoHz"})
    {
        float Value = -1.0f;
        EXPECT_TRUE(Emissive->GetScalarParameterValue(Name, Value)) << Name;
    }
    const UMaterialInterface* Outline = LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/PP_VlContorno.PP_VlContorno");
    ASSERT_NE(Outline, nullptr);
    EXPECT_EQ(Outline->GetMaterial()->MaterialDomain, EMaterialDomain::PostProcess);
    EXPECT_EQ(Outline->GetMaterial()->ShaderName, "Contorno");
    EXPECT_NE(LoadObject<UMaterialInterface>(nullptr, "/Engine/BasicShapes/BasicShapeMaterial.BasicShapeMaterial"), nullptr);
}

TEST_F(MeshAssetTest, LevelFilesSetComponentPropertiesOnTheNewActorClasses)
{
    Tree.WriteFile("Content/Materials/M_Rojo.json", R"({"Vectors": {"Color": [1, 0, 0]}})");
    const std::optional<FLevelDescription> Level = VlLevelFile::Parse(R"({
      "Actors": [
        {"Class": "AStaticMeshActor", "Label": "Caja", "Location": [0, 0, 50],
         "Components": {"StaticMeshComponent": {"StaticMesh": "/Engine/BasicShapes/Cube.Cube",
                                                "Materials": ["/Game/Materials/M_Rojo.M_Rojo"],
                                                "CastShadow": false, "RelativeScale3D": [2, 2, 2],
                                                "CustomDepthStencilValue": "alto", "Inventado": 3}}},
        {"Class": "APointLight", "Label": "Foco",
         "Components": {"LightComponent": {"Intensity": 40, "LightColor": [255, 200, 150], "IntensityUnits": "Lumens",
                                           "AttenuationRadius": 500}}},
        {"Class": "ACameraActor", "Label": "Camara",
         "Components": {"CameraComponent": {"FieldOfView": 50,
                                            "PostProcessSettings": {"VignetteIntensity": 0.3}}}},
        {"Class": "ASkyAtmosphere", "Components": {"Nadie": {"BottomRadius": 3389.5}}}
      ]
    })");
    ASSERT_TRUE(Level);
    FLogCapture Capture(false);
    EXPECT_EQ(VlLevelFile::SpawnActors(*State.World, *Level), 4);

    auto* Box = Cast<AStaticMeshActor>(State.World->GetActors()[0]);
    ASSERT_NE(Box, nullptr);
    UStaticMeshComponent* Mesh = Box->GetStaticMeshComponent();
    EXPECT_EQ(Mesh->GetStaticMesh(), LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube.Cube"));
    ASSERT_NE(Mesh->GetMaterial(0), nullptr);
    EXPECT_EQ(Mesh->GetMaterial(0)->GetName(), "M_Rojo");
    EXPECT_FALSE(Mesh->CastShadow);
    EXPECT_EQ(Mesh->CustomDepthStencilValue, 0);
    EXPECT_TRUE(Box->GetActorLocation().Equals(FVector(0, 0, 50)));
    EXPECT_TRUE(Mesh->GetBounds().BoxExtent.Equals(FVector(100, 100, 100), 1e-3));
    EXPECT_TRUE(Capture.Contains("CustomDepthStencilValue"));

    auto* Light = Cast<APointLight>(State.World->GetActors()[1]);
    ASSERT_NE(Light, nullptr);
    EXPECT_FLOAT_EQ(Light->GetComponent()->Intensity, 40.0f);
    EXPECT_EQ(Light->GetComponent()->LightColor, (FColor{255, 200, 150, 255}));
    EXPECT_EQ(Light->GetComponent()->IntensityUnits, ELightUnits::Lumens);
    EXPECT_FLOAT_EQ(Light->GetComponent()->AttenuationRadius, 500.0f);

    auto* Camera = Cast<ACameraActor>(State.World->GetActors()[2]);
    ASSERT_NE(Camera, nullptr);
    EXPECT_FLOAT_EQ(Camera->GetCameraComponent()->FieldOfView, 50.0f);
    EXPECT_TRUE(Camera->GetCameraComponent()->PostProcessSettings.bOverride_VignetteIntensity);
    EXPECT_FLOAT_EQ(Camera->GetCameraComponent()->PostProcessSettings.VignetteIntensity, 0.3f);

    EXPECT_TRUE(Capture.Contains("no tiene un componente Nadie"));
}
