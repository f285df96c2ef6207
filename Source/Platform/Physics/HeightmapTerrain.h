#pragma once

// AHeightmapTerrain: ground made from a 16-bit greyscale heightmap under Content/: a heightfield
// collision body (what ground probes and wheels meet) and a render mesh cut into chunks, each shown
// by a plain static mesh component, so the picture needs nothing special for terrain.
//
// Sample (0, 0) of the map (its first row, first column) stands at the actor's location; X runs
// along the rows, Y down the columns, CellSizeCm apart; a sample of value v stands
// HeightScaleCm × v / 65535 above the actor. The actor's rotation turns it; its scale is not used.
//
// Level file:
//   {"Class": "AHeightmapTerrain", "Location": [-12750, -12750, -400],
//    "Properties": {"Heightmap": "Terreno/Redaved_Alturas.png", "CellSizeCm": 100, "HeightScaleCm": 1200,
//                   "ChunkCells": 64, "Material": "/Game/Materials/M_Regolito.M_Regolito"}}
//
// The map is read when the actor is constructed (OnConstruction); a missing or unreadable map logs
// one warning and leaves the actor without ground.

#include "Platform/Physics/Heightfield.h"
#include "Platform/World/Actor.h"

#include <memory>
#include <string>
#include <vector>

class UHeightfieldComponent;
class UStaticMesh;
class UStaticMeshComponent;

class AHeightmapTerrain : public AActor
{
    VL_OBJECT_BODY(AHeightmapTerrain, AActor)
public:
    AHeightmapTerrain();

    // Content-relative path of the heightmap ("Terreno/Redaved_Alturas.png").
    std::string Heightmap;
    double CellSizeCm = 100.0;
    double HeightScaleCm = 1000.0;
    // Cells along each side of one render chunk.
    int32_t ChunkCells = 64;
    // Object path of the ground's material; empty draws with the default.
    std::string MaterialPath;

    void ReadLevelProperties(const VlJson::FValue& Properties) override;
    void OnConstruction(const FTransform& Transform) override;

    // Reads the map and builds collision and chunks; false (logged) when the map cannot be read.
    bool LoadHeightmap();
    // The ground height (cm, world) at a world X, Y from the samples (bilinear), or false outside
    // the map or without one.
    bool GetHeightAt(double WorldX, double WorldY, double& OutHeightZ) const;
    const std::shared_ptr<const FHeightfield>& GetHeightfield() const { return Field; }
    const std::vector<UStaticMeshComponent*>& GetChunkComponents() const { return Chunks; }

private:
    UHeightfieldComponent* Ground = nullptr;
    std::shared_ptr<const FHeightfield> Field;
    std::vector<UStaticMeshComponent*> Chunks;
    std::vector<TUniqueObjectPtr<UStaticMesh>> ChunkMeshes;
};
