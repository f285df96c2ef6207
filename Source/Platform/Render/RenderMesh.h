#pragma once

// Triangle geometry as the renderer takes it: positions and normals in the mesh's own frame
// (centimetres), a triangle list, and levels of detail as ranges of that list over the same vertices
// (level 0 the finest). The renderer uploads a mesh once, the first time it is drawn, and keeps it
// while some owner still holds the shared pointer.
//
//   auto Cube = std::make_shared<FVlRenderMesh>(VlRenderShapes::Cube());

#include "Platform/Core/Vector.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct FVlRenderMesh
{
    struct FLod
    {
        uint32_t FirstIndex = 0;
        uint32_t IndexCount = 0;
    };

    std::vector<float> Positions; // x, y, z per vertex
    std::vector<float> Normals;   // x, y, z per vertex, unit length
    std::vector<uint32_t> Indices;
    // Empty means one level holding every index.
    std::vector<FLod> Lods;
    FVector BoundsMin;
    FVector BoundsMax;

    size_t GetVertexCount() const { return Positions.size() / 3; }
    int32_t GetLodCount() const { return Lods.empty() ? 1 : static_cast<int32_t>(Lods.size()); }
    FLod GetLod(int32_t Index) const;
    // Recomputes the bounds from the positions.
    void UpdateBounds();
    // For a closed solid whose triangles all wind the same way (each edge, vertices welded by
    // position, shared by exactly two triangles running it in opposite directions): +1 when its
    // triangles wind counter-clockwise seen from outside (by the right-hand rule their normal
    // agrees with the vertex normals), −1 when clockwise. 0 for an open or mixed mesh, or one too
    // large to check cheaply (both of its sides may show). Costs a pass over the triangles.
    int32_t ClosedWinding() const;
};

// The basic shapes, 1 m in size and centred on the origin (the plane lies at z = 0 facing +Z), and
// a height grid for terrain-like meshes.
namespace VlRenderShapes
{
FVlRenderMesh Cube();
FVlRenderMesh Plane();
FVlRenderMesh Sphere(int32_t Segments = 24, int32_t Rings = 12);
FVlRenderMesh Cylinder(int32_t Segments = 24);
FVlRenderMesh Cone(int32_t Segments = 24);

// A (Count × Count)-vertex grid of SizeCm on a side, centred on the origin, heights from
// HeightCm(x, y) in the grid's frame; levels of detail at every halving of the vertex step while
// the step divides the grid.
FVlRenderMesh HeightGrid(int32_t Count, double SizeCm, const std::function<double(double, double)>& HeightCm);

// Gives a one-level mesh of at least MinTriangles coarser levels by vertex clustering: level n
// merges the vertices within cells of 2^n times the mesh's mean vertex spacing and drops the
// triangles that collapse. Cheap and shape-blind, meant for terrain pieces; stops when a level
// would save little.
void AddClusteredLods(FVlRenderMesh& Mesh, size_t MinTriangles = 2000, int32_t MaxLevels = 5);
} // namespace VlRenderShapes
