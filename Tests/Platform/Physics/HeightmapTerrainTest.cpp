// The terrain actor: ground read from a heightmap under the content folder, hit by ground probes
// at the sampled heights and shown by chunked static meshes.

#include "Platform/Assets/StaticMesh.h"
#include "Platform/Core/Log.h"
#include "Platform/Physics/HeightmapTerrain.h"
#include "Platform/Physics/HitResult.h"
#include "Platform/World/StaticMeshComponent.h"
#include "Platform/World/World.h"
#include "Support/VlTempTree.h"

#include <gtest/gtest.h>

namespace
{
// Spawning is deferred so that the properties are read before FinishSpawning completes the actor.
// Swapping those two calls would finish the terrain without its heightmap settings. The world is
// expected to have begun play already, as each test arranges.
AHeightmapTerrain* SpawnTerrain(UWorld& World, const FVector& Location, const VlJson::FValue& Properties)
{
    FActorSpawnParameters Parameters;
    Parameters.bDeferConstruction = true;
    auto* Terrain = World.SpawnActor<AHeightmapTerrain>(FTransform(Location), Parameters);
    Terrain->ReadLevelProperties(Properties);
    World.FinishSpawning(Terrain);
    return Terrain;
}

// Probes straight down through static objects, from far above to far below the heights used here.
// NAN marks a column without ground, so it cannot be mistaken for ground at height 0.
double GroundZ(const UWorld& World, double X, double Y)
{
    FHitResult Hit;
    FCollisionQueryParams Params(FName("VlRodajeSuelo"), true);
    return World.LineTraceSingleByObjectType(Hit, {X, Y, 60000}, {X, Y, -60000}, FCollisionObjectQueryParams(ECC_WorldStatic), Params)
               ? Hit.ImpactPoint.Z
               : NAN;
}
} // namespace

