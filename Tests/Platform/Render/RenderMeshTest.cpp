// Levels of detail of render meshes: each coarser level draws fewer triangles over the same
// ground, from the same vertices.

#include "Platform/Render/RenderMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// The x-y area covered by a level's triangles (summed, so overlaps or holes would show).
double CoveredArea(const FVlRenderMesh& Mesh, const FVlRenderMesh::FLod& Lod)
{
    // The heights are dropped before measuring, so this is the area seen from above: a steep slope
    // counts no more than the flat ground beneath it.
    double Area = 0;
    // The I + 2 bound stops before an incomplete triangle at the end of the level's range.
    for (uint32_t I = Lod.FirstIndex; I + 2 < Lod.FirstIndex + Lod.IndexCount; I += 3)
    {
        auto P = [&](uint32_t K) { return FVector(Mesh.Positions[K * 3], Mesh.Positions[K * 3 + 1], 0); };
        const FVector A = P(Mesh.Indices[I]), B = P(Mesh.Indices[I + 1]), C = P(Mesh.Indices[I + 2]);
        // Half the length of the cross product is the triangle's area. The absolute value keeps
        // triangles of opposite winding from cancelling out, so a fold adds area instead of
        // hiding.
        Area += std::fabs((B - A).Cross(C - A).Z) * 0.5;
    }
    return Area;
}
} // namespace

TEST(RenderMesh, CoarserLevelsDrawFewerTrianglesOverTheSameGround)
{
    const auto Hills = [](double X, double Y) { return 40.0 * std::sin(X * 0.01) * std::cos(Y * 0.013); };
    FVlRenderMesh Grid = VlRenderShapes::HeightGrid(33, 6400.0, Hills);
    FVlRenderMesh Clustered = VlRenderShapes::HeightGrid(65, 6400.0, Hills);
    // 65 vertices a side make 64 x 64 cells of two triangles, so the full level holds 24576
    // indices. Cutting the list there and clearing the levels leaves the finest triangles alone
    // for AddClusteredLods to start from.
    Clustered.Lods.clear();
    Clustered.Indices.resize(64 * 64 * 6);
    VlRenderShapes::AddClusteredLods(Clustered);

    for (const FVlRenderMesh* Mesh : {&Grid, &Clustered})
    {
        ASSERT_GE(Mesh->GetLodCount(), 3);
        const double FullArea = CoveredArea(*Mesh, Mesh->GetLod(0));
        // The full level must tile the square: 6400 x 6400 is 40,960,000, and the tolerance is
        // about 41 square units.
        EXPECT_NEAR(FullArea, 6400.0 * 6400.0, 6400.0 * 6400.0 * 1e-6);
        for (int32_t Level = 1; Level < Mesh->GetLodCount(); ++Level)
        {
            const FVlRenderMesh::FLod Coarse = Mesh->GetLod(Level), Finer = Mesh->GetLod(Level - 1);
            EXPECT_LT(Coarse.IndexCount, Finer.IndexCount) << "level " << Level;
            EXPECT_LE(Coarse.FirstIndex + Coarse.IndexCount, Mesh->Indices.size());
            // The levels share one vertex array, so the largest index a coarse level uses must
            // still name an existing vertex.
            const uint32_t Largest = *std::max_element(Mesh->Indices.begin() + Coarse.FirstIndex,
                                                       Mesh->Indices.begin() + Coarse.FirstIndex + Coarse.IndexCount);
            EXPECT_LT(Largest, Mesh->GetVertexCount());
            // Merging vertices can pull the border inwards, so up to a fifth of the area may go.
            EXPECT_GT(CoveredArea(*Mesh, Coarse), FullArea * 0.8) << "level " << Level << " still covers the ground";
        }
    }
}

TEST(RenderMesh, SmallMeshesGetNoClusteredLevels)
{
    FVlRenderMesh Cube = VlRenderShapes::Cube();
    VlRenderShapes::AddClusteredLods(Cube);
    EXPECT_EQ(Cube.GetLodCount(), 1);
    // Six faces of two triangles give 36 indices, unchanged by the call.
    EXPECT_EQ(Cube.GetLod(0).IndexCount, 36u);
}

// Only a closed solid, wound the same way all over, may skip the faces turned from the viewer.
TEST(RenderMesh, OnlyClosedSolidsKnowWhichSideIsOutside)
{
    FVlRenderMesh OpenBox = VlRenderShapes::Cube();
    // The last six indices are two triangles, one face of the box.
    OpenBox.Indices.resize(OpenBox.Indices.size() - 6);
    FVlRenderMesh InsideOut = VlRenderShapes::Cube();
    for (size_t T = 0; T < InsideOut.Indices.size(); T += 3)
    {
        // Swapping two corners of a triangle reverses its winding and leaves its shape alone.
        std::swap(InsideOut.Indices[T + 1], InsideOut.Indices[T + 2]);
    }
    FVlRenderMesh OneFaceTurned = VlRenderShapes::Cube();
    // The first two triangles are turned and the other ten stay, so neighbours disagree about the
    // outside.
    std::swap(OneFaceTurned.Indices[1], OneFaceTurned.Indices[2]);
    std::swap(OneFaceTurned.Indices[4], OneFaceTurned.Indices[5]);
    const struct
    {
        const char* Why;
        FVlRenderMesh Mesh;
        bool bClosed;
    } Cases[] = {
        {"cube", VlRenderShapes::Cube(), true},
        {"sphere, its poles welded", VlRenderShapes::Sphere(), true},
        {"cylinder with its caps", VlRenderShapes::Cylinder(), true},
        {"cone, its tip welded", VlRenderShapes::Cone(), true},
        {"plane: one sheet, both sides show", VlRenderShapes::Plane(), false},
        {"box without its lid", OpenBox, false},
        {"box with one face wound against the rest", OneFaceTurned, false},
    };
    int32_t CubeWinding = 0;
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Why);
        EXPECT_EQ(Case.Mesh.ClosedWinding() != 0, Case.bClosed);
        // Keeps the first winding that is not zero. The cube leads the table, so its sign is the
        // one compared below.
        CubeWinding = CubeWinding != 0 ? CubeWinding : Case.Mesh.ClosedWinding();
    }
    EXPECT_EQ(InsideOut.ClosedWinding(), -CubeWinding) << "the same solid wound the other way";
}