TEST(HeightmapTerrain, GroundProbesMeetTheSampledHeightsAndChunksShowTheSameGround)
{
    FVlTempTree Tree;
    // 5 × 3 samples: a ramp along X (0, 1000, 2000 ... of 65535) and a bump on the middle row.
    std::vector<uint16_t> Samples;
    for (int32_t Y = 0; Y < 3; ++Y)
    {
        for (int32_t X = 0; X < 5; ++X)
        {
            // The largest value is 4 * 1000 + 6553 = 10553, well within 16 bits.
            Samples.push_back(static_cast<uint16_t>(X * 1000 + (Y == 1 ? 6553 : 0)));
        }
    }
    std::filesystem::create_directories(Tree.Path("Content/Terreno"));
    // The image has to be on disk before the terrain is spawned, because its properties name it by
    // a path relative to the content folder.
    ASSERT_TRUE(VlHeightmap::WritePng16(Tree.Path("Content/Terreno/prueba.png"), 5, 3, Samples));

    TUniqueObjectPtr<UWorld> World = UWorld::CreateWorld(nullptr, "/Game/Maps/L_Prueba");
    World->BeginPlay();
    // HeightScaleCm is the height of the full 16-bit range: 6553.5 / 65535 gives 0.1 cm per unit.
    const VlJson::FValue Properties = {
        {"Heightmap", "Terreno/prueba.png"}, {"CellSizeCm", 200}, {"HeightScaleCm", 6553.5}, {"ChunkCells", 2}};
    AHeightmapTerrain* Terrain = SpawnTerrain(*World, {1000, 500, -50}, Properties);
    ASSERT_TRUE(Terrain->GetHeightfield());

    // Sample (x, y) stands at 0.1 cm per unit above the actor; between samples the ground is linear
    // along the grid lines.
    struct FCase
    {
        const char* Why;
        double LocalX, LocalY, ExpectedZ;
    };
    // Local (400, 200) is column 2 of the middle row: 2000 units make 200 cm and the bump adds
    // 655.3. In the last case half of the bump counts, 327.65.
    const FCase Cases[] = {
        {"first sample", 0, 0, -50},
        {"a sample on the bump", 400, 200, -50 + 200 + 655.3},
        {"halfway along a row", 500, 0, -50 + 250},
        {"halfway up a column", 600, 100, -50 + 300 + 327.65},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_NEAR(GroundZ(*World, 1000 + Case.LocalX, 500 + Case.LocalY), Case.ExpectedZ, 0.1) << Case.Why;
        double Height = 0.0;
        ASSERT_TRUE(Terrain->GetHeightAt(1000 + Case.LocalX, 500 + Case.LocalY, Height)) << Case.Why;
        // The same ground is read in two ways, by a trace against the collision body and directly
        // from the samples. The direct reading is held to a tighter tolerance.
        EXPECT_NEAR(Height, Case.ExpectedZ, 1e-3) << Case.Why;
    }
    double Outside = 0.0;
    // The field starts at the actor's own X of 1000 and extends towards +X, so 900 lies outside
    // it.
    EXPECT_FALSE(Terrain->GetHeightAt(900, 500, Outside));
    EXPECT_TRUE(std::isnan(GroundZ(*World, 900, 500)));

    // 4 × 2 cells in chunks of 2 × 2: two chunks, each a registered mesh without collision.
    ASSERT_EQ(Terrain->GetChunkComponents().size(), 2u);
    for (UStaticMeshComponent* Chunk : Terrain->GetChunkComponents())
    {
        ASSERT_NE(Chunk->GetStaticMesh(), nullptr);
        EXPECT_TRUE(Chunk->IsRegistered());
        EXPECT_EQ(Chunk->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
        // Each chunk has 2 × 2 cells of two triangles.
        EXPECT_EQ(Chunk->GetStaticMesh()->GetNumTriangles(), 8);
    }
    // The second chunk's component stays at the actor's location, so its offset along X lies in
    // the mesh's vertices and must not be added again.
    EXPECT_TRUE(Terrain->GetChunkComponents()[1]->GetComponentLocation().Equals({1000, 500, -50}));
    World->EndWorld(EEndPlayReason::Quit);
}

TEST(HeightmapTerrain, AMissingOrOutsideHeightmapLeavesNoGroundAndSaysWhy)
{
    FVlTempTree Tree;
    TUniqueObjectPtr<UWorld> World = UWorld::CreateWorld(nullptr, "/Game/Maps/L_Prueba");
    World->BeginPlay();
    struct FCase
    {
        const char* Path;
        const char* Logged;
    };
    // The last two paths are refused for where they point, by a relative climb or an absolute
    // path, and so log another message than a file that cannot be read.
    const FCase Cases[] = {
        {"Terreno/falta.png", "cannot read heightmap"},
        {"../fuera.png", "must be inside the content folder"},
        {"/etc/passwd", "must be inside the content folder"},
    };
    for (const FCase& Case : Cases)
    {
        // A new capture for each case keeps a message logged by an earlier one from satisfying
        // this check.
        FLogCapture Capture;
        AHeightmapTerrain* Terrain = SpawnTerrain(*World, FVector::ZeroVector, {{"Heightmap", Case.Path}});
        // The actor is still spawned when its heightmap fails, so users of the terrain have to
        // check for a missing heightfield.
        EXPECT_FALSE(Terrain->GetHeightfield()) << Case.Path;
        EXPECT_TRUE(Capture.Contains(Case.Logged)) << Case.Path;
        EXPECT_TRUE(Terrain->GetChunkComponents().empty());
    }
    EXPECT_TRUE(std::isnan(GroundZ(*World, 10, 10)));
    World->EndWorld(EEndPlayReason::Quit);
}

TEST(HeightmapTerrain, TheBaseSiteHeightmapPutsItsPadAtHeightZero)
{
    // The shipped map, placed as the chapter-12 level places it.
    TUniqueObjectPtr<UWorld> World = UWorld::CreateWorld(nullptr, "/Game/Maps/L_Prueba");
    World->BeginPlay();
    // The actor is 400 cm down and the range is 1200 cm, so the pad meets height 0 where its
    // samples are near a third of full scale, about 21845.
    SpawnTerrain(*World, {-12750, -12750, -400},
                 {{"Heightmap", "Terreno/Redaved_Alturas.png"}, {"CellSizeCm", 100}, {"HeightScaleCm", 1200}});
    // Each point falls in the middle of a cell, for example (0 + 12750) / 100 = 127.5, so the
    // samples around it have to be level too.
    for (const FVector& Point : {FVector(0, 0, 0), FVector(2400, -600, 0), FVector(-1800, 1200, 0)})
    {
        EXPECT_NEAR(GroundZ(*World, Point.X, Point.Y), 0.0, 0.1) << Point.X << ", " << Point.Y;
    }
    World->EndWorld(EEndPlayReason::Quit);
}
